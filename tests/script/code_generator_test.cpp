#include <gtest/gtest.h>

#include <thread>

#include "foundation/text_conversion.h"
#include "script_test_support.h"

using Lines = std::vector<std::string>;

TEST(CodeGenerator, MethodCallsAgainstBoundClasses) {
    FakeRegistry registry;
    // Untyped receiver: arguments, count, receiver, "Object", CCALL.
    EXPECT_EQ(compileBody(u"var obj; obj.f(1, 2);"),
              (Lines{"PUSHI 0", "STOREG 1 a=1 mode=1  ; obj", "PUSHI 1", "PUSHI 2", "PUSHI 2",
                     "LOADG 1 a=1 mode=1  ; obj", "PUSHI 3", "CCALL 2  ; f", "POP 0"}));
    // Static member of a bound class: the receiver is the text "C.m".
    EXPECT_EQ(compileBody(u"var a, b; C.m(a, b);"),
              (Lines{"PUSHI 0", "STOREG 1 a=1 mode=1  ; a", "PUSHI 0", "STOREG 2 a=2 mode=2  ; b",
                     "LOADG 1 a=1 mode=1  ; a", "LOADG 2 a=2 mode=2  ; b", "PUSHI 2",
                     "PUSHS 0  ; \"C.m\"", "PUSHI 3", "CCALL 4  ; m", "POP 0"}));
    EXPECT_EQ(compileBody(u"\"abc\".length();"),
              (Lines{"PUSHI 0", "PUSHS 0  ; \"abc\"", "PUSHI 2", "CCALL 1  ; length", "POP 0"}));
    // Typed receivers are checked against their class.
    EXPECT_EQ(compileBody(u"var o : Foo = new Foo(); o.f();"),
              (Lines{"PUSHI 0", "NEW 2  ; Foo", "STOREG 1 a=1 mode=1  ; o", "PUSHI 0",
                     "LOADG 1 a=1 mode=1  ; o", "PUSHI 2", "CCALL 3  ; f", "POP 0"}));
    // A native global function: CALL with a = 0 and b = its name.
    EXPECT_EQ(compileBody(u"g(1);"), (Lines{"PUSHI 1", "PUSHI 1", "CALL 1  ; g", "POP 0"}));
}

