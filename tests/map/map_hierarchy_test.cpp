// The editor's map tree document: reading rules the files do not show, the author's operations
// and the file it writes.
#include "map/map_hierarchy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/text_file.h"
#include "platform/utf.h"

namespace {

namespace fs = std::filesystem;
using Item = MapHierarchy::Item;

const char16_t* const mapsText = u"4 12384 Project\r\n0 4096 Town\r\n0 4096 Map05\r\n2 12384 Cave\r\n0 4098 B1\r\n"
                                 u"0 4096 B2\r\n1 8192 Attic\r\n0 4096 Keep\r\n";

Item* find(const MapHierarchy& tree, std::u16string_view name) {
    for (Item* item : tree.preOrder())
        if (item->name() == name) return item;
    return nullptr;
}

TEST(MapHierarchyLines, FieldsAreSignedIntsAndANonEmptyName) {
    struct Case {
        std::u16string line;
        bool ok;
        int children, state;
        std::u16string name;
    };
    const Case cases[] = {
        {u"2 12384 Project", true, 2, 12384, u"Project"},
        {u"  -3  +4096  lead", true, -3, 4096, u" lead"},
        {u"0 4096 A\rB", true, 0, 4096, u"A"},
        {u"0 4096 ", false, 0, 0, u""},
        {u"0 4096", false, 0, 0, u""},
        {u"x 4096 A", false, 0, 0, u""},
        {u"0 2147483648 A", false, 0, 0, u""},
        {u"0 -2147483648 A", true, 0, INT32_MIN, u"A"},
        {u"0 -2147483649 A", false, 0, 0, u""},
        {u"0 99999999999 A", false, 0, 0, u""},
        {u"0 999999999999 A", false, 0, 0, u""},
        {u"0 18446744073709551617 A", false, 0, 0, u""},  // 2^64 + 1
        {u"000000000000000000012 -0002147483647 A", true, 12, -INT32_MAX, u"A"},
        {u"0 -0 A", true, 0, 0, u"A"},
        {u"+0 0 A", true, 0, 0, u"A"},
        {u"0 0 ", false, 0, 0, u""},
        {u"0  0  A", true, 0, 0, u" A"},
        {u"0 0", false, 0, 0, u""},
        {u"0 12384 Cave", true, 0, 12384, u"Cave"},
    };
    for (const Case& c : cases) {
        HierarchyLine line;
        ASSERT_EQ(parseHierarchyLine(c.line, line), c.ok) << platform::utf16ToUtf8(c.line);
        // A document reads the line alike from text and from bytes, in the middle of a file
        // (where its separator ends every scan) and as its last line.
        for (const char16_t* after : {u"\n", u""}) {
            const std::u16string text = u"1 8192 R\n" + c.line + after;
            MapHierarchy fromText, fromBytes;
            ASSERT_TRUE(fromText.read(text));
            ASSERT_TRUE(fromBytes.readBytes(platform::utf16ToUtf8(text)));
            for (const MapHierarchy* tree : {&fromText, &fromBytes}) {
                const auto& children = tree->root()->children;
                ASSERT_EQ(children.size(), c.ok ? 1u : 0u) << platform::utf16ToUtf8(c.line);
                if (c.ok) {
                    EXPECT_EQ(children[0]->name(), c.name);
                    EXPECT_EQ(children[0]->hasFolderImage(), c.state >= 8192);
                }
            }
        }
        if (!c.ok) continue;
        EXPECT_EQ(line.children, c.children);
        EXPECT_EQ(line.state, c.state);
        EXPECT_EQ(line.name, c.name);
    }
}

// A file's bytes give the tree its decoded text gives: CP932 and UTF-8 lines are parsed from the
// bytes with each name decoded alone; other encodings are decoded whole first.
TEST(MapHierarchyLines, BytesReadAsTheirDecodedText) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "2 12384 Project\r\n0 4096 Town\r\n2 12384 Cave\r\n0 4098 B1\r\n0 4096 B2\r\n",
        "2 8192 Project\n0 4096 A\rB\n0 4096 C",              // a lone CR ends a name
        "2 8192 Project\r\n0 4096 A\nB\r\n0 4096 C\r\n",      // a LF inside a CR LF line
        "2 8192 Project\r\n0 4096 \x92\x6e\x89\xba\r\n0 4096 ab\x81\r\n",  // CP932, a lead byte cut off
        "1 8192 Project\n0 4096 \xe5\x9c\xb0\xe4\xb8\x8b\n",   // UTF-8
        "\xef\xbb\xbf" "1 8192 Project\n0 4096 \xf0\x9f\x90\x89\n",
        "\xff\xfe" "1\0 \0" "8\0" "1\0" "9\0" "2\0 \0P\0\n\0" "0\0 \0" "4\0" "0\0" "9\0" "6\0 \0A\0"s,
        "2 8192 Project\r\n0 4096 A\0B\r\n0 4096 C\r\n"s,      // the text ends at a 0 byte
        "3 12384 Cave\r\n0 4096 B1\r\nxyz\r\n0 4096 B2\r\n0 4096 B3\r\n",
        "1 8192 Project\r\n0 4096 A\r\n0 4096 B\r\n",
        "1 8192 Project\r\n\r\n",
        "hello",
        "",
    };
    for (const std::string& bytes : cases) {
        std::u16string text;
        decodeText(bytes, text);
        MapHierarchy fromBytes, fromText;
        std::string bytesError, textError;
        EXPECT_EQ(fromBytes.readBytes(bytes, &bytesError), fromText.read(text, &textError)) << bytes;
        EXPECT_EQ(bytesError, textError) << bytes;
        EXPECT_EQ(fromBytes.write(), fromText.write()) << bytes;
    }
    // No bytes and no buffer (an empty view): no map list, no fault.
    MapHierarchy none;
    EXPECT_FALSE(none.readBytes(std::string_view()));
}

