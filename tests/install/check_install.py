#!/usr/bin/env python3
"""Installs the build into a scratch prefix and uses it as a consumer would.

- the header compiles on its own, as C and as C++, and so does the C++
  header of the DynamoDB item type, <dalv/AttributeValue.h>;
- the C example of README.md, data_symbols.c and the C++ host of the
  DynamoDB item conversions build against the install once through
  pkg-config and once as a CMake consumer (find_package and dalv::dalv),
  and run with a run path to the prefix's library, no LD_LIBRARY_PATH;
- the installed Python binding imports from the prefix and loads the
  installed library without being given a path.

Options name the build, its version and sanitizer needs; see --help."""
import argparse
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent.parent
# The C++ host of the DynamoDB item conversions and what it prints.
ITEM_HOST = SOURCE / "tests" / "host" / "cpp" / "ItemConversionHost.cpp"
ITEM_HOST_OUTPUT = SOURCE / "tests" / "host" / "cpp" / "fixtures" / "item_conversion.txt"


def run(cmd, env=None, cwd=None):
    """Runs cmd and returns its standard output; fails the check on failure."""
    shown = " ".join(shlex.quote(str(c)) for c in cmd)
    print(f"$ {shown}", flush=True)
    done = subprocess.run([str(c) for c in cmd], env=env, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.stdout.write(done.stdout)
        sys.stdout.write(done.stderr)
        sys.exit(f"failed with {done.returncode}: {shown}")
    return done.stdout


def readme_example():
    """The first C block of README.md."""
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    m = re.search(r"^```c\n(.*?)^```$", text, re.S | re.M)
    if not m:
        sys.exit("README.md holds no ```c block")
    return m.group(1)


def clean_env(**extra):
    """The environment of a consumer: nothing that points into the build."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("LD_LIBRARY_PATH", "LD_PRELOAD", "DALV_LIBRARY", "PYTHONPATH")}
    env.update(extra)
    return env


def expect(program, wanted, library, env):
    """Runs program, which must print `wanted` and load `library`."""
    out = run([program], env=env)
    if out != wanted:
        sys.exit(f"{program} printed {out!r}, not {wanted!r}")
    # ldd names the library file the program loads.
    libs = run(["ldd", program], env=env)
    m = re.search(r"libdalv\.so\.\d+ => (\S+)", libs)
    if not m or pathlib.Path(m.group(1)).resolve() != library:
        sys.exit(f"{program} does not load {library}:\n{libs}")


def check_header(cc, cxx, cflags, tmp, env):
    alone = tmp / "alone.c"
    alone.write_text("#include <dalv/dalv.h>\nint main(void) { return DALV_VERSION_MAJOR - 1; }\n")
    strict = ["-Wall", "-Wextra", "-Werror", "-pedantic", "-fsyntax-only"]
    run([cc, "-std=c11", *strict, *cflags, alone], env=env)
    run([cxx, "-std=c++17", *strict, *cflags, "-x", "c++", alone], env=env)
    # The item type first, so that it cannot lean on anything included before.
    items = tmp / "items_alone.cpp"
    items.write_text("#include <dalv/AttributeValue.h>\n"
                     "int main() { return AttributeValue().GetType() == AttributeValue::Type::NotSet"
                     " ? 0 : 1; }\n")
    run([cxx, "-std=c++17", *strict, *cflags, items], env=env)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True, help="the cmake program")
    parser.add_argument("--build", required=True, help="the build tree to install")
    parser.add_argument("--version", required=True, help="MAJOR.MINOR.PATCH.BUILD")
    parser.add_argument("--libdir", required=True, help="CMAKE_INSTALL_LIBDIR")
    parser.add_argument("--python-dir", required=True, help="DALV_INSTALL_PYTHONDIR")
    parser.add_argument("--cc", default="cc")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--sanitize", default="",
                        help="compiler and linker flags of a sanitizer build")
    parser.add_argument("--python-preload", default="",
                        help="LD_PRELOAD for the interpreter of a sanitizer build")
    args = parser.parse_args()
    sanitize = shlex.split(args.sanitize)

    with tempfile.TemporaryDirectory(prefix="dalv-install-") as scratch:
        tmp = pathlib.Path(scratch)
        prefix = tmp / "prefix"
        run([args.cmake, "--install", args.build, "--prefix", prefix])
        libdir = prefix / args.libdir
        library = libdir / f"libdalv.so.{args.version}"
        soname = f"libdalv.so.{args.version.split('.')[0]}"
        for link, target in ((libdir / "libdalv.so", soname), (libdir / soname, library.name)):
            if not link.is_symlink() or os.readlink(link) != target:
                sys.exit(f"{link} is not a link to {target}")
        if f"[{soname}]" not in run(["readelf", "-d", library]):
            sys.exit(f"{library} does not have the SONAME {soname}")

        env = clean_env(PKG_CONFIG_PATH=str(libdir / "pkgconfig"))

        def pkg(*options):
            return shlex.split(run(["pkg-config", *options, "dalv"], env=env))
        if run(["pkg-config", "--modversion", "dalv"], env=env).strip() != args.version:
            sys.exit("dalv.pc does not carry the library's version")
        check_header(args.cc, args.cxx, pkg("--cflags"), tmp, env)

        sources = tmp / "consumer"
        shutil.copytree(HERE / "consumer", sources)
        (sources / "well7.c").write_text(readme_example())
        shutil.copy(HERE / "data_symbols.c", sources)
        shutil.copy(ITEM_HOST, sources / "item_host.cpp")
        wanted = {"well7": f"Well 7 on libdalv {args.version}\n",
                  "data_symbols": "data symbols shared\n",
                  "item_host": ITEM_HOST_OUTPUT.read_text(encoding="utf-8")}
        installed = (libdir / soname).resolve()

        # pkg-config: the run path is the libdir the .pc file names.
        rpath = "-Wl,-rpath," + pkg("--variable=libdir")[0]
        for program, out in wanted.items():
            exe = tmp / f"{program}-pkgconfig"
            if program == "item_host":
                compile_cmd = [args.cxx, "-std=c++17", sources / "item_host.cpp"]
            else:
                compile_cmd = [args.cc, "-std=c11", sources / f"{program}.c"]
            run([*compile_cmd, *sanitize, "-o", exe, *pkg("--cflags", "--libs"), rpath], env=env)
            expect(exe, out, installed, env)

        # CMake: a program linked to the imported target gets its run path.
        flags = " ".join(sanitize)
        run([args.cmake, "-S", sources, "-B", tmp / "consumer-build",
             f"-DCMAKE_PREFIX_PATH={prefix}", f"-DCMAKE_C_COMPILER={args.cc}",
             f"-DCMAKE_CXX_COMPILER={args.cxx}", f"-DCMAKE_C_FLAGS={flags}",
             f"-DCMAKE_CXX_FLAGS={flags}", f"-DCMAKE_EXE_LINKER_FLAGS={flags}"], env=env)
        run([args.cmake, "--build", tmp / "consumer-build"], env=env)
        for program, out in wanted.items():
            expect(tmp / "consumer-build" / program, out, installed, env)

        # Python: the binding imports from the prefix and finds the library
        # by itself.
        probe = ("import ctypes, libdalv\n"
                 "lib = libdalv.load()\n"
                 "h = lib.CreateDalvObj()\n"
                 "v = (ctypes.c_int32 * 4)()\n"
                 "lib.GetDalvVersion(h, v)\n"
                 "lib.DeleteDalvObj(h)\n"
                 "print(libdalv.__file__, libdalv.default_path(), '.'.join(map(str, v)),\n"
                 "      sep='\\n')\n")
        python_env = clean_env(PYTHONPATH=str(prefix / args.python_dir))
        if args.python_preload:
            python_env.update(LD_PRELOAD=args.python_preload, ASAN_OPTIONS="detect_leaks=0")
        module, path, version = run([sys.executable, "-c", probe], env=python_env,
                                    cwd=tmp).splitlines()
        if pathlib.Path(module).parent != prefix / args.python_dir:
            sys.exit(f"libdalv was imported from {module}, not from the prefix")
        if pathlib.Path(path) != libdir / soname or version != args.version:
            sys.exit(f"the installed binding loaded {path} of version {version}")
    print("installed library, headers, CMake package, pkg-config file and binding work")


if __name__ == "__main__":
    main()
