"""`cmake --install` puts a package that Python imports and that works, in
the site folder the interpreter reads for the prefix."""

import os
import site
import subprocess
import sys

import pytest

from conftest import BUILD


def _install(prefix, destdir=None):
    if not BUILD.get("binary_dir"):
        pytest.skip("not run from a build folder")
    environment = dict(os.environ)
    if destdir is not None:
        environment["DESTDIR"] = str(destdir)
    subprocess.run(["cmake", "--install", BUILD["binary_dir"], "--component", "python", "--prefix", str(prefix)],
                   check=True, capture_output=True, env=environment)


def _installed_site(root):
    """The folder holding the installed package `ppt95` under `root`."""
    found = [folder for folder, _, files in os.walk(root) if os.path.basename(folder) == "ppt95"
             and "__init__.py" in files]
    assert len(found) == 1, found
    return os.path.dirname(found[0])


def test_installed_as_a_users_own_it_imports_and_reads_the_presentation(tmp_path, real_path, full_deck):
    # A user's prefix (~/.local): the interpreter finds what was installed there by itself.
    if not site.ENABLE_USER_SITE:
        pytest.skip("this interpreter reads no user site folder")
    prefix = tmp_path / "home" / ".local"
    _install(prefix)
    installed = sorted(os.listdir(os.path.join(_installed_site(prefix), "ppt95")))
    assert {"__init__.py", "_version.py", "dask.py", "py.typed", "_ppt95.pyi"} <= set(installed)
    assert any(name.startswith("_ppt95.") and name.endswith(".so") for name in installed)
    assert not any(name.startswith("_ppt95_testing") for name in installed)
    program = ("import sys, ppt95; print(ppt95.__file__); print(ppt95.__version__); "
               "sys.stdout.write(ppt95.open(sys.argv[1]).markdown())")
    environment = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    environment["PYTHONUSERBASE"] = str(prefix)
    ran = subprocess.run([sys.executable, "-c", program, real_path], check=True, capture_output=True, env=environment,
                         cwd=str(tmp_path))
    where, version, text = ran.stdout.decode().split("\n", 2)
    assert where.startswith(str(prefix))
    assert version == BUILD["version"]
    assert text == full_deck.markdown()


@pytest.mark.parametrize("prefix", ["/usr", "/usr/local"])
def test_under_a_system_prefix_it_goes_where_the_interpreter_looks(tmp_path, prefix):
    nested = "/usr/local/" if prefix == "/usr" else None
    searched = [folder for folder in site.getsitepackages()
                if folder.startswith(prefix + "/") and not (nested and folder.startswith(nested))]
    if not searched:
        pytest.skip(f"this interpreter reads no site folder under {prefix}")
    _install(prefix, destdir=tmp_path)
    installed = _installed_site(tmp_path)
    assert installed[len(str(tmp_path)):] in searched
    assert [path.name for path in tmp_path.iterdir()] == ["usr"]
