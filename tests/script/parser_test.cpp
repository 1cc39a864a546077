/*
 * Parses short texts and checks the shape of the resulting trees, which texts the grammar refuses,
 * and how deep nesting may go. Parsed runs only the parsing step and hands out top-level trees,
 * while the depth tests go through compileReport, where an empty string means success. The last
 * tests work on lists, symbols and copies directly, with a NodeArena of their own to count nodes.
 */
#include <gtest/gtest.h>

#include "script/compiler.h"
#include "script_test_support.h"

namespace {

// Parses one text and keeps the compiler for looking at its trees.
struct Parsed {
    // The trees belong to this compiler's parse, so use pointers from top() only while the Parsed
    // object lives.
    Compiler compiler;
    explicit Parsed(const std::u16string& text) {
        compiler.setSource(text, u"");
        compiler.parse();
    }
    AST* top(size_t i) { return compiler.getTopLevel().at(i); }
};

// Answers "?" for a null node or one without a symbol, so a wrong tree gives a readable mismatch
// instead of a null dereference.
std::string nameOf(const AST* node) { return node && node->symbol ? node->symbol->name : "?"; }

}  // namespace

TEST(Parser, DeclarationTree) {
    FakeRegistry registry;
    Parsed parsed(u"var a, b : Foo = new Foo(), c;");
    ASSERT_EQ(parsed.compiler.getTopLevel().size(), 1u);
    AST* var = parsed.top(0);
    ASSERT_EQ(var->type, NODE_VAR);
    ASSERT_EQ(listLength(var->left), 3);
    // A declarator keeps name and type in its left NAME_TYPE node and the initializer on its
    // right; c has none, so its right is null.
    const AST* b = listNth(var->left, 1);
    EXPECT_EQ(b->type, NODE_DECLARATOR);
    EXPECT_EQ(b->left->type, NODE_NAME_TYPE);
    EXPECT_EQ(nameOf(b->left->left), "b");
    EXPECT_EQ(nameOf(b->left->right), "Foo");
    EXPECT_EQ(b->right->type, NODE_NEW);
    EXPECT_EQ(listNth(var->left, 2)->right, nullptr);
}

TEST(Parser, MethodCallAndCompoundAssignmentTrees) {
    Parsed parsed(u"a.b.c(1, 2); x += 1;");
    AST* call = parsed.top(0);
    ASSERT_EQ(call->type, NODE_METHOD_CALL);
    // The chain holds its first name on the left and the others as a list on the right. The method
    // name c is simply the last of that list, and the arguments hang on the call node.
    const AST* chain = call->left;
    ASSERT_EQ(chain->type, NODE_REF);
    EXPECT_EQ(nameOf(chain->left), "a");
    EXPECT_EQ(nameOf(listNth(chain->right, 0)), "b");
    EXPECT_EQ(nameOf(listNth(chain->right, 1)), "c");
    EXPECT_EQ(listLength(chain->right), 2);
    EXPECT_EQ(listNth(call->right, 0)->value, 1);
    EXPECT_EQ(listNth(call->right, 1)->value, 2);

    AST* assign = parsed.top(1);
    ASSERT_EQ(assign->type, NODE_ASSIGN);
    EXPECT_EQ(assign->left->type, NODE_REF);
    ASSERT_EQ(assign->right->type, NODE_ADD);
    // x += 1 is built as x = x + 1. The second x is a copy with its own nodes, so no node has two
    // parents, but both name nodes share one symbol.
    const AST* copy = assign->right->left;
    EXPECT_EQ(copy->type, NODE_REF);
    EXPECT_NE(copy, assign->left);
    EXPECT_EQ(copy->left->symbol, assign->left->left->symbol);
    EXPECT_NE(copy->left, assign->left->left);
}

TEST(Parser, GrammarAcceptsAndRefuses) {
    const std::u16string accepted[] = {
        u"",
        u"x = { a: 1, b: 2 };",
        u"{}",
        u"{ a: 1 };",
        u"function f() : void {}",
        u"for (var i = 0; i < 3; i++) x;",
        u"for (;;) ;",
        u"if (a) if (b) x; else y;",
        u"class K { function m() {} }",
        u"\"abc\".length();",
    };
    for (const std::u16string& text : accepted) {
        Compiler compiler;
        compiler.setSource(text, u"");
        EXPECT_NO_THROW(compiler.parse()) << std::string(text.begin(), text.end());
    }
    // Several refusals differ little from accepted texts: { a: 1 } lacks the semicolon, and {}
    // stands as a statement but not as a value.
    const std::u16string refused[] = {
        u"x = [];", u"x = {};", u"{ a: 1 }", u"f()();", u"f().g();",
        u"switch (x) { case -1: y(); }", u"switch (x) { case 1: case 2: x(); }", u"switch (x) { }",
        u"function f() : int {}", u"try { }", u"x = this;", u"do x; while (1);", u"delete x;",
        u"x instanceof y;", u"import x;", u"IDENT;", u"class A { }", u"1 = 2;", u"(a) = 1;",
    };
    for (const std::u16string& text : refused) {
        Compiler compiler;
        compiler.setSource(text, u"");
        try {
            compiler.parse();
            ADD_FAILURE() << "parsed: " << std::string(text.begin(), text.end());
        } catch (const CompileException& e) {
            EXPECT_EQ(e.reportUtf8(), "Error: E101 \"\"(1): syntax error\n");
        }
        // After a refusal neither nodes nor half-built top-level entries may remain.
        EXPECT_EQ(compiler.liveNodeCount(), 0);
        EXPECT_TRUE(compiler.getTopLevel().empty());
    }
}

