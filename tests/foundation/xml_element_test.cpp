/*
 * Checks the XML element tree: attributes, text nodes, links between nodes, deep copies, searches
 * and the lifetime of nodes. Parents own their children through appendChild(), which hands back a
 * plain pointer that the tests keep for looking at links; removeChild() gives ownership back. Most
 * trees are built by hand, and only the attribute search at the end parses text. Several tests
 * exist for scale rather than for results: hundreds of attributes, a chain of 100000 levels, and
 * trees that are built and destroyed on different threads.
 */
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text_conversion.h"

namespace {

std::unique_ptr<Element> element(const char16_t* name) { return std::make_unique<Element>(name); }

// Marks text nodes with "#", so one comparison checks the order, the kind and the content of the
// children.
std::vector<std::u16string> names(const std::vector<Element*>& list) {
    std::vector<std::u16string> out;
    for (const Element* e : list) out.push_back(e->isTextNode() ? u"#" + std::u16string(e->getNodeText()) : e->getName());
    return out;
}

using Names = std::vector<std::u16string>;

}  // namespace

// Setting "b" again keeps it at index 0 and changes only its value. After a removal the name
// counts as new, so it comes back behind "a" at index 1.
TEST(XmlElement, AttributesKeepFirstOrderAndLastValue) {
    Element e(u"x");
    e.setAttribute(u"b", u"1");
    e.setAttribute(u"a", u"2");
    e.setAttribute(u"b", u"3");
    ASSERT_EQ(e.getAttributes().size(), 2u);
    EXPECT_EQ(e.getAttributes()[0].name, u"b");
    EXPECT_EQ(e.getAttributes()[1].name, u"a");
    EXPECT_EQ(e.getAttribute(u"b"), u"3");
    EXPECT_EQ(e.getAttribute(u"zz", u"dflt"), u"dflt");
    EXPECT_TRUE(e.removeAttribute(u"b"));
    EXPECT_FALSE(e.removeAttribute(u"b"));
    e.setAttribute(u"b", u"4");
    EXPECT_EQ(e.getAttributes()[1].name, u"b");
    e.setIntAttribute(u"n", -5);
    EXPECT_EQ(e.getAttribute(u"n"), u"-5");
    // INT_MIN has no positive counterpart in an int, so writing it by negating first would
    // overflow.
    e.setIntAttribute(u"m", INT_MIN);
    EXPECT_EQ(e.getAttribute(u"m"), u"-2147483648");
}

// Setting a name already present must replace its value in place, whatever way the present
// attributes came in (one by one, all at once, a copy, after a removal), also with hundreds of
// names, where the quick "surely new" check has to admit it cannot tell.
TEST(XmlElement, SettingAPresentNameReplacesItInEveryState) {
    auto nameOf = [](int i) { return u"field" + toWide(std::to_string(i)); };
    constexpr int count = 300;
    Element built(u"data");
    for (int i = 0; i < count; ++i) built.setAttribute(nameOf(i), u"a");

    Element bulk(u"data");
    std::vector<XmlAttribute> list;
    for (int i = 0; i < count; ++i) list.push_back({nameOf(i), u"a"});
    bulk.setAttributes(std::move(list));

    // The old "field0" must vanish with the assignment. If the target kept its own attributes or
    // what it knew about their names, the later sets could miss an entry or add it twice.
    Element copied(u"data");
    copied.setAttribute(u"field0", u"stale");
    copied = built;

    Element removed(built);
    // Taking out the last name and not one from the middle means that adding it again restores the
    // original order, which the shared check below relies on.
    ASSERT_TRUE(removed.removeAttribute(nameOf(count - 1)));
    removed.setAttribute(nameOf(count - 1), u"a");  // back at the end, once

    // Whatever the way in, 300 more sets must leave 300 attributes in the same order. A name
    // wrongly taken for new would raise the count.
    for (Element* e : {&built, &bulk, &copied, &removed}) {
        for (int i = 0; i < count; ++i) e->setAttribute(nameOf(i), u"b");
        const auto attributes = e->getAttributes();
        ASSERT_EQ(attributes.size(), size_t{count});
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(attributes[size_t(i)].name, nameOf(i));
            EXPECT_EQ(attributes[size_t(i)].value, u"b");
        }
    }

    // A record handed over by the reader is empty; names set afterwards are new.
    std::vector<XmlAttribute> taken = bulk.releaseAttributes();
    EXPECT_EQ(taken.size(), size_t{count});
    // "field1" was in the released list, so the first call must add it afresh and the second must
    // find it and replace its value.
    bulk.setAttribute(u"field1", u"c");
    bulk.setAttribute(u"field1", u"d");
    ASSERT_EQ(bulk.getAttributes().size(), 1u);
    EXPECT_EQ(bulk.getAttribute(u"field1"), u"d");
}

