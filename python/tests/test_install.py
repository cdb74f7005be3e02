"""`cmake --install` puts a package that Python imports and that works, in
the site folder the interpreter reads for the prefix."""

import os
import subprocess
import sys
import sysconfig

import pytest

from conftest import BUILD

VERSION = f"python{sys.version_info.major}.{sys.version_info.minor}"


def _install(prefix, destdir=None):
    if not BUILD.get("binary_dir"):
        pytest.skip("not run from a build folder")
    environment = dict(os.environ)
    if destdir is not None:
        environment["DESTDIR"] = str(destdir)
    subprocess.run(["cmake", "--install", BUILD["binary_dir"], "--component", "python", "--prefix", str(prefix)],
                   check=True, capture_output=True, env=environment)


def _site_folder(prefix):
    """Where a Debian interpreter finds packages under `prefix`, as it says itself."""
    debian = "dist-packages" in sysconfig.get_path("purelib")
    return os.path.join(prefix, "lib", VERSION, "dist-packages" if debian else "site-packages")


def test_the_installed_package_reads_the_presentation(tmp_path, real_path, full_deck):
    prefix = tmp_path / "prefix"
    _install(prefix)
    site = _site_folder(str(prefix))
    installed = sorted(os.listdir(os.path.join(site, "ppt95")))
    assert {"__init__.py", "dask.py", "py.typed", "_ppt95.pyi"} <= set(installed)
    assert any(name.startswith("_ppt95.") and name.endswith(".so") for name in installed)
    assert not any(name.startswith("_ppt95_testing") for name in os.listdir(site))
    program = "import sys, ppt95; print(ppt95.__file__); sys.stdout.write(ppt95.open(sys.argv[1]).markdown())"
    environment = dict(os.environ, PYTHONPATH=site)
    ran = subprocess.run([sys.executable, "-c", program, real_path], check=True, capture_output=True, env=environment,
                         cwd=str(tmp_path))
    where, text = ran.stdout.decode().split("\n", 1)
    assert where.startswith(site)
    assert text == full_deck.markdown()


def test_under_usr_it_goes_where_debian_packages_go(tmp_path):
    _install("/usr", destdir=tmp_path)
    debian = "dist-packages" in sysconfig.get_path("purelib")
    site = tmp_path / "usr" / "lib" / ("python3/dist-packages" if debian else f"{VERSION}/site-packages")
    assert (site / "ppt95" / "__init__.py").is_file()
    assert [path.name for path in tmp_path.iterdir()] == ["usr"]
