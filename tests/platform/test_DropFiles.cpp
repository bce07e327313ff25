// The file lists that file managers drop, and paths typed or pasted into a path field.

#include "DropFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(DropFiles, UriListGivesPathBytes) {
    struct TCase {
        QByteArray UriList;
        std::vector<std::string> Paths;
    };
    const TCase cases[] = {
        {"file:///tmp/a%20b\r\nfile:///tmp/%E9%0A\r\n", {"/tmp/a b", "/tmp/\xE9\n"}},
        {"# comment\nfile://localhost/x/y\n\nhttp://example.org/z\n", {"/x/y"}},
        {"file:/short/form\r\nfile://elsewhere.example/x\r\n", {"/short/form"}},
        {"FILE:///upper%2fcase%zz%4", {"/upper/case%zz%4"}},
        {"", {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(UriListToPaths(c.UriList), c.Paths) << c.UriList.toStdString();
}

} // namespace
