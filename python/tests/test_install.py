"""`cmake --install` puts a module into the prefix's Python package folder that imports with that
folder on PYTHONPATH and loads the libraries installed beside it."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

IMPORT_AND_CALL = """
import chromosome_analysis as ca
print(ca.__file__)
print(ca.smooth_axis([(i, i // 3) for i in range(40)]).result)
print([line.split()[-1] for line in open("/proc/self/maps") if "libcentromere.so" in line][0])
"""


def test_installed_module_imports_from_the_prefix(build_paths, tmp_path):
    if not build_paths["installs"]:
        pytest.skip("the build has no install rules")
    prefix = tmp_path / "prefix"
    subprocess.run(
        [build_paths["cmake"], "--install", build_paths["build_dir"], "--prefix", str(prefix)],
        check=True,
        capture_output=True,
    )
    package_dir = prefix / build_paths["python_dir"]
    assert (package_dir / "chromosome_analysis.pyi").is_file()
    environment = {key: value for key, value in os.environ.items() if key not in ("LD_LIBRARY_PATH", "PYTHONPATH")}
    environment["PYTHONPATH"] = str(package_dir)
    completed = subprocess.run(
        [sys.executable, "-c", IMPORT_AND_CALL], env=environment, cwd=tmp_path, capture_output=True, text=True
    )
    assert completed.returncode == 0, completed.stderr
    module_file, result, centromere_library = completed.stdout.split("\n")[:3]
    assert Path(module_file).parent == package_dir
    assert result == "0"
    assert Path(centromere_library).resolve().is_relative_to(prefix.resolve())
