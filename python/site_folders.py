"""Prints where this interpreter looks for packages installed under a prefix,
relative to it, one a line: for /usr, for /usr/local, for any other prefix.

Debian's interpreter keeps the system's packages in lib/python3/dist-packages
and local ones under /usr/local in lib/python3.X/dist-packages, by schemes of
its own; elsewhere, and for any other prefix (a user's ~/.local too), a prefix
install's lib/python3.X/site-packages is where it looks."""

import os
import sysconfig

SCHEMES = sysconfig.get_scheme_names()
PREFIX_SCHEME = "posix_prefix" if "posix_prefix" in SCHEMES else sysconfig.get_default_scheme()


def relative(scheme: str, prefix: str, base: str) -> str:
    """The scheme's folder for compiled packages with the interpreter's base at `base`, relative to `prefix`."""
    folder = sysconfig.get_path("platlib", scheme, vars={"base": base, "platbase": base})
    return os.path.relpath(folder, prefix)


def main() -> None:
    if "deb_system" in SCHEMES:
        print(relative("deb_system", "/usr", "/usr"))
    else:
        print(relative(PREFIX_SCHEME, "/usr", "/usr"))
    if "posix_local" in SCHEMES:
        # Debian's local scheme names /usr/local from the interpreter's own base, /usr.
        print(relative("posix_local", "/usr/local", "/usr"))
    else:
        print(relative(PREFIX_SCHEME, "/usr/local", "/usr/local"))
    print(relative(PREFIX_SCHEME, "/opt/any", "/opt/any"))


if __name__ == "__main__":
    main()
