/*
 * Checks how Exception and FileNotFoundException turn a message and a system code into text:
 * toString and getMessage answer in UTF-16, what in UTF-8.
 */
#include "foundation/exception.h"

#include <gtest/gtest.h>

#include <exception>
#include <type_traits>

TEST(Exception, ToStringAppendsTheSystemText) {
    EXPECT_EQ(Exception(u"boom", "", 0, 0).toString(), u"boom");
    const std::u16string withCode = Exception(u"open: ", "f", 1, 2).toString();
    EXPECT_EQ(withCode.substr(0, 6), u"open: ");
    EXPECT_GT(withCode.size(), 6u);
    // The system text follows the message with no separator, so "x" and the phrase run together; a
    // code of 0 adds nothing.
    EXPECT_EQ(Exception(u"x", "", 0, 987654).toString(), u"xUnexpected HRESULT");
}

TEST(Exception, FileNotFoundNamesTheFileTwoWays) {
    FileNotFoundException e(u"Data/x.xml", "load", 0, 0);
    EXPECT_EQ(e.getMessage(), u"FileNotFoundException: Data/x.xml");
    EXPECT_EQ(e.toString(), u"Data/x.xml");
    EXPECT_STREQ(e.what(), "Data/x.xml");
}

// Catchable as a standard exception: a fact of the type, checked when this file compiles.
static_assert(std::is_base_of_v<std::exception, Exception>);

TEST(Exception, WhatGivesTheTextAsUtf8) {
    const Exception e(std::string("caf\xC3\xA9"));
    EXPECT_STREQ(e.what(), "caf\xC3\xA9");
}
