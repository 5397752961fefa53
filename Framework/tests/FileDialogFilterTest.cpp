// The "All Files" filter of the Open and Save As dialogs, for each kind of
// file system, without showing a dialog.
#include <gtest/gtest.h>

#include <ostream>

#include "AfxFileDialog.h"

namespace {
struct FilterCase {
    AfxFileSystemKind system;
    const char* filter;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << (c.system == AfxFileSystemKind::Windows ? "Windows" : "Posix");
}

class AllFilesFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AllFilesFilter, MatchesEveryNameOfThatSystem) {
    EXPECT_EQ(AfxAllFilesFilter(GetParam().system), GetParam().filter);
}

INSTANTIATE_TEST_SUITE_P(Table, AllFilesFilter,
                         ::testing::Values(FilterCase{AfxFileSystemKind::Windows,
                                                      "All Files (*.*)"},
                                           FilterCase{AfxFileSystemKind::Posix, "All Files (*)"}));

TEST(AllFilesFilterHere, IsThisSystemsOne) {
#ifdef _WIN32
    EXPECT_EQ(AfxAllFilesFilter(), "All Files (*.*)");
#else
    EXPECT_EQ(AfxAllFilesFilter(), "All Files (*)");
#endif
}
}  // namespace