// The default of 7 is for a missing attribute only. A value that is present but has no leading
// digits, the empty one included, reads as 0, and one out of range stops at the nearest int limit.
TEST(XmlElement, IntAttributeReadsLeadingDigitsAndSaturates) {
    struct Case {
        const char16_t* value;
        int expected;
    } cases[] = {
        {u"12abc", 12},          {u"abc", 0},           {u"  -7", -7},
        {u"+3", 3},              {u"2147483647", INT_MAX}, {u"2147483648", INT_MAX},
        {u"-2147483648", INT_MIN}, {u"-99999999999999999999", INT_MIN}, {u"", 0},
    };
    for (const Case& c : cases) {
        Element e(u"x");
        e.setAttribute(u"v", c.value);
        // The message shows just the first character of the value. For the empty value that is the
        // terminator, which is still inside the array.
        EXPECT_EQ(e.getIntAttribute(u"v", 7), c.expected) << std::string(c.value, c.value + 1);
    }
    EXPECT_EQ(Element(u"x").getIntAttribute(u"v", 7), 7);

    Element narrow(u"x");
    narrow.setAttribute(u"level", u"12abc");
    EXPECT_EQ(readIntAttribute(narrow, "level", 7), 12);
    EXPECT_EQ(readIntAttribute(narrow, "missing", 7), 7);
}

TEST(XmlElement, CaseInsensitiveLookupOnlyWhenFlagCleared) {
    Element e(u"x");
    e.setAttribute(u"Name", u"upper");
    e.setAttribute(u"name", u"lower");
    EXPECT_FALSE(e.hasAttribute(u"NAME"));
    e.setCaseSensitive(false);
    // With the flag cleared an exact match still wins, although "Name" comes earlier in the list.
    // "NAME" matches neither exactly and gets the first that fits without regard to case.
    EXPECT_EQ(e.getAttribute(u"name"), u"lower");  // exact match first
    EXPECT_EQ(e.getAttribute(u"NAME"), u"upper");
    e.setAttribute(u"Count", u"4");
    EXPECT_EQ(e.getIntAttribute(u"count", 0), 4);
}

TEST(XmlElement, TextAndCData) {
    Element root(u"r");
    root.appendChild(element(u"child"));
    root.setText(u"v");
    EXPECT_EQ(names(root.getChildren()), (Names{u"child", u"#v"}));
    root.setText(u"w");  // replaces the existing text child
    EXPECT_EQ(names(root.getChildren()), (Names{u"child", u"#w"}));
    // Empty text adds no node, so the count stays at two.
    root.addTextChild(u"");
    EXPECT_EQ(root.getChildren().size(), 2u);

    Element cdata;
    // Each "]]>" would end a CDATA section early when written out, so its last character is stored
    // as an entity. This works on an unnamed element; the named one below ignores the call.
    cdata.setCData(u"a]]>b]]>");
    EXPECT_EQ(cdata.getNodeText(), u"a]]&gt;b]]&gt;");
    EXPECT_TRUE(cdata.isCData());
    Element named(u"n");
    named.setCData(u"a]]>b");
    EXPECT_FALSE(named.isCData());
    EXPECT_TRUE(named.getNodeText().empty());

    auto c = std::make_unique<Element>();
    c->setCData(u"data");
    Element* cdataChild = root.appendChild(std::move(c));
    EXPECT_EQ(root.findCDataChild(), cdataChild);
    // getText() prefers the CDATA child to the plain text "w", while getInnerText() joins both in
    // document order.
    EXPECT_EQ(root.getText(), u"data");
    EXPECT_EQ(root.findTextChild()->getNodeText(), u"w");
    EXPECT_EQ(root.getInnerText(), u"wdata");
    EXPECT_EQ(names(root.getChildElements()), (Names{u"child"}));
}

