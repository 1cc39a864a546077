/*
 * Gives each database test a data folder of its own and builds the exact bytes of the files it
 * works on. SetUp points the GameDataIO singleton at a fresh folder and TearDown resets it, so the
 * fixture's file methods and the code under test see the same files. List files start as UTF-8
 * text and become UTF-16, while DatFile gathers zeroed records that are joined behind a two-byte
 * header. The DatFile setters write to the newest record, so record() has to come first.
 */
#include "db_test_support.h"

#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "foundation/game_data_io.h"
#include "foundation/xml_parser.h"
#include "platform/path_resolver.h"
#include "platform/utf.h"

std::string utf16File(std::string_view utf8WithLf) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : platform::utf8ToUtf16(utf8WithLf)) {
        // The length 2 is needed because the literal alone would stop at its zero byte and lose
        // half of the CR.
        if (c == u'\n') bytes += std::string("\r\0", 2);
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string listFile(std::string_view root, const std::vector<std::string>& recordLines) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<" + std::string(root) + ">\n";
    for (const auto& line : recordLines) text += "\t" + line + "\n";
    text += "</" + std::string(root) + ">\n";
    return utf16File(text);
}

std::unique_ptr<Element> parseElement(std::u16string_view text) {
    XMLParser parser;
    if (!parser.parse(std::u16string(text)) || !parser.getRootElement()) return nullptr;
    // The copy outlives the parser, which is destroyed on return together with its own tree.
    return std::make_unique<Element>(*parser.getRootElement());
}

void DataFolderTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() / "database-tests" /
             (std::string(info->test_suite_name()) + "." + info->name());
    // Removes what an aborted run may have left under the same test name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    GameDataIO::getInstance().setDataFolder(folder);
}

void DataFolderTest::TearDown() {
    GameDataIO::getInstance().resetDataFolder();
    std::filesystem::remove_all(folder);
}

void DataFolderTest::writeFile(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the change is announced.
    std::ofstream(folder / name, std::ios::binary) << bytes;
    platform::noteFilesChanged();
}

std::string DataFolderTest::readFile(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DataFolderTest::fileExists(const std::string& name) const { return std::filesystem::exists(folder / name); }

std::vector<std::string> DataFolderTest::messages() {
    std::vector<std::string> texts;
    for (const auto& call : notifier->takeCalls()) texts.push_back(call.text);
    return texts;
}

DatFile& DatFile::record() {
    records.emplace_back(recordSize, '\0');
    return *this;
}

DatFile& DatFile::u8(size_t offset, uint8_t value) {
    // An offset outside the record throws here.
    records.back().at(offset) = static_cast<char>(value);
    return *this;
}

DatFile& DatFile::u16(size_t offset, uint16_t value) {
    return u8(offset, uint8_t(value)).u8(offset + 1, uint8_t(value >> 8));
}

DatFile& DatFile::u32(size_t offset, uint32_t value) {
    return u16(offset, uint16_t(value)).u16(offset + 2, uint16_t(value >> 16));
}

DatFile& DatFile::bytes(size_t offset, std::string_view raw) {
    records.back().replace(offset, raw.size(), raw);
    return *this;
}

std::string DatFile::str(int headerSize) const {
    // Only a negative value selects the real size, so 0 can be written as a header too.
    const size_t size = headerSize < 0 ? recordSize : size_t(headerSize);
    std::string out{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
    for (const auto& r : records) out += r;
    return out;
}