TEST(CodeGenerator, ErrorsAgainstBoundClasses) {
    FakeRegistry registry;
    struct Case {
        std::u16string text;
        std::string report;
    };
    const Case cases[] = {
        {u"var o : Foo; o.m();", "Error: E206 \"\"(1): Foo.m is not declared method\n"},
        {u"C.inst();", "Error: E206 \"\"(1): inst is not declared method\n"},
        {u"C.nothing();", "Error: E206 \"\"(1): nothing is not declared method\n"},
        {u"h(1);", "Error: E205 \"\"(1): h is not declared function\n"},
        {u"var m = C;", "Error: E330 \"\"(1): compile error compileMethodCall()\n"},
        {u"var m = C[0];", "Error: E330 \"\"(1): compile error compileMethodCall()\n"},
        {u"var x : Foo = \"s\";", "Error: E210 \"\"(1): String and Foo are different type\n"},
        {u"var x : Unknown;", "Error: E203 \"\"(1): Unknown is not defined\n"},
        {u"function f(p : Nope) {}", "Error: E203 \"\"(1): Nope is not defined\n"},
        {u"class C { ; }", "Error: E204 \"\"(1): C is exist class\n"},
        {u"x is Unknown;", "Error: E207 \"\"(1): Unknown is not declared class.\n"},
        // A class's members hold no values: stores, ++ and -- of them are refused.
        {u"C.m = 1;", "Error: E330 \"\"(1): C.m: a member of a class cannot be stored\n"},
        {u"C.m++;", "Error: E330 \"\"(1): C.m: a member of a class cannot be stored\n"},
        {u"--C.m;", "Error: E330 \"\"(1): C.m: a member of a class cannot be stored\n"},
        {u"C.m += 1;", "Error: E330 \"\"(1): C.m: a member of a class cannot be stored\n"},
        {u"C[0] = 1;", "Error: E330 \"\"(1): C: a member of a class cannot be stored\n"},
        {u"class K { ; } K.x = 1;", "Error: E330 \"\"(1): K.x: a member of a class cannot be stored\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(compileReport(c.text), c.report);
}

TEST(CodeGenerator, DeclaredTypeBelongsToTheName) {
    FakeRegistry registry;
    // The last declaration of a name decides the type every use of it sees.
    EXPECT_EQ(compileReport(u"var x : Foo; x.nope();"), "Error: E206 \"\"(1): Foo.nope is not declared method\n");
    EXPECT_EQ(compileReport(u"var x : Foo; { var x; } x.nope();"), "");
    EXPECT_EQ(compileReport(u"var x : Foo; { var x = \"s\"; } x.nope();"),
              "Error: E206 \"\"(1): String.nope is not declared method\n");
    // Typed declarations convert their value.
    EXPECT_EQ(compileBody(u"var n : Number = 1;"), (Lines{"PUSHI 1", "STOREG 1 a=1 mode=1  ; n", "CAST 4"}));
}

TEST(CodeGenerator, AVariableIsDeclaredAfterItsInitializer) {
    FakeRegistry registry;
    // Its own name in the initializer is not the new variable (whose slot holds no value yet,
    // typed as the initializer's class): it is an outer variable of that name, or undeclared.
    EXPECT_EQ(compileReport(u"var o = new Foo(o.f());"), "Error: E201 \"\"(1): o is undefined variable\n");
    EXPECT_EQ(compileBody(u"var o = 1; function g() { var o = o + 1; }"),
              (Lines{"PUSHI 8", "CAST 6", "STOREG 1 a=2 mode=2  ; g", "PUSHI 1", "STOREG 2 a=1 mode=1  ; o",
                     "JUMP 16", "ENTRY 0  ; \"g\"", "FRAME 0", "LOADG 2 a=1 mode=1  ; o", "PUSHI 1", "ADD 0",
                     "STOREL 0 a=1 mode=1  ; o", "PUSHI 1", "RET 1"}));
}

TEST(CodeGenerator, CallsAndReferences) {
    EXPECT_EQ(compileBody(u"var x = 1; x++; ++x;"),
              (Lines{"PUSHI 1", "STOREG 1 a=1 mode=1  ; x", "LOADG 1 a=1 mode=1  ; x",
                     "INC 1 a=1 mode=45  ; x", "POP 0", "INC 1 a=1 mode=45  ; x",
                     "LOADG 1 a=1 mode=1  ; x", "POP 0"}));
    // Arguments and locals, a function value held in a variable.
    EXPECT_EQ(compileBody(u"function f(a) { var l = a; l--; var h = f; h(l); }"),
              (Lines{"PUSHI 6", "CAST 6", "STOREG 1 a=1 mode=1  ; f", "JUMP 21", "ENTRY 0  ; \"f\"",
                     "FRAME 0", "LOADA 0 a=2 mode=2  ; a", "STOREL 0 a=3 mode=3  ; l",
                     "LOADL 0 a=3 mode=3  ; l", "DEC 0 a=3 mode=44  ; l", "POP 0",
                     "LOADG 1 a=1 mode=1  ; f", "STOREL 1 a=4 mode=4  ; h", "LOADL 0 a=3 mode=3  ; l",
                     "PUSHI 1", "CALL 1 a=2 mode=2", "POP 0", "PUSHI 2", "RET 2"}));
    EXPECT_EQ(compileBody(u"var a = [1, 2], t = typeof a, c = a ? 1 : 2;"),
              (Lines{"PUSHI 1", "PUSHI 2", "PUSHARY 2", "STOREG 1 a=1 mode=1  ; a",
                     "LOADG 1 a=1 mode=1  ; a", "TYPEOF 0", "STOREG 2 a=2 mode=2  ; t",
                     "LOADG 1 a=1 mode=1  ; a", "BEQ0 13", "PUSHI 1", "JUMP 14", "PUSHI 2",
                     "STOREG 3 a=3 mode=3  ; c"}));
    EXPECT_EQ(compileReport(u"function f(a, b) {} f(1, 2, 3);"),
              "Error: E209 \"\"(1): f wrong number of arguments\n");
}

TEST(CodeGenerator, FailedCompilesLeaveNothingBehind) {
    Compiler compiler;
    for (const std::u16string text : {u"var a = 1; a = (;", u"var a = missing;", u"var ok = 1;"}) {
        try {
            compiler.compile(text);
        } catch (const CompileException&) {
        }
        EXPECT_EQ(compiler.liveNodeCount(), 0);
    }
    EXPECT_TRUE(compiler.getErrors().empty());
    EXPECT_EQ(compiler.getOutput().count(), 5);
}

TEST(CodeGenerator, CompilersOnTwoThreadsDoNotMeet) {
    // The registries are filled before the threads start and only read while they run.
    FakeRegistry registry;
    const std::u16string scripts[2] = {
        u"function f(a, b = 2) { var s = 0; while (a < b) { var k = a; s += k; a++; } return s; }\n"
        u"var x = f(1);\nfor (var i = 0; i < 10; i++) { if (i == 5) break; x = x * 2 + \"t\"; }",
        u"class K { ; }\nvar list = [1, 2.5, \"three\"], n = list[1] + \"x\".length();\n"
        u"function g(p) { return p ? -p : !p; }\nvar y = g(n) << 2 | 1;",
    };
    std::string expected[2];
    for (int i = 0; i < 2; ++i) {
        Compiler compiler;
        compiler.compile(scripts[i]);
        expected[i] = formatListing(compiler);
    }
    int mismatches[2] = {0, 0};
    auto work = [&](int which) {
        Compiler compiler;
        for (int round = 0; round < 200; ++round) {
            compiler.compile(scripts[which]);
            if (formatListing(compiler) != expected[which]) ++mismatches[which];
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

TEST(CodeGenerator, StringTableKeepsFirstPlacesAsItGrows) {
    // Far more distinct texts than the room made for the source, each used again in reverse
    // order: every text keeps the place of its first use, before and after the table grew, and
    // a smaller script compiled next starts from an empty table.
    std::u16string text = u"var t;\n";
    for (int i = 0; i < 600; ++i) text += u"t = \"s" + toWide(std::to_string(i)) + u"\";";
    for (int i = 599; i >= 0; --i) text += u"t = \"s" + toWide(std::to_string(i)) + u"\";";
    const std::u16string large = text;
    const std::u16string small = u"var t; t = \"s7\"; t = \"x\"; t = \"s7\";";
    Compiler compiler;
    for (const std::u16string* script : {&large, &small, &large}) {
        compiler.compile(*script);
        const CodeGenerator& output = compiler.getOutput();
        std::vector<std::u16string> expected;
        std::vector<int> pushed;
        if (script == &small) {
            expected = {u"s7", u"x"};
            pushed = {0, 1, 0};
        } else {
            for (int i = 0; i < 600; ++i) expected.push_back(u"s" + toWide(std::to_string(i)));
            for (int i = 0; i < 1200; ++i) pushed.push_back(i < 600 ? i : 1199 - i);
        }
        EXPECT_EQ(output.strings, expected);
        std::vector<int> pushes;
        for (const INSTR& instr : output.code)
            if (instr.opcode == OP_PUSHS) pushes.push_back(instr.b);
        EXPECT_EQ(pushes, pushed);
    }
}