TEST(XmlElement, SearchIsPreOrderAndExcludesOrIncludesSelf) {
    Element data(u"data");
    Element* a = data.appendChild(element(u"a"));
    a->appendChild(element(u"data"));
    data.appendChild(element(u"data"));
    EXPECT_EQ(data.findElement(u""), nullptr);
    EXPECT_EQ(data.findElement(u"data"), &data);
    // The root itself is called "data" but is not in this list, though findElement() above did
    // return it. The two hits are the node inside "a" and the direct child, in that order, because
    // a subtree is finished before the next sibling.
    EXPECT_EQ(data.getElementsByTagName(u"data").size(), 2u);
    EXPECT_EQ(data.getElementsByTagName(u"data")[0]->getParent(), a);
    EXPECT_EQ(data.findElement(u"missing"), nullptr);
}

TEST(XmlElement, RemoveAppendAndMoveKeepLinksConsistent) {
    Element p(u"p");
    Element other(u"o");
    Element* a = p.appendChild(element(u"a"));
    Element* b = p.appendChild(element(u"b"));
    Element* c = p.appendChild(element(u"c"));
    Element* foreign = other.appendChild(element(u"f"));

    // Removing a node from the wrong parent must return null and leave the node where it is, in
    // the other tree.
    EXPECT_EQ(p.removeChild(foreign), nullptr);  // not a child of p
    EXPECT_EQ(other.getFirstChild(), foreign);

    std::unique_ptr<Element> removed = p.removeChild(b);
    ASSERT_EQ(removed.get(), b);
    // A removed node must forget its old neighbours, and these must be joined to each other, or a
    // walk along the siblings would leave the tree or skip part of it.
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getNextSibling(), nullptr);
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(c->getPreviousSibling(), a);

    // Moving a node that is in a tree unlinks it from its old parent first.
    EXPECT_EQ(p.appendChild(foreign), foreign);
    EXPECT_EQ(other.getFirstChild(), nullptr);
    EXPECT_EQ(names(p.getChildren()), (Names{u"a", u"c", u"f"}));
    EXPECT_EQ(p.getLastChild(), foreign);
    EXPECT_EQ(foreign->getDepth(), 1);

    // A node cannot be appended inside its own subtree; the caller keeps it.
    auto top = element(u"top");
    Element* inner = top->appendChild(element(u"inner"));
    // Accepting this would make top its own descendant, a loop that owns itself. The refusal must
    // also leave the unique_ptr filled, or the whole tree would be lost with the failed call.
    EXPECT_EQ(inner->appendChild(std::move(top)), nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(inner->appendChild(inner), nullptr);
    EXPECT_EQ(inner->appendChild(top.get()), nullptr);  // detached: nobody to take it from
}

TEST(XmlElement, AssignCopiesDeeplyAndAcceptsOwnDescendant) {
    Element source(u"s");
    source.setAttribute(u"k", u"v");
    source.setShortEmptyTag(true);
    Element* child = source.appendChild(element(u"c"));
    child->setText(u"t");

    Element copy(source);
    EXPECT_EQ(copy.getAttribute(u"k"), u"v");
    EXPECT_TRUE(copy.getShortEmptyTagFlag());
    // A change in the copy must not show in the source, which proves that the children were copied
    // and not shared.
    copy.getFirstChild()->setAttribute(u"changed", u"1");
    EXPECT_FALSE(child->hasAttribute(u"changed"));
    EXPECT_EQ(copy.getInnerText(), u"t");

    // Assigning a descendant of the element itself.
    source.assign(*child);
    EXPECT_EQ(source.getName(), u"c");
    EXPECT_EQ(names(source.getChildren()), (Names{u"#t"}));
}

