/*
 * Feeds short script texts to the compiler and checks the tokens, literal values and error reports
 * that come out. lex() pulls tokens one at a time through nextToken() and copies what each carries
 * into a Lexed record, fetching numbers and strings from the compiler's output tables; codes()
 * reduces that to token codes. The failure tests run a full compile instead, where an error
 * arrives as a CompileException with its report text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "script/compiler.h"
#include "script_parser.h"
#include "script_test_support.h"

namespace {

// One token as the parser sees it: code, operator value or literal node, and table contents.
struct Lexed {
    // Fields that a token does not carry keep these defaults, so punctuation and keywords have 0
    // in nodeType and op.
    int code = 0;
    int op = 0;
    int nodeType = 0;
    int value = 0;
    double number = 0;
    std::u16string string;
};

std::vector<Lexed> lex(const std::u16string& text) {
    Compiler compiler;
    compiler.setSource(text, u"");
    std::vector<Lexed> tokens;
    // The cap of 100 keeps a lexer that stops advancing from hanging the test. Ordinary texts
    // leave through the break below, with the end or error token stored as the last entry.
    for (int guard = 0; guard < 100; ++guard) {
        SCRIPTYYSTYPE value{};
        const int code = compiler.nextToken(&value);
        Lexed token;
        token.code = code;
        switch (code) {
        case T_IDENTIFIER: case T_INT: case T_NUMBER: case T_BOOL: case T_STRING: case T_NULL:
            token.nodeType = value.node->type;
            token.value = value.node->value;
            // For numbers and strings the node's value is an index into an output table, not the
            // literal itself; at() throws if the index is bad.
            if (code == T_NUMBER) token.number = compiler.getOutput().numbers.at(static_cast<size_t>(token.value));
            if (code == T_STRING) token.string = compiler.getOutput().strings.at(static_cast<size_t>(token.value));
            break;
        case T_RELOP: case T_ADDOP: case T_MULOP: case T_ASSIGNOP: case T_BITAND: case T_BITOR:
        case T_ANDAND: case T_OROR: case T_BITXOR: case T_SHR: case T_SHL:
            token.op = value.op;
            break;
        default: break;
        }
        tokens.push_back(token);
        if (code <= 0 || code == SCRIPTYYerror) break;
    }
    return tokens;
}

std::vector<int> codes(const std::u16string& text) {
    std::vector<int> out;
    for (const Lexed& token : lex(text)) out.push_back(token.code);
    return out;
}

}  // namespace

TEST(Lexer, OperatorsAndComments) {
    struct Case {
        std::u16string text;
        std::vector<int> codes;
        std::vector<int> ops;  // operator values of the tokens that carry one, in order
    };
    // Plain and compound forms share an op value: / and /= both carry 4, & and &= both carry 311,
    // the token code of & itself. A comment left open runs to the end of the text and gives no
    // error token. EOF lexes as 299 like an ordinary name, but IDENT has a code of its own.
    const Case cases[] = {
        {u"a/b", {299, 309, 299, -1}, {4}},
        {u"a/=b", {299, 310, 299, -1}, {4}},
        {u"/* x **/ y", {299, -1}, {}},
        {u"a /* never closed", {299, -1}, {}},
        {u"a // rest\nb", {299, 299, -1}, {}},
        {u"== != < <= > >=", {307, 307, 307, 307, 307, 307, -1}, {31, 32, 29, 30, 34, 33}},
        {u"+= -= *= /= %= &= |= ^=", {310, 310, 310, 310, 310, 310, 310, 310, -1},
         {1, 2, 3, 4, 5, 311, 312, 315}},
        {u"& | && || ^ >> <<", {311, 312, 313, 314, 315, 316, 317, -1}, {311, 312, 10, 11, 315, 316, 317}},
        {u"+ - * % ++ -- ! =", {308, 308, 309, 309, 330, 329, 33, 61, -1}, {1, 2, 3, 5}},
        {u"( ) , . : ; ? [ ] { }", {40, 41, 44, 46, 58, 59, 63, 91, 93, 123, 125, -1}, {}},
        {u"true false null EOF IDENT var while", {302, 302, 306, 299, 305, 264, 272, -1}, {}},
        {u"try this import", {280, 295, 259, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const std::vector<Lexed> tokens = lex(c.text);
        std::vector<int> got, ops;
        for (const Lexed& t : tokens) {
            got.push_back(t.code);
            // Codes 307 to 317 are the ones whose tokens carry an op. ++ (330), -- (329), ! (33)
            // and = (61) fall outside and add nothing to ops.
            if (t.code >= 307 && t.code <= 317) ops.push_back(t.op);
        }
        EXPECT_EQ(got, c.codes);
        EXPECT_EQ(ops, c.ops);
    }
}

