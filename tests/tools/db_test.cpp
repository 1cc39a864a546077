#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

// FF FE and UTF-16LE of ASCII text with CR LF line ends.
std::string utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        if (c == '\n') bytes += std::string("\r\0", 2);
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(DkitDb, ConvertIsStableAndSkipsListsItCannotRead) {
    const auto root = makeScratchFolder("db-convert");
    writeBytes(root / "Data/Attributes.xml", utf16("<Attributes><data name=\"Fire\" icon=\"2\"/><data/></Attributes>"));
    writeBytes(root / "Data/Skill.dat", std::string("\x78\x00", 2) + std::string(120, '\0'));
    writeBytes(root / "Data/States.xml", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<States>\n\t<data name=\"a\""));
    writeBytes(root / "Data/Race.dat", std::string("\x64\x00", 2) + std::string(100, '\0'));

    const DkitResult first = runDkit({"db", "convert", (root / "Data").string(), (root / "OUT").string()});
    EXPECT_EQ(first.status, 1) << first.err;
    EXPECT_NE(first.err.find("Exception: dataSize is different. 102 != 100"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("Row:"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("Attributes: 2 records from Attributes.xml -> Attributes.xml"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Skills: 1 records from Skill.dat -> Skills.xml"), std::string::npos) << first.out;
    EXPECT_FALSE(std::filesystem::exists(root / "OUT/States.xml"));
    EXPECT_FALSE(std::filesystem::exists(root / "OUT/Races.xml"));
    EXPECT_EQ(readBytes(root / "OUT/Attributes.xml"),
              utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Attributes>\n\t<data name=\"Fire\" name2=\"\" icon=\"2\" />\n"
                    "\t<data name=\"\" name2=\"\" />\n</Attributes>\n"));

    const DkitResult second = runDkit({"db", "convert", (root / "OUT").string(), (root / "OUT2").string()});
    EXPECT_EQ(second.status, 0) << second.err;
    for (const char* name : {"Attributes.xml", "Skills.xml"})
        EXPECT_EQ(readBytes(root / "OUT2" / name), readBytes(root / "OUT" / name)) << name;

    EXPECT_EQ(runDkit({"db", "convert", "only-one"}).status, 2);
    std::filesystem::remove_all(root);
}

}  // namespace
