"""The type stubs describe the module as it is: the same names, parameters and defaults."""

import ast
from pathlib import Path

import pytest

import chromosome_analysis as ca

STUBS = ast.parse((Path(__file__).resolve().parents[1] / "chromosome_analysis.pyi").read_text())
TYPE_ALIASES = {"Messages", "PointArray"}


def _stub_names(body):
    names = set()
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
        elif isinstance(node, ast.Assign):
            names.update(target.id for target in node.targets)
    return {name for name in names if not name.startswith("_")}


def _stub(name):
    return next(node for node in STUBS.body if getattr(node, "name", None) == name)


def _parameters(function):
    arguments = function.args
    positional = [argument.arg for argument in arguments.args if argument.arg != "self"]
    defaults = [ast.literal_eval(default) for default in arguments.defaults]
    keyword_defaults = [ast.literal_eval(default) for default in arguments.kw_defaults]
    return positional, defaults, [argument.arg for argument in arguments.kwonlyargs], keyword_defaults


def _module_function(name):
    # The first docstring line is the signature pybind11 writes: name(a: type, b: type = 1, *, ...) -> type
    signature = getattr(ca, name).__doc__.splitlines()[0].split(" -> ")[0]
    return ast.parse(f"def {signature}: pass").body[0]


def test_the_stubs_name_what_the_module_has():
    public = {name for name in dir(ca) if not name.startswith("_")}
    assert _stub_names(STUBS.body) - TYPE_ALIASES == public


@pytest.mark.parametrize("name", ["locate_centromere", "smooth_axis", "analyze"])
def test_functions_take_the_stubs_parameters(name):
    assert _parameters(_stub(name)) == _parameters(_module_function(name))


@pytest.mark.parametrize("name", ["Centromere", "Interpolation", "CentromereResult", "SmoothedAxis"])
def test_classes_have_the_stubs_attributes(name):
    public = {attribute for attribute in dir(getattr(ca, name)) if not attribute.startswith("_")}
    assert _stub_names(_stub(name).body) == public
