"""Builds the Python package ppt95 for `pip install .`: CMake builds the
extension _ppt95 as python/CMakeLists.txt lays it out, and setuptools puts it
beside the package's Python files. CMAKE_ARGS adds options to the configure
step (for example -DPPT95_RENDER=OFF for a package without drawing)."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.dist import Distribution
from setuptools.errors import ModuleError

ROOT = pathlib.Path(__file__).resolve().parent


def project_version() -> str:
    """The version the CMake project declares, the one source of it."""
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*ppt95\s+VERSION\s+([0-9.]+)", text)
    if found is None:
        raise RuntimeError("CMakeLists.txt declares no project version")
    return found.group(1)


def pybind11_arguments() -> list:
    """pybind11's CMake package when pybind11 comes from pip; Debian's is found by CMake itself."""
    try:
        import pybind11  # pylint: disable=import-outside-toplevel
    except ImportError:
        return []
    return [f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"]


def wheel_command_missing() -> str:
    """Why pip cannot make a wheel with this interpreter's setuptools, or ""."""
    try:
        # As setuptools finds the command pip runs: its own, or the wheel package's.
        Distribution().get_command_class("bdist_wheel")
        return ""
    except ModuleError:
        pass
    return (f"ppt95: pip cannot build with {sys.executable}: its setuptools needs the wheel package "
            "(Debian's python3-wheel, or pip install wheel); or use /usr/bin/python3")


class CMakeBuild(build_ext):
    """Configures and builds the project's Python extension, nothing else of it."""

    def build_extension(self, ext: Extension) -> None:
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=OFF", "-DPPT95_BENCHMARKS=OFF", "-DPPT95_CLI=OFF", "-DPPT95_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
            *pybind11_arguments(),
            *shlex.split(os.environ.get("CMAKE_ARGS", "")),
        ]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", "_ppt95", "-j", jobs], check=True)

        built = build / "python" / "ppt95"
        destination = pathlib.Path(self.get_ext_fullpath(ext.name)).parent
        destination.mkdir(parents=True, exist_ok=True)
        shutil.copy2(next(built.glob("_ppt95.*.so")), self.get_ext_fullpath(ext.name))
        shutil.copy2(built / "_version.py", destination / "_version.py")
        # The writers' modules, loaded from beside the extension (absent without the renderer).
        for module in (built / "ppt95-pdfa.so", built / "ppt95-packages.so"):
            if module.exists():
                shutil.copy2(module, destination / module.name)


# Said before CMake's minutes of work rather than as pip's "invalid command"
# after them; a source archive needs no wheel.
MISSING = "" if "sdist" in sys.argv[1:] else wheel_command_missing()
if MISSING:
    sys.exit(MISSING)

setup(
    version=project_version(),
    packages=["ppt95"],
    package_dir={"ppt95": "python/ppt95"},
    package_data={"ppt95": ["py.typed", "_ppt95.pyi"]},
    ext_modules=[Extension("ppt95._ppt95", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Built apart from the project's own build folders.
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
