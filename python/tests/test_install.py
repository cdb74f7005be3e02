"""`cmake --install` puts a package that Python imports and that works."""

import os
import subprocess
import sys

import pytest

from conftest import BUILD


def test_the_installed_package_reads_the_presentation(tmp_path, real_path, full_deck):
    if not BUILD.get("binary_dir"):
        pytest.skip("not run from a build folder")
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD["binary_dir"], "--component", "python", "--prefix", str(prefix)],
                   check=True, capture_output=True)
    site = prefix / BUILD["install_dir"]
    installed = sorted(path.name for path in (site / "ppt95").iterdir())
    assert "py.typed" in installed and "__init__.py" in installed and "dask.py" in installed
    assert any(name.startswith("_ppt95.") and name.endswith(".so") for name in installed)
    assert not any(name.startswith("_ppt95_testing") for name in os.listdir(site))
    program = "import sys, ppt95; print(ppt95.__file__); sys.stdout.write(ppt95.open(sys.argv[1]).text())"
    environment = dict(os.environ, PYTHONPATH=str(site))
    ran = subprocess.run([sys.executable, "-c", program, real_path], check=True, capture_output=True, env=environment,
                         cwd=str(tmp_path))
    where, text = ran.stdout.decode().split("\n", 1)
    assert where.startswith(str(site))
    assert text == full_deck.text()
