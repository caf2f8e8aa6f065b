// File types from the extension of a path's final component.
#include <gtest/gtest.h>

#include <string>

#include "designfiles/DesignFileTypes.h"

namespace {

// Runs a table of paths through GetDesignFileTypeFromPath and compares the one-letter type that
// comes back, with 0 for a path that is no design file. The rows fix the matching rules: case is
// ignored, an extension may continue past the known prefix, and only the last dot of the last path
// component counts, with something before it.
struct TypeCase {
  const char* name;
  const char* path;
  char type;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

const TypeCase kTypeCases[] = {
    {"Rodstar", "a.rsdx", 'R'},
    {"RodstarUpperCase", "A.RSVX", 'R'},
    {"RodstarPrefix", "design.rsdx2", 'R'},
    {"RodstarLongerExtension", "design.rsdxold", 'R'},
    {"Srod", "a.inp6", 'S'},
    {"SrodMetricUpperCase", "a.INP6E", 'S'},
    {"Qrod", "a.qrd", 'Q'},
    {"Document", "a.dalv", 'Z'},
    {"Csv", "a.csv", 'C'},
    {"CsvPrefix", "x.csvx", 'C'},
    {"LastDotCounts", "a.b.qrd", 'Q'},
    {"InAFolder", "/tmp/wells/a.rsdx", 'R'},
    {"Xml", "a.xml", 0},
    {"NoDot", "design", 0},
    {"OnlyAnExtension", ".qrd", 0},
    {"HiddenFileInAFolder", "dir/.qrd", 0},
    {"FolderExtensionIsNotTheFiles", "dir.csv/out", 0},
    {"DotInFolderOnly", "old.files/design", 0},
    {"Empty", "", 0},
};

class FileTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FileTypes, FromTheFinalComponentsExtension) {
  EXPECT_EQ(GetDesignFileTypeFromPath(GetParam().path), GetParam().type) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, FileTypes, ::testing::ValuesIn(kTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Null is answered like the empty path, with 0, and must not be dereferenced.
TEST(FileTypes, NullPathIsNoDesignFile) { EXPECT_EQ(GetDesignFileTypeFromPath(nullptr), 0); }

}  // namespace
