/*
 * Checks the class and function registries, the default operations of ClassInterface and the
 * reserved word lookup. The registry tests first build a FakeRegistry, whose constructor clears
 * the shared registries and fills them with five classes and the native g, and whose destructor
 * clears them again. The other tests register nothing.
 */
#include <gtest/gtest.h>

#include "script/reserved_words.h"
#include "script_test_support.h"

TEST(ClassRegistry, ReplaceInPlaceAndLookups) {
    FakeRegistry registry;
    FakeClass other("C", {{"z", true}});
    registerScriptClass(&other);
    const auto& classes = getScriptClasses();
    // The second "C" takes over the slot of the first, so the count stays at five and index 1
    // holds the new class.
    ASSERT_EQ(classes.size(), 5u);
    EXPECT_EQ(classes[1], &other);
    EXPECT_EQ(findScriptClass("C"), &other);
    EXPECT_EQ(findScriptClass("System"), &registry.system);
    EXPECT_EQ(findScriptClassIndex("System"), 0);
    EXPECT_EQ(findScriptClass("c"), nullptr);
    EXPECT_EQ(findScriptClassIndex("Missing"), -1);
    // Method checks reach the new class.
    EXPECT_EQ(compileReport(u"C.z();"), "");
    EXPECT_NE(compileReport(u"C.m();"), "");
}

TEST(ClassRegistry, GlobalFunctionsSorted) {
    FakeRegistry registry;
    registerGlobalFunction(fakeNative, "zeta");
    registerGlobalFunction(fakeNative, "alpha");
    // The g comes from FakeRegistry; zeta went in before alpha, so the order is by name.
    EXPECT_EQ(getGlobalFunctionNames(), (std::vector<std::string>{"alpha", "g", "zeta"}));
    EXPECT_EQ(findGlobalFunction("alpha"), &fakeNative);
    EXPECT_EQ(findGlobalFunction("beta"), nullptr);
}

TEST(ClassRegistry, DefaultClassOperations) {
    FakeClass plain("Plain", {});
    EXPECT_EQ(plain.toString(), u"Plain");
    EXPECT_EQ(plain.toString(nullptr), u"Plain");
    int a = 1, b = 1;
    EXPECT_TRUE(plain.equals(&a, &a));
    EXPECT_FALSE(plain.equals(&a, &b));
    struct Always : ClassInterface::Comparator {
        bool compare(const void*, const void*) const override { return true; }
    } always;
    plain.setComparator(&always);
    EXPECT_TRUE(plain.equals(&a, &b));
    // Always accepts any pair, so false here means null is rejected whatever the comparator says.
    EXPECT_FALSE(plain.equals(&a, nullptr));
    EXPECT_TRUE(plain.isKindOf(&plain));
}

TEST(ReservedWords, TableAndLookup) {
    const std::vector<std::string> words = getReservedWords();
    ASSERT_EQ(words.size(), 40u);
    EXPECT_EQ(words.front(), "break");
    EXPECT_EQ(words.back(), "import");
    EXPECT_EQ(lookupReservedWord(std::string_view("instanceof")), 283);
    EXPECT_EQ(lookupReservedWord(std::u16string_view(u"while")), 272);
    // Matching is exact: another case, an extra letter or an empty text gives -1.
    EXPECT_EQ(lookupReservedWord(std::string_view("EOF")), -1);
    EXPECT_EQ(lookupReservedWord(std::string_view("While")), -1);
    EXPECT_EQ(lookupReservedWord(std::string_view("whilex")), -1);
    EXPECT_EQ(lookupReservedWord(std::string_view("")), -1);
}