TEST(MapHierarchyDocument, MovesKeepTheSelectionAndRefuseTheirOwnSubtree) {
    struct Case {
        std::u16string item, target;
        bool into;
        std::string expected;  // "" : refused, the tree unchanged
    };
    const std::string unchanged =
        "4 8288 Project\n0 4096 Town\n0 4096 Map05\n2 12384 Cave\n0 4098 B1\n0 4096 B2\n1 8192 Attic\n0 4096 Keep\n";
    const Case cases[] = {
        // onto the next item: the two swap
        {u"Town", u"Map05", false,
         "4 8288 Project\n0 4096 Map05\n0 4096 Town\n2 12384 Cave\n0 4098 B1\n0 4096 B2\n1 8192 Attic\n0 4096 Keep\n"},
        // into a closed folder, as its last child
        {u"Map05", u"Attic", true,
         "3 8288 Project\n0 4096 Town\n2 12384 Cave\n0 4098 B1\n0 4096 B2\n2 8192 Attic\n0 4096 Keep\n0 4096 Map05\n"},
        // onto a first child: the parent's first child; the moved folder loses 0x40
        {u"Cave", u"Town", false,
         "4 8288 Project\n2 12320 Cave\n0 4098 B1\n0 4096 B2\n0 4096 Town\n0 4096 Map05\n1 8192 Attic\n0 4096 Keep\n"},
        // a selected map onto a map of another folder: just before it
        {u"B1", u"Keep", false,
         "4 8288 Project\n0 4096 Town\n0 4096 Map05\n1 12384 Cave\n0 4096 B2\n2 12384 Attic\n0 4098 B1\n0 4096 Keep\n"},
        {u"Cave", u"B1", false, ""},
        {u"Cave", u"Cave", true, ""},
        {u"Project", u"Town", false, ""},
    };
    for (const Case& c : cases) {
        MapHierarchy tree;
        ASSERT_TRUE(tree.read(mapsText));
        Item* item = find(tree, c.item);
        Item* target = find(tree, c.target);
        const bool moved = c.into ? tree.moveInto(item, target) : tree.moveBefore(item, target);
        EXPECT_EQ(moved, !c.expected.empty()) << platform::utf16ToUtf8(c.item);
        EXPECT_EQ(tree.write(), c.expected.empty() ? unchanged : c.expected) << platform::utf16ToUtf8(c.item);
    }
}

