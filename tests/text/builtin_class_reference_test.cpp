/*
 * Checks the hint text built for a class or function name from an XML class reference. Each case
 * parses a small document and compares the complete hint, line ends included. When there is
 * nothing to show, because the name is unknown, the description is too short or the document
 * failed to parse, the hint is the bare name that was asked for.
 */
#include "text/builtin_class_reference.h"

#include <gtest/gtest.h>

#include "foundation/text_conversion.h"

using namespace text;

namespace {

const char16_t* const kReference = uR"(<classes>
  <class name="Base"><function name="inherited" type="int"/></class>
  <class name="Mid" extends="Base"><function name="own" type="void"/></class>
  <class name="Leaf" extends="Mid"/>
  <class name="Self" extends="Self"/>
  <class name="P">
    <function name="f" type="void">
      <param><declname>a</declname><type>int</type></param>
      <param><type>String</type><parameterdescription>text</parameterdescription></param>
      <param><declname>b</declname><defval>2</defval><parameterdescription>no type</parameterdescription></param>
    </function>
  </class>
  <class name="D"><detail><description>one
two\nthree</description></detail></class>
  <class name="Short"><detail><description>ab</description></detail></class>
</classes>)";

}  // namespace

TEST(BuiltinClassReference, LookupAndLayout) {
    BuiltinClassReference reference;
    ASSERT_TRUE(reference.parse(kReference));
    EXPECT_EQ(reference.buildHint(u"inherited", u"Mid"), u"inherited () : int\r\n\r\n// \u25A0\u8AAC\u660E\r\n");
    EXPECT_EQ(reference.buildHint(u"inherited", u"Leaf"), u"inherited");  // one level only
    EXPECT_EQ(reference.buildHint(u"x", u"Self"), u"x");                  // a class extending itself
    // The parameter without a name appears as its type in brackets, and the one without a type
    // leaves a gap after its colon. The section below lists the two parameters that have a
    // description, so "a" is absent there.
    EXPECT_EQ(reference.buildHint(u"f", u"P"),
              u"f (a: int [, String ], b: ) : void\r\n\r\n// \u25A0\u8AAC\u660E\r\n"
              u"\r\n// \u25A0\u5F15\u6570\r\n\"[ String ]\":\r\ntext\r\n\"b\" = 2:\r\nno type\r\n");
    // The reference is a raw string, so this description holds one real line break and one
    // backslash followed by "n". Both come out as CR LF.
    EXPECT_EQ(reference.buildHint(u"D", u""), u"D\r\n// \u25A0\u8AAC\u660E\r\none\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(reference.buildHint(u"Short", u""), u"Short");
    EXPECT_EQ(reference.buildHint(u"unknown", u""), u"unknown");
}

TEST(BuiltinClassReference, RootClassAndBrokenReferences) {
    BuiltinClassReference root;
    // Here a single class is the document's root, with no enclosing list. It also extends itself,
    // so looking up the missing "h" must still come to an end.
    ASSERT_TRUE(root.parse(u"<class name='R' extends='R'><function name='g' type='t'/></class>"));
    EXPECT_EQ(root.buildHint(u"g", u"R"), u"g () : t\r\n\r\n// \u25A0\u8AAC\u660E\r\n");
    EXPECT_EQ(root.buildHint(u"h", u"R"), u"h");

    BuiltinClassReference broken;
    EXPECT_FALSE(broken.parse(u"<classes><class name='A'>"));
    EXPECT_EQ(broken.buildHint(u"A", u""), u"A");
    EXPECT_FALSE(broken.load("/nonexistent/BuiltinClass.xml"));
    EXPECT_EQ(broken.buildHint(u"f", u"P"), u"f");
}