TEST(XmlElement, DeepTreesNeedNoRecursion) {
    // At one stack frame or more per level, a recursive walk of this chain could exhaust the
    // stack. Depth, text, search, copy and destruction are each put through it.
    constexpr int depth = 100000;
    auto root = element(u"a");
    Element* tip = root.get();
    for (int i = 0; i < depth; ++i) tip = tip->appendChild(element(u"a"));
    tip->setText(u"x");
    EXPECT_EQ(tip->getDepth(), depth);
    EXPECT_EQ(root->getInnerText(), u"x");
    // Equals depth and not depth + 1, since the root is not counted.
    EXPECT_EQ(root->getElementsByTagName(u"a").size(), static_cast<size_t>(depth));
    Element copy(*root);
    EXPECT_EQ(copy.findElement(u"a"), &copy);
    root.reset();  // destruction must not recurse either
}

// Nodes come from per-thread pools: trees built on some threads and torn down on others (a
// document handed to the main thread, threads that end while their nodes live on) must keep
// every node apart from every other.
TEST(XmlElement, TreesOutliveAndCrossTheThreadsThatBuiltThem) {
    constexpr int threads = 4;
    constexpr int perTree = 3000;
    // Each tree gets a range of numbers of its own: tag 1 covers 3000 to 5999, tag 2 goes on from
    // 6000. A node shared by two trees would therefore show a number from the wrong range.
    auto build = [](int tag) {
        auto root = element(u"list");
        for (int i = 0; i < perTree; ++i) root->appendChild(element(u"data"))->setIntAttribute(u"tag", tag * perTree + i);
        return root;
    };
    auto check = [](const Element& root, int tag) {
        int i = 0;
        for (const Element* c = root.getFirstChild(); c; c = c->getNextSibling(), ++i)
            if (c->getIntAttribute(u"tag") != tag * perTree + i) return false;
        // The count catches a list that was cut short, which the comparison in the loop would let
        // through.
        return i == perTree;
    };
    std::vector<std::unique_ptr<Element>> trees(threads);
    {
        std::vector<std::thread> builders;
        // t is captured by value because the loop changes it while the threads run. Each builder
        // writes only its own slot of a vector that is already full size, so no lock is needed.
        for (int t = 0; t < threads; ++t) builders.emplace_back([&, t] { trees[size_t(t)] = build(t); });
        for (std::thread& b : builders) b.join();
    }
    // The builders have ended; their trees live on, and new trees take the blocks freed here.
    for (int t = 0; t < threads; t += 2) trees[size_t(t)].reset();
    std::vector<std::unique_ptr<Element>> fresh;
    // The fresh trees are built before the surviving ones are checked, so a block given out twice
    // would already have overwritten an old node.
    for (int t = 0; t < threads; ++t) fresh.push_back(build(threads + t));
    for (int t = 1; t < threads; t += 2) EXPECT_TRUE(check(*trees[size_t(t)], t));
    // Torn down on another thread than the one that built them.
    std::thread([&] {
        for (int t = 1; t < threads; t += 2) trees[size_t(t)].reset();
    }).join();
    for (int t = 0; t < threads; ++t) EXPECT_TRUE(check(*fresh[size_t(t)], threads + t));
}

TEST(XmlElementSearch, FindElementByAttributeStopsAtAMismatchedTag) {
    XMLParser xml;
    ASSERT_TRUE(xml.parse(u"<r><class name='A'><class name='B'/></class><x><class name='B'/><class name='C'/></x></r>"));
    Element* root = xml.getRootElement();
    // An element with the right tag but another name ends the search in its branch, so the B
    // inside A is passed over. Elements with other tags, such as r and x, are searched further
    // down.
    const Element* b = findElementByAttribute(root, u"class", u"name", u"B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getParent()->getName(), u"x");  // the B inside A is not searched
    EXPECT_EQ(findElementByAttribute(root, u"class", u"name", u"C")->getAttribute(u"name"), u"C");
    EXPECT_EQ(findElementByAttribute(root, u"class", u"name", u"Z"), nullptr);
    EXPECT_EQ(findElementByAttribute(root, u"", u"name", u"A"), nullptr);
    // The starting element follows the same rule: it is a class named A, so its child is not
    // looked at.
    EXPECT_EQ(findElementByAttribute(root->getFirstChild(), u"class", u"name", u"B"), nullptr);
    // x has no name attribute, and a missing one compares equal to the empty value asked for.
    EXPECT_EQ(findElementByAttribute(root, u"x", u"name", u""), root->getFirstChild()->getNextSibling());
}