TEST(Lexer, IntegerCharacterAndColourLiterals) {
    struct Case {
        std::u16string text;
        std::vector<int> values;  // values of the 300 tokens, in order
    };
    // A leading 0 is a token of its own, so 012 gives 0 and 12. Integers wrap at 32 bits:
    // 4294967296 is 2 to the 32nd and gives 0. A three-digit colour doubles each digit (f80
    // becomes FF8800); with eight digits the last pair moves to the top byte, so 11223344 becomes
    // 44112233.
    const Case cases[] = {
        {u"012", {0, 12}},
        {u"0x1F", {31}},
        {u"4294967296", {0}},
        {u"0xFFFFFFFF", {-1}},
        {u"2147483648", {INT_MIN}},
        {u"'\\n' 'a' '\\q'", {10, 97, 'q'}},
        {u"'ab'", {97, 0}},  // "b" closes; the last quote opens a literal that meets the end
        {u"#f80", {0xFF8800}},
        {u"#11223344", {0x44112233}},
        {u"#ff000080", {static_cast<int32_t>(0x80FF0000u)}},
        {u"#123456", {0x123456}},
        {u"#define", {0xDDEEFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::vector<int> values;
        for (const Lexed& t : lex(c.text))
            if (t.code == 300) values.push_back(t.value);
        EXPECT_EQ(values, c.values);
    }
    // The colour takes the hex digits def and leaves ine behind as a name.
    EXPECT_EQ(codes(u"#define"), (std::vector<int>{300, 299, -1}));
}

TEST(Lexer, NumberLiteralsAreExact) {
    struct Case {
        std::u16string text;
        double number;
    };
    const Case cases[] = {
        {u"3.14159265358979", 3.14159265358979},
        {u"0.000001", 0.000001},
        {u"1.", 1.0},
        {u"3.25", 3.25},
        {u"0.5", 0.5},
        {u"123456789012.5", 123456789012.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        const std::vector<Lexed> tokens = lex(c.text);
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0].code, 301);
        // Plain equality with no tolerance: the lexer must arrive at the same double as the C++
        // literal.
        EXPECT_EQ(tokens[0].number, c.number);
    }
}

TEST(Lexer, StringLiterals) {
    struct Case {
        std::u16string text;
        std::u16string string;
    };
    // Strings parted only by white space join into one. An escaped r vanishes, the escapes of ! .
    // and ^ keep their backslash, and an escaped x gives just the letter. A raw line break may
    // stand inside the quotes.
    const Case cases[] = {
        {u"\"ab\" \n\t \"cd\"", u"abcd"},
        {u"\"a\\rb\"", u"ab"},
        {u"\"\\!\\.\\^\"", u"\\!\\.\\^"},
        {u"\"\\\"\\\\\\n\\t\\f\\x\"", u"\"\\\n\t\fx"},
        {u"\"two\nlines\"", u"two\nlines"},
    };
    for (const Case& c : cases) {
        const std::vector<Lexed> tokens = lex(c.text);
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0].code, 303);
        EXPECT_EQ(tokens[0].string, c.string);
    }
}

TEST(Lexer, FailuresGiveOneReport) {
    struct Case {
        std::u16string text;
        std::string report;
    };
    const Case cases[] = {
        {u"var a;\n@", "Error: E101 \"\"(2): '@' is bad char\n"},
        {u"x = \U0001F600;", "Error: E101 \"\"(1): '\U0001F600' is bad char\n"},
        {u"x = \xD800;", "Error: E101 \"\"(1): '\uFFFD' is bad char\n"},
        {u"x = \u00E9;", "Error: E101 \"\"(1): '\u00E9' is bad char\n"},
        {u"var a;\n\"open\n\n", "Error: E101 \"\"(2): string literal is not closed\n"},
        {u"trace(\");", "Error: E101 \"\"(1): string literal is not closed\n"},
        {u"# 1", "Error: E101 \"\"(1): '#' is bad char\n"},
        {u"#", "Error: E101 \"\"(1): '#' is bad char\n"},
        {u"#include x", "Error: E101 \"\"(1): '#' is bad char\n"},
        {u"\n#include \"nothere.txt\"", "Error: E101 \"\"(2): Couldn't open this file: nothere.txt\n"},
        {u"{", "Error: E101 \"\"(1): syntax error\n"},
        {u"x = 1 /* open", "Error: E101 \"\"(1): syntax error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        Compiler compiler;
        // Refuses each include, so the case with a quoted name gets its report without depending
        // on files on disk.
        compiler.setIncludeLoader([](Compiler&, std::u16string_view, std::u16string&, std::u16string&) { return false; });
        try {
            compiler.compile(c.text);
            ADD_FAILURE() << "compiled";
        } catch (const CompileException& e) {
            EXPECT_EQ(e.reportUtf8(), c.report);
        }
        // By the time the exception is caught, the failed compile must have released its syntax
        // nodes.
        EXPECT_EQ(compiler.liveNodeCount(), 0);
    }
}

TEST(Lexer, TextEndsAtTheEndOrAtNul) {
    // A quote or backslash at the very end cannot step over the end.
    for (const std::u16string text : {u"x = '", u"x = '\\", u"x = #", u"x = 1 +"})
        EXPECT_NE(compileReport(text), "") << std::string(text.begin(), text.end());
    // The length 14 is given because construction from a bare pointer would stop at the NUL: 10
    // characters of script, the NUL and three @. The empty report shows that the @ signs are not
    // read.
    EXPECT_EQ(compileReport(std::u16string(u"var a = 1;\0@@@", 14)), "");
}
