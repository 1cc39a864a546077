/*
 * Checks that text placed in generated script code comes out quoted, with quotes, backslashes,
 * line breaks and tabs escaped.
 */
#include <gtest/gtest.h>

#include "script/string_literal.h"

namespace {

TEST(StringLiteral, CodeLinesQuoteTheName) {
    // A trailing backslash must be doubled, or it would escape the closing quote.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {messageTableCodeLine(u"Hi \"there\""), u"MessageTable.get(\"Hi \\\"there\\\"\")"},
        {messageTableCodeLine(u"a\\b"), u"MessageTable.get(\"a\\\\b\")"},
        {messageTableCodeLine(u"end\\"), u"MessageTable.get(\"end\\\\\")"},
        {messageTableCodeLine(u""), u"MessageTable.get(\"\")"},
        {novelCodeLine(u"a\"b"), u"novel(\"a\\\"b\");"},
        {scriptStringLiteral(u"l1\r\nl2\tx"), u"\"l1\\r\\nl2\\tx\""},
    };
    for (const auto& [got, wanted] : cases) EXPECT_EQ(got, wanted);
}

}  // namespace
