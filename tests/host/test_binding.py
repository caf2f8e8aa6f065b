"""The ctypes binding declares every export of the committed export lists."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import libdalv  # noqa: E402

EXPORT_LISTS = os.path.join(os.path.dirname(__file__), "..", "..", "core", "exports")
LINE = re.compile(r"^(func|data|c\+\+)\s+(\S+)\s*$")


def exported(kind):
    names = []
    for entry in sorted(os.listdir(EXPORT_LISTS)):
        if not entry.endswith(".txt"):
            continue
        with open(os.path.join(EXPORT_LISTS, entry)) as f:
            for line in f:
                m = LINE.match(line)
                if m and m.group(1) == kind:
                    names.append(m.group(2))
    return names


class BindingTest(unittest.TestCase):
    def test_every_c_function_has_a_prototype(self):
        functions = exported("func")
        self.assertGreater(len(functions), 100)
        missing = [n for n in functions if n not in libdalv.PROTOTYPES]
        self.assertEqual(missing, [])

    def test_every_data_symbol_is_declared(self):
        data = exported("data")
        self.assertIn("specs", data)
        self.assertEqual(sorted(libdalv.DATA), sorted(data))

    def test_every_declared_name_is_exported(self):
        # A prototype of a function the library no longer exports fails here,
        # not at load time of a host.
        listed = set(exported("func")) | set(exported("c++"))
        self.assertEqual(sorted(set(libdalv.PROTOTYPES) - listed), [])
        self.assertEqual(sorted(set(libdalv.MANGLED) - listed), [])

    def test_declared_data_reads_through_the_library(self):
        lib = libdalv.load()
        for name, ctype in libdalv.DATA.items():
            with self.subTest(name=name):
                ctype.in_dll(lib, name)


if __name__ == "__main__":
    unittest.main()