TEST(Parser, DanglingElseBelongsToTheNearestIf) {
    Parsed parsed(u"if (a) if (b) x; else y;");
    const AST* outer = parsed.top(0);
    // listNth throws past the end of a list, so null here means that the else cell exists and is
    // empty.
    EXPECT_EQ(listNth(outer->right, 1), nullptr);
    const AST* inner = listNth(outer->right, 0);
    ASSERT_EQ(inner->type, NODE_IF);
    EXPECT_NE(listNth(inner->right, 1), nullptr);
}

TEST(Parser, DepthLimits) {
    // Deep nesting of any kind gives one report and leaks nothing; long chains are fine.
    std::u16string parens(20000, u'(');
    EXPECT_EQ(compileReport(u"x = " + parens + u"1"), "Error: E101 \"\"(1): memory exhausted\n");
    std::u16string sum = u"var a = 1; a";
    // No brackets are needed to reach this limit: each further term makes the tree one level
    // deeper. The report differs from the one for open brackets, which stops the parser itself.
    for (int i = 0; i < 2000; ++i) sum += u"+a";
    EXPECT_EQ(compileReport(sum + u";"), "Error: E101 \"\"(1): expression is nested too deeply\n");
    std::u16string negations = u"var a = ";
    // The space matters, because two adjacent minus signs would lex as the single token --.
    for (int i = 0; i < 3000; ++i) negations += u"- ";
    EXPECT_EQ(compileReport(negations + u"1;"), "Error: E101 \"\"(1): expression is nested too deeply\n");

    // List elements and statements add length, not depth, so 100001 elements must still compile.
    std::u16string list = u"var a = [1";
    for (int i = 0; i < 100000; ++i) list += u",1";
    EXPECT_EQ(compileReport(list + u"];"), "");
    std::u16string statements = u"var a = 1;";
    for (int i = 0; i < 20000; ++i) statements += u"a = a + 1;";
    EXPECT_EQ(compileReport(statements), "");
}

TEST(SyntaxTree, ListAccessAndSymbols) {
    NodeArena arena;
    // Two null pointers start a new list. The returned head is a cell, and the item made here
    // hangs on its left.
    AST* list = appendToList(arena, ListBuild{nullptr, nullptr}, arena.make()).head;
    list->left->type = NODE_INT;
    EXPECT_EQ(listNth(list, 0)->type, NODE_INT);
    try {
        listNth(list, 1);
        ADD_FAILURE();
    } catch (const CompileException& e) {
        EXPECT_EQ(e.reportUtf8(), "bad access to list\n");
    }
    AST* literal = arena.make();
    literal->type = NODE_STRING;
    try {
        SymbolTable::getAt(literal);
        ADD_FAILURE();
    } catch (const CompileException& e) {
        EXPECT_EQ(e.reportUtf8(), "Exception: SymbolTable::getAt(): 303 AST is not Symbol");
    }
    // Null in gives null out; only a node of the wrong type throws.
    EXPECT_EQ(SymbolTable::getAt(nullptr), nullptr);
}

TEST(SyntaxTree, CopyIsDeepAndCounted) {
    Parsed parsed(u"a.b[i] = 1;");
    const AST* target = parsed.top(0)->left;
    const int64_t before = parsed.compiler.liveNodeCount();
    // A separate arena receives the copy, so its nodes can be counted apart from those of the
    // parsed tree.
    NodeArena arena;
    const AST* copy = copyAST(arena, target);
    // REF a, cell, b, cell, INDEX, and the index expression REF i.
    EXPECT_EQ(arena.liveCount(), 8);
    EXPECT_EQ(parsed.compiler.liveNodeCount(), before);
    EXPECT_NE(copy->right, target->right);
    // copy->right is the cell holding b; the next cell holds the INDEX on its left.
    EXPECT_EQ(copy->right->right->left->type, NODE_INDEX);
    EXPECT_NE(copy->right->right->left, target->right->right->left);
}
