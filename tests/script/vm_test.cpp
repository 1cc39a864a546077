// The machine run through compiled scripts: operator rules, conversions, run-time errors, the
// collector and the stack.
#include <gmock/gmock.h>

#include "script/compiler.h"
#include "script/script_containers.h"
#include "vm_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

TEST_F(ScriptTest, OperatorRulesAndTextForms) {
    ASSERT_TRUE(run(uR"(
        trace("3" + 4); trace(4 + "3"); trace(true + 1); trace(7 / 2); trace(7.0 / 2); trace(2 - 1);
        trace("abc" < "abd"); trace("10" < 9); trace(9 < "10"); trace(2.0);
        var u = new Array(1); trace(u[0]); u[0] += 2; trace(u[0]);
        function f() { return 1; } trace(f);
        trace(typeof 1); trace(typeof 1.0); trace(typeof new Object()); trace(typeof new Date());
        var c: int = -2.7; trace(c);
        var s = "  12abc"; trace(s * 1); var t = "abc"; trace(t * 1);
        trace(7 % 3); trace(-7 % 3); trace(6 & 3); trace(6 | 3); trace(6 ^ 3); trace(-8 >> 1);
        trace(!0); trace(!"0"); trace("" == 0); trace("a" == "a"); trace(1 == 1.0);
    )"));
    EXPECT_THAT(traces(),
                ElementsAreArray({"34", "7", "true", "3", "3.5000000000000000", "1.0000000000000000", "true", "false",
                                  "true", "2.0000000000000000", "0", "2", "function", "int", "number", "table",
                                  "object", "-2", "12.0000000000000000", "0.0000000000000000", "1", "-1", "2", "7",
                                  "5", "-4", "true", "true", "true", "true", "true"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScriptTest, ConversionsAreDefinedAtTheEdges) {
    ASSERT_TRUE(run(uR"(
        var nan = 0.0 / 0; trace(nan); var i: int = nan; trace(i);
        var inf = 1.0 / 0; trace(inf); trace(-inf); var j: int = inf; trace(j); var k: int = -inf; trace(k);
        var big: int = 3000000000.0; trace(big); var small: int = -3000000000.0; trace(small);
        trace(2147483647 + 1); trace(1 << 31); var huge = Math.pow(10, 300); trace(Math.round(huge)); trace(Math.floor(-huge));
        var m: int = -2147483647 - 1; var minus: int = -1; trace(m / minus); trace(m % minus);
        var x = 2147483647; x++; trace(x);
    )"));
    EXPECT_THAT(traces(), ElementsAreArray({"nan", "0", "inf", "-inf", "2147483647", "-2147483648", "2147483647",
                                            "-2147483648", "-2147483648", "-2147483648", "2147483647", "-2147483648",
                                            "-2147483648", "0", "-2147483648"}));
}

TEST_F(ScriptTest, ShortcutsOfCommonSequencesKeepTheOperatorRules) {
    // Counting loops, compare-and-branch, in-place additions and array reads take shortcuts in
    // the machine; with Numbers, Strings, NaN, arguments and element markers they must give
    // what the plain instructions give.
    ASSERT_TRUE(run(uR"(
        function f(n) { n = n + 2; if (n < 5) return f(n); return n; }
        function h(n) { if (n < 1) return 0; return n + h(n - 1); }
        function cat(s) { return s + 1; }
        function main() {
            var x = 0.5; while (x < 3) { x = x + 1; } trace(x);
            var s = "a"; var i = 0; while (i < 3) { s = s + 1; i = i + 1; } trace(s);
            var nan = 0.0 / 0; if (nan < 1) trace("lt"); if (nan != 1) trace("ne"); if (nan == 1) trace("eq");
            var big = 2147483647; big = big + 1; trace(big);
            var y = 4; trace(y - 1.5); trace(y * 2);
            var a = [5, 6]; i = 1; trace(a[i]); trace(a[1.0]); a[1] = a[1] + 1; trace(a[1]);
            trace(f(0)); trace(f(0.5));
            var g = f; trace(g(1)); trace(h(4)); trace(cat("a"));
            return 0;
        }
        main();
        var top = 0; while (top < 4) { top = top + 1; } trace(top);
    )"));
    EXPECT_THAT(traces(), ElementsAreArray({"3.5000000000000000", "a111", "ne", "-2147483648", "2.5000000000000000",
                                            "8.0000000000000000", "6", "6", "7", "6",
                                            "6.5000000000000000", "5", "10", "a1", "4"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScriptTest, ShortcutsGiveWhatTheStepCountedRunGives) {
    // A run with a step budget executes every instruction on its own; the unbounded run takes
    // the fused shortcuts. Both must trace and report the same, with every relation on locals
    // and arguments of each type, returns of variables, element reads out of range and on
    // non-arrays, and the Array methods with odd receivers and argument counts.
    const char16_t* const scripts[] = {
        uR"(function f(n, s) {
                var x = n; var k = 0;
                if (x < 2) k = k + 1; if (x <= 2) k = k + 2; if (x == 2) k = k + 4;
                if (x != 2) k = k + 8; if (x >= 2) k = k + 16; if (x > 2) k = k + 32;
                if (n < 2) k = k + 64; if (n <= 2) k = k + 128; if (n == 2) k = k + 256;
                if (n != 2) k = k + 512; if (n >= 2) k = k + 1024; if (n > 2) k = k + 2048;
                trace(k); trace(n + 1); trace(n - 1); trace(x + 1); trace(x - 1);
                x = x + 1; trace(x); return s; }
            function g(a) { var b = a; return b; }
            function main() {
                trace(f(1, "r")); trace(f(2, 1.5)); trace(f(2.5, null)); trace(f("2", 0)); trace(f(0.0 / 0, 1));
                trace(f(true, 1)); trace(g(7)); trace(g("t")); trace(g([1, 2]));
            }
            main();
            var top = 1; if (top < 2) trace("top"); trace(top + 1); top = top + 1; trace(top);)",
        uR"(function main() {
                var a = [10, "b", 2.5]; var i = 0; var sum = "";
                while (i < 3) { sum = sum + a[i]; i = i + 1; }
                trace(sum); i = 1.0; trace(a[i]);
                var o = new Object(); o.p = 4; i = 0; trace(o[i]); var n = 5; trace(n[i]);
                var e = new Array(); trace(e.pop()); trace(e.length()); trace(e.push(3)); trace(e.push(e));
                trace(e.push()); trace(e.push(1, 2)); trace(e.length(7)); trace(e.pop(1)); trace(e.length());
                var t = "abc"; trace(t.length());
                var w = e.pop(); trace(w.length()); trace(e.pop()); trace(e.pop()); trace(e.length());
            }
            main();)",
        u"function main() { var a = [1]; var i = 0; trace(a[i]); i = 1; trace(a[i]); } main(); trace(1);",
        u"function main() { var a = [1]; var i = -1; trace(a[i]); } main(); trace(1);",
    };
    for (const char16_t* script : scripts) {
        SCOPED_TRACE(toMultiByte(script));
        const bool finished = run(script);
        const std::vector<std::string> fused = traces();
        const std::vector<std::string> fusedMessages = messages();
        Interpreter vm;
        vm.setIncludeGlobalScript(false);
        vm.compileScript(script);
        bool steppedFinished = true;
        try {
            while (vm.runSteps(1000) != Interpreter::kFinished) {
            }
        } catch (const ScriptAbort&) {
            steppedFinished = false;
        }
        EXPECT_EQ(steppedFinished, finished);
        EXPECT_EQ(traces(), fused);
        EXPECT_EQ(messages(), fusedMessages);
        EXPECT_FALSE(fused.empty() && fusedMessages.empty());
    }
}

TEST_F(ScriptTest, ArrayStorageGrowsInsertsAndErases) {
    ASSERT_TRUE(run(uR"(
        var a = new Array(); var i = 0;
        while (i < 1000) { a.push("s" + i); i++; }
        trace(a.length()); trace(a[999]);
        var b = [1, 2, 3]; var removed = b.splice(1, 1, "x", "y"); trace(b.toString()); trace(removed.toString());
        var c = b.concat(b, [9]); trace(c.toString());
        while (a.length() > 1) a.pop(); trace(a.toString());
        var d = new Array(2); d.push(b); trace(d.length()); trace(typeof d[0]);
    )"));
    EXPECT_THAT(traces(), ElementsAreArray({"1000", "s999", "1, x, y, 3", "2", "1, x, y, 3, 1, x, y, 3, 9", "s0", "3",
                                            "int"}));
}

TEST(ScriptValues, NumberTextWithoutTheCLocale) {
    EXPECT_EQ(formatScriptNumber(1.5), u"1.5000000000000000");
    EXPECT_EQ(formatScriptNumber(1e300).size(), 64u);
    EXPECT_EQ(parseScriptNumber(u"  -1.5e2x"), -150.0);
    EXPECT_EQ(parseScriptNumber(u".5"), 0.5);
    EXPECT_EQ(parseScriptNumber(u"0x10"), 0.0);
    EXPECT_EQ(parseScriptNumber(u"inf"), 0.0);
    EXPECT_EQ(parseScriptNumber(u"1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(sizeof(OperandData), 16u);
    // No script value starts undefined, but the type keeps its text and name.
    EXPECT_EQ(OperandData::marker(VM_UNDEF, 0).toString(), u"undefined");
}

TEST_F(ScriptTest, RuntimeErrorsReportAndGoOn) {
    struct Case {
        const char16_t* script;
        std::vector<std::string> trace;
        const char* message;
    };
    const Case cases[] = {
        {u"var z = 1 / 0; trace(z); trace(5 % 0);", {"0", "0"}, "Exception: division by zero"},
        {u"var f = 5; f(); trace(\"after\");", {"after"}, "f is not a function"},
        {u"var a = [1]; a.push(a); trace(a.toString());", {"1, ..."}, nullptr},
        {u"var o = new Object(); o.self = o; trace(o);", {"self = ...\r\n"}, nullptr},
        {u"Math.acos(2); trace(\"on\");", {"on"}, "The range of x must be [-1, 1]."},
        {u"\"abc\".indexOf(\"a\", 1, 2);", {}, "String.indexOf is passed invalidate args"},
        {u"_ret = 5; var r = MB(); trace(r);", {"5"}, nullptr},
        {u"var g = 5; trace(g[0]); var h = g[1] + 1; trace(h);", {"5", "6"}, nullptr},
        {u"class A { ; } var b = new A(1); trace(b); trace(\"ok\");", {"0", "ok"}, nullptr},
        {u"function h() { trace(\"in\"); exit(); trace(\"no\"); } h(); trace(\"no\");", {"in"}, nullptr},
        // A function held in a table property is called as a method with the call's arguments.
        {u"var t = new Object(); function f(p) { return p + 1; } t.g = f; trace(t.g(4)); trace(t.g(1) + 2);",
         {"5", "4"}, nullptr},
        {u"function r(n) { if (n == 0) return 0; return r(n - 1) + 1; } trace(r(3000));", {"3000"}, nullptr},
        {u"var o = new Object(); trace(o.m); o.m = 2; o.n = 1; trace(o);", {"0", "m = 2\r\nn = 1\r\n"}, nullptr},
        // An object's toString: its properties in name order; it takes no argument.
        {u"var o = new Object(); o.y = 2; o.x = \"a\"; trace(\"[\" + o.toString() + \"]\"); o.toString(1);",
         {"[x = a\r\ny = 2\r\n]"}, "Object.toString is passed invalidate args"},
        // The Locale statics take no argument.
        {u"var d = Locale.getDefault(5); trace(\"on\");", {"on"}, "Locale.getDefault is passed invalidate args"},
        {u"var v = _getArgs(\"x\"); trace(\"on\");", {"on"}, "GlobalFunctionCallException: _getArgs()"},
        {u"var a = [1, 2, 3]; a.splice(); trace(a.length());", {"3"}, "Not enough arguments."},
        // Natives that grow a text stop at the longest String (2^24 code units).
        {u"var s = \"x\"; var i = 0; while (i < 21) { s = s + s; i++; } "
         u"var t = s.replaceAll(\"^x*\", \"$&$&$&$&$&$&$&$&$&\"); trace(typeof t); "
         u"var a = [s, s, s, s, s, s, s, s, s]; var j = a.join(\"\"); trace(typeof j);",
         {"int", "int"}, "string is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.script));
        EXPECT_TRUE(run(c.script));
        EXPECT_EQ(traces(), c.trace);
        const auto boxes = messages();
        if (c.message) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_THAT(boxes[0], HasSubstr(c.message));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(ScriptTest, FailuresThatEndTheScript) {
    EXPECT_FALSE(run(u"var x = [1, 2, 3]; trace(\"a\"); var y = x[5]; trace(\"b\");"));
    EXPECT_THAT(traces(), ElementsAre("a"));
    auto boxes = messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], HasSubstr("Exception: symbol name: x\r\n"));

    // A text doubled without end stops at the longest String and ends its script.
    EXPECT_FALSE(run(u"var s = \"ab\"; while (true) { s = s + s; trace(s.length()); }"));
    EXPECT_EQ(traces().back(), "16777216");
    boxes = messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Exception: string is too long");

    Interpreter vm;
    EXPECT_FALSE(run(vm, u"function down(n) { return down(n + 1); } down(0);"));
    boxes = messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Exception: stack overflow");
    // The interpreter is usable again after a reset.
    vm.build();
    EXPECT_EQ(vm.getStackTop(), -1);

    // Objects kept without end reach the heap cap and end the script, not the process.
    Interpreter capped;
    capped.setObjectLimit(5000);
    EXPECT_FALSE(run(capped, u"var list = new Array(0); while (true) { var x = new Array(0); list.push(x); }"));
    boxes = messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Exception: out of memory");
    EXPECT_LE(capped.getObjectCount(), 5002u);
    // Garbage never counts against the cap.
    EXPECT_TRUE(run(capped, u"var i = 0; while (i < 20000) { var g = [i]; i++; }"));
}

TEST_F(ScriptTest, StoresThroughAKeyTheValueCannotTakeEndTheScript) {
    // Reading a member of a value that has none, or an element of a value that is no Array,
    // reads the value itself; a store, ++, -- or compound assignment the same way would
    // overwrite the variable that holds the value, so it ends the script and names the variable.
    struct Case {
        const char16_t* script;
        const char* read;  // the type of what the read before the store gave
        const char* message;
    };
    const Case cases[] = {
        {u"var d = new Dictionary(); trace(typeof d.x); d.x = 3;", "object",
         "Exception: symbol name: d\r\ncannot store d.x: d holds a value of class Dictionary, and only an Object "
         "takes members"},
        {u"var t = new Date(); trace(typeof t.year); t.year++;", "object", "symbol name: t\r\ncannot store t.year:"},
        {u"var s = \"abc\"; trace(typeof s.q); s.q += 1;", "string", "s holds a value of class String"},
        {u"var a = [1]; trace(typeof a.m); a.m = 4;", "array", "cannot store a.m: a holds a value of class Array"},
        {u"var n = 5; trace(typeof n[0]); n[0] = 7;", "int",
         "symbol name: n\r\ncannot store n[0]: n holds a value of class int, and only an Array takes elements"},
        {u"var o = new Object(); trace(typeof o[0]); o[0]--;", "table",
         "cannot store o[0]: o holds a value of class Object"},
        {u"var o = new Object(); o.l = [1, \"s\"]; trace(typeof o.l[1].k); o.l[1].k = 1;", "string",
         "symbol name: o\r\ncannot store o.l[1].k: o.l[1] holds a value of class String"},
        {u"var o = new Object(); trace(typeof o.a.b); o.a.b++;", "int",
         "cannot store o.a.b: o.a holds a value of class int"},
        {u"function f(p) { trace(typeof p.x); p.x = 1; } f(new Dictionary());", "object",
         "symbol name: p\r\ncannot store p.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.script));
        EXPECT_FALSE(run(c.script));
        EXPECT_THAT(traces(), ElementsAre(c.read));
        const auto boxes = messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0], HasSubstr(c.message));
    }
    // Members of an Object and elements of an Array still take stores.
    ASSERT_TRUE(run(u"var o = new Object(); o.a = [1, 2]; o.a[1] += 5; o.b = new Object(); o.b.c = 3; o.b.c++; "
                    u"trace(o.a[1]); trace(o.b.c);"));
    EXPECT_THAT(traces(), ElementsAre("7", "4"));
}

TEST_F(ScriptTest, ParametersACallDidNotPassAreZero) {
    // A direct call passes every parameter; a call through a variable or from the host may pass
    // fewer, and the missing ones must not be the frame's count, return address or saved mark.
    struct Case {
        const char16_t* script;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {u"function f(a, b) { b = 999; return 1; } var g = f; trace(g()); trace(\"after\");", {"1", "after"}},
        {u"function f(a, b) { trace(b); return a; } var g = f; trace(g()); trace(\"after\");", {"0", "0", "after"}},
        {u"function f(a, b, c) { c--; b = c; return a + b; } var g = f; trace(g(1)); trace(\"after\");",
         {"0", "after"}},
        {u"function f(a, b) { var l = 7; b++; return a + b + l; } "
         u"function m() { var g = f; var x = 0; while (x < 3) { trace(g(x)); x++; } return 0; } m(); trace(\"after\");",
         {"8", "9", "10", "after"}},
        {u"function f(a) { return a; } var g = f; trace(g(1, 2, 3)); trace(\"after\");", {"1", "after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.script));
        EXPECT_TRUE(run(c.script));
        EXPECT_EQ(traces(), c.trace);
        // The step-counted run takes no shortcuts through calls.
        Interpreter stepped;
        stepped.setIncludeGlobalScript(false);
        stepped.compileScript(c.script);
        while (stepped.runSteps(1000) != Interpreter::kFinished) {
        }
        EXPECT_EQ(traces(), c.trace);
        EXPECT_TRUE(messages().empty());
    }
    Interpreter vm;
    ASSERT_TRUE(run(vm, u"function h(a, b) { b = 5; trace(a); trace(b); return a + b; }"));
    const int32_t top = vm.getStackTop();
    const OperandData one[] = {OperandData(7)};
    ASSERT_TRUE(vm.callFunction(u"h", one, false));
    EXPECT_THAT(traces(), ElementsAre("7", "5"));
    EXPECT_EQ(vm.getReturnValue().toInt(), 12);
    EXPECT_EQ(vm.getStackTop(), top + 1);
}

TEST_F(ScriptTest, CollectorKeepsWhatIsReachable) {
    Interpreter vm;
    // (a) an Array held only by a Dictionary, (b) a table that holds itself, (c) a large
    // structure that becomes garbage; a thousand garbage arrays force collections.
    ASSERT_TRUE(run(vm, uR"(
        var d = new Dictionary(); d.set("k", [1, 2, 3]);
        var o = new Object(); o.self = o; o.list = [4];
        var big = new Array(); var i = 0;
        while (i < 3000) { big.push([i]); i++; }
        big = 0;
        i = 0;
        while (i < 3000) { var g = [i]; i++; }
        var k = d.get("k"); trace(k.toString()); var l = o.list; trace(l.toString());
    )"));
    EXPECT_THAT(traces(), ElementsAre("1, 2, 3", "4"));
    EXPECT_LE(vm.getObjectCount(), vm.getCollectThreshold());
    vm.collectGarbage();
    EXPECT_LT(vm.getObjectCount(), 100u);
}

TEST_F(ScriptTest, CollectorKeepsHostArgumentsAndPinnedValues) {
    Interpreter vm;
    ASSERT_TRUE(run(vm, u"_ret = [[7]];"));
    OperandData outer = vm.getReturnValue();
    OperandData inner = outer.getArray()->elements[0];
    vm.args().push_back(outer);
    vm.pin(inner);
    vm.setReturnValue(OperandData(0));
    // Stale stack slots count as roots too, so clear them to see only args and pins at work.
    for (int i = 0; i < 16; ++i) vm.push(OperandData(0));
    vm.collectGarbage();
    EXPECT_EQ(vm.getObjectCount(), 2u);
    EXPECT_EQ(inner.getArray()->elements[0].toInt(), 7);
}

TEST_F(ScriptTest, SoakLoopKeepsTheStackAndObjectsBounded) {
    const auto loop = [](int n) {
        return u"var i = 0; while (true) { var k = [i, \"x\" + i]; var d = new Dictionary(); d.set(\"k\", k); i++; "
               u"if (i >= " + toWide(std::to_string(n)) + u") break; }";
    };
    Interpreter once;
    ASSERT_TRUE(run(once, loop(1)));
    Interpreter many;
    ASSERT_TRUE(run(many, loop(100000)));
    EXPECT_EQ(many.getStackTop(), once.getStackTop());
    EXPECT_LT(many.getStackCapacity(), 2048u);
    EXPECT_LE(many.getObjectCount(), many.getCollectThreshold());
}

TEST_F(ScriptTest, GotoSeesOnlyLoopLabelsAndCallsOnlyFunctions) {
    // A function named like the loop's generated labels neither captures the loop's jumps nor
    // is shadowed by them for calls by name.
    const std::u16string loop = u"var n = 0; while (n < 3) { n++; if (n == 1) continue; } trace(n);";
    Interpreter probe;
    probe.setIncludeGlobalScript(false);
    probe.compileScript(loop);
    std::u16string label;
    for (const INSTR& in : probe.getCompiler().getOutput().code)
        if (in.opcode == OP_LABEL && label.empty()) label = probe.getCompiler().getOutput().strings[size_t(in.b)];
    ASSERT_FALSE(label.empty());
    const std::u16string script = loop + u" function " + label + u"() { trace(\"fn\"); return 9; }";
    Interpreter vm;
    ASSERT_TRUE(run(vm, script));
    EXPECT_THAT(traces(), ElementsAre("3"));
    EXPECT_TRUE(vm.callFunction(label, {}, false));
    EXPECT_EQ(vm.getReturnValue().toInt(), 9);
    EXPECT_THAT(traces(), ElementsAre("fn"));
}