TEST(MapHierarchyDocument, InsertRemoveExpandAndMapList) {
    MapHierarchy tree;
    Item* root = tree.insertAfter(nullptr, u"Project", false);
    EXPECT_TRUE(root->hasFolderImage());
    Item* a = tree.insertInto(root, u"A", false);
    Item* folder = tree.insertAfter(a, u"F", true);
    tree.insertAfter(a, u"B", false);
    tree.insertInto(folder, u"C", false);
    tree.select(find(tree, u"C"));
    EXPECT_EQ(tree.write(), "3 12384 Project\n0 4096 A\n0 4096 B\n1 12384 F\n0 4098 C\n");
    tree.collapse(folder);
    EXPECT_EQ(tree.stateOf(folder), 0x2000 + 0x40);
    EXPECT_EQ(tree.write(folder), "1 8256 F\n0 4098 C\n");

    const auto list = tree.mapList(folder);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].isFolder);
    EXPECT_FALSE(list[1].isFolder);
    EXPECT_EQ(list[1].name, u"C");

    tree.remove(folder);
    EXPECT_EQ(tree.selected(), nullptr);
    tree.remove(root);  // the root stays
    EXPECT_EQ(tree.write(), "2 12384 Project\n0 4096 A\n0 4096 B\n");
}

// Reading a nesting as deep as allowed, and taking it down again, needs no deep recursion.
TEST(MapHierarchyDocument, DeepTreesReadAndGo) {
    std::u16string text;
    for (int i = 0; i < MapHierarchy::kMaxDepth; ++i) text += u"1 8192 F\n";
    MapHierarchy tree;
    ASSERT_TRUE(tree.read(text + u"0 4096 M\n"));
    EXPECT_EQ(tree.preOrder().size(), size_t(MapHierarchy::kMaxDepth) + 1);
    std::string error;
    EXPECT_FALSE(tree.read(u"1 8192 F\n" + text + u"0 4096 M\n", &error));
    EXPECT_EQ(error, "folders nested deeper than 256 levels");
    EXPECT_TRUE(tree.empty());

    std::u16string wide = u"100000 8192 P\n";
    for (int i = 0; i < 100000; ++i) wide += u"0 4096 M\n";
    ASSERT_TRUE(tree.read(wide));
    EXPECT_EQ(tree.root()->children.size(), 100000u);
}

// Names read from the file stay right while later names fill the store past its first block and
// removed items are taken again.
TEST(MapHierarchyDocument, NamesStayWhileTheTreeChanges) {
    MapHierarchy tree;
    ASSERT_TRUE(tree.readBytes("3 8192 P\r\n1 8192 Dir\r\n0 4096 A\r\n0 4096 \x92\x6e\x89\xba\r\n0 4096 Town\r\n"));
    Item* dir = find(tree, u"Dir");
    const std::u16string longName(3000, u'x');
    for (size_t i = 1; i <= 2000; ++i) tree.insertInto(dir, std::u16string_view(longName).substr(0, i), false);
    tree.remove(dir);
    Item* town = find(tree, u"Town");
    for (int i = 0; i < 3000; ++i) tree.rename(town, i % 2 ? u"Town" : u"Village");
    tree.insertInto(tree.root(), u"Dir2", true);
    EXPECT_EQ(tree.write(), "3 8192 P\n0 4096 地下\n0 4096 Town\n0 8192 Dir2\n");
}

TEST(MapHierarchyDocument, SavesAtomicallyOrKeepsTheOldFile) {
    const fs::path folder = fs::temp_directory_path() / ("map_hierarchy_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "MapHierarchy.ini";
    std::ofstream(file, std::ios::binary) << "old";
    MapHierarchy tree;
    ASSERT_TRUE(tree.read(mapsText));
    tree.rename(find(tree, u"Keep"), u"地下室");
    ASSERT_TRUE(tree.save(file));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.substr(bytes.size() - 15), "0 4096 \x92\x6e\x89\xba\x8e\xba\r\n");

    std::string error;
    tree.rename(find(tree, u"Town"), u"🐉");
    EXPECT_FALSE(tree.save(file, &error));
    EXPECT_EQ(error, "\"🐉\" cannot be stored in code page 932");
    if (geteuid() != 0) {
        tree.rename(find(tree, u"🐉"), u"Town");
        chmod(folder.c_str(), 0555);
        EXPECT_FALSE(tree.save(file, &error));
        chmod(folder.c_str(), 0755);
        EXPECT_NE(error.find("MapHierarchy.ini"), std::string::npos) << error;
    }
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
    fs::remove_all(folder);
}

}  // namespace
