#include "foundation/exception.h"

#include <gtest/gtest.h>

TEST(Exception, ToStringAppendsTheSystemText) {
    EXPECT_EQ(Exception(u"boom", "", 0, 0).toString(), u"boom");
    const std::u16string withCode = Exception(u"open: ", "f", 1, 2).toString();
    EXPECT_EQ(withCode.substr(0, 6), u"open: ");
    EXPECT_GT(withCode.size(), 6u);
    EXPECT_EQ(Exception(u"x", "", 0, 987654).toString(), u"xUnexpected HRESULT");
}

TEST(Exception, FileNotFoundNamesTheFileTwoWays) {
    FileNotFoundException e(u"Data/x.xml", "load", 0, 0);
    EXPECT_EQ(e.getMessage(), u"FileNotFoundException: Data/x.xml");
    EXPECT_EQ(e.toString(), u"Data/x.xml");
    EXPECT_STREQ(e.what(), "Data/x.xml");
}

TEST(Exception, CatchableAsStandardException) {
    try {
        throw Exception(std::string("caf\xC3\xA9"));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "caf\xC3\xA9");
    }
}
