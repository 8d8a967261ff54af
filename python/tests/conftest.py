"""The build the suite tests: CHROMOSOME_ANALYSIS_BUILD_DIR (default build/ in the source tree),
with chromosome_analysis imported from its python/ folder (PYTHONPATH=<build>/python)."""

import json
import os
from pathlib import Path

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]


def _build_paths():
    build = Path(os.environ.get("CHROMOSOME_ANALYSIS_BUILD_DIR", SOURCE_DIR / "build"))
    paths_file = build / "python" / "test-paths.json"
    if not paths_file.is_file():
        pytest.exit(f"{paths_file} is missing: configure and build the project with the Python module first", 2)
    return json.loads(paths_file.read_text())


BUILD_PATHS = _build_paths()


@pytest.fixture(scope="session")
def build_paths():
    """Where the build put the module, the program, the reference runner and its install rules."""
    return BUILD_PATHS


@pytest.fixture(scope="session", autouse=True)
def module_from_this_build():
    """The suite must test this build's module, not one installed elsewhere on sys.path."""
    import chromosome_analysis

    module_dir = Path(chromosome_analysis.__file__).resolve().parent
    if module_dir != Path(BUILD_PATHS["module_dir"]).resolve():
        pytest.exit(f"chromosome_analysis comes from {module_dir}; set PYTHONPATH={BUILD_PATHS['module_dir']}", 2)


@pytest.fixture(scope="session")
def sample_path():
    """The bundled sample image."""
    return SOURCE_DIR / "examples" / "metaphase.png"
