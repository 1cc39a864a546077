/*
 * Runs dkit db convert on small hand-made Data folders and checks its exit status, messages and
 * written XML. Each test writes its lists, some as XML text and some as binary .dat files,
 * converts the folder and reads the results back as bytes. One test mixes good and damaged lists
 * and converts the output again; the other checks the order of the lists and what one list takes
 * from another.
 */
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

// FF FE and UTF-16LE of ASCII text with CR LF line ends.
std::string utf16(const std::string& text) {
    // The result must stay ASCII-only on input, since each char becomes one two-byte unit: "a\n"
    // gives FF FE 61 00 0D 00 0A 00.
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        // The explicit length 2 keeps the zero byte, which would otherwise end the literal.
        if (c == '\n') bytes += std::string("\r\0", 2);
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(DkitDb, ConvertIsStableAndSkipsListsItCannotRead) {
    const auto root = makeScratchFolder("db-convert");
    writeBytes(root / "Data/Attributes.xml", utf16("<Attributes><data name=\"Fire\" icon=\"2\"/><data/></Attributes>"));
    // The first two bytes are the record size, low byte first: 0x78 is 120, and 120 zero bytes
    // follow, so one record is reported.
    writeBytes(root / "Data/Skill.dat", std::string("\x78\x00", 2) + std::string(120, '\0'));
    // The text breaks off inside an element, so it is not well-formed XML.
    writeBytes(root / "Data/States.xml", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<States>\n\t<data name=\"a\""));
    // 0x64 is 100, the second number in the size message expected below.
    writeBytes(root / "Data/Race.dat", std::string("\x64\x00", 2) + std::string(100, '\0'));

    const DkitResult first = runDkit({"db", "convert", (root / "Data").string(), (root / "OUT").string()});
    // Status 1 reports the damaged lists, yet the good ones are still converted.
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_NE(first.err.find("Exception: dataSize is different. 102 != 100"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("Row:"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("Attributes: 2 records from Attributes.xml -> Attributes.xml"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Skills: 1 records from Skill.dat -> Skills.xml"), std::string::npos) << first.out;
    // A list that fails leaves no output file, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(root / "OUT/States.xml"));
    EXPECT_FALSE(std::filesystem::exists(root / "OUT/Races.xml"));
    // Missing names are written as empty attributes but a missing icon is left out, and the bare
    // data element still counts as a record.
    EXPECT_EQ(readBytes(root / "OUT/Attributes.xml"),
              utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Attributes>\n\t<data name=\"Fire\" name2=\"\" icon=\"2\" />\n"
                    "\t<data name=\"\" name2=\"\" />\n</Attributes>\n"));

    // The first output holds just the two good lists, so this run succeeds and must reproduce them
    // byte for byte.
    const DkitResult second = runDkit({"db", "convert", (root / "OUT").string(), (root / "OUT2").string()});
    EXPECT_EQ(second.status, 0) << second.err;
    for (const char* name : {"Attributes.xml", "Skills.xml"})
        EXPECT_EQ(readBytes(root / "OUT2" / name), readBytes(root / "OUT" / name)) << name;

    EXPECT_EQ(runDkit({"db", "convert", "only-one"}).status, 2);
    std::filesystem::remove_all(root);
}

TEST(DkitDb, ConvertCoversEveryListInStartUpOrder) {
    const auto root = makeScratchFolder("db-convert-all");
    const auto data = root / "Data";
    // Characters come after the system settings and types they read: itemLimit 10 keeps ten
    // carried items and three spell types give a third magic-point table.
    writeBytes(data / "System.xml", utf16("<System><data itemLimit=\"10\"/></System>"));
    writeBytes(data / "Types.xml", utf16("<Types><WeaponTypes/><SpellTypes><data id=\"1\"/><data id=\"2\"/>"
                                         "<data id=\"3\"/></SpellTypes></Types>"));
    writeBytes(data / "CharacterList.xml",
               utf16("<CharacterList><Character itemID=\"1,2,3,4,5,6,7,8,9,10\" spell3MP=\"4\"/></CharacterList>"));
    // 0xAC is 172, the size of the single zeroed record that follows.
    writeBytes(data / "Item.dat", std::string("\xAC\x00", 2) + std::string(172, '\0'));
    writeBytes(data / "PartyList.xml", utf16("<PartyList><Party id=\"0\" characterIDs=\"0\"/></PartyList>"));
    writeBytes(data / "TreasureBoxList.xml", utf16("<Boxes><data id=\"1\"/></Boxes>"));
    writeBytes(data / "Markers.xml", utf16("<Markers><data id=\"1\" backgroundColor=\"#ff0000\"/></Markers>"));
    writeBytes(data / "WordFileList.xml", utf16("<WordFileList><data name=\"a&amp;b\"/></WordFileList>"));

    const DkitResult result = runDkit({"db", "convert", data.string(), (root / "OUT").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Comparing the whole output fixes the order too, and shows that lists with no source file are
    // passed over without a line or an error.
    EXPECT_EQ(result.out,
              "System: 1 records from System.xml -> System.xml\n"
              "Types: 3 records from Types.xml -> Types.xml\n"
              "Items: 1 records from Item.dat -> Items.xml\n"
              "CharacterList: 1 records from CharacterList.xml -> CharacterList.xml\n"
              "PartyList: 1 records from PartyList.xml -> PartyList.xml\n"
              "TreasureBoxList: 1 records from TreasureBoxList.xml -> TreasureBoxList.xml\n"
              "Markers: 1 records from Markers.xml -> Markers.xml\n"
              "WordFileList: 1 records from WordFileList.xml -> WordFileList.xml\n");
    const std::string characters = readBytes(root / "OUT/CharacterList.xml");
    // The substr(2) drops the FF FE mark, which stands only at the start of the file and would
    // keep the text from matching inside it.
    EXPECT_NE(characters.find(utf16("itemID=\"1,2,3,4,5,6,7,8,9,10\"").substr(2)), std::string::npos);
    // The comma after 4 shows that the table is written with further values behind the one given.
    EXPECT_NE(characters.find(utf16("spell3MP=\"4,").substr(2)), std::string::npos);
    for (const char* name : {"Items.xml", "PartyList.xml", "TreasureBoxList.xml", "Markers.xml", "WordFileList.xml"})
        EXPECT_TRUE(std::filesystem::exists(root / "OUT" / name)) << name;
    std::filesystem::remove_all(root);
}

}  // namespace
