#pragma once
// Shared pieces of the database tests: a scratch data folder per test with a recording
// notifier, list files built from readable text, and `.dat` files built field by field.
#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base_database_model.h"
#include "foundation/xml_element.h"
#include "platform/recording_notifier.h"

// The bytes of a list file as the writer makes them: FF FE, then the text in UTF-16LE with
// every LF turned into CR LF.
std::string utf16File(std::string_view utf8WithLf);
// A list file with the writer's declaration and root around one line per record.
std::string listFile(std::string_view root, const std::vector<std::string>& recordLines);

// Parses an element from text (for record-level tests).
std::unique_ptr<Element> parseElement(std::u16string_view text);

// A record read from its element text, and the element text a record writes.
template <class Model>
Model readRecord(std::u16string_view text) {
    Model model;
    auto element = parseElement(text);
    EXPECT_TRUE(element) << "bad fixture";
    if (!element) return model;
    if constexpr (std::derived_from<Model, BaseDatabaseModel>) model.fromXmlElement(*element);
    else model.readXml(*element);
    return model;
}

template <class Model>
std::u16string writeRecord(const Model& model) {
    if constexpr (std::derived_from<Model, BaseDatabaseModel>) return model.toXmlElement()->writeElement();
    else return model.writeXml();
}

// Fills a list singleton from the text of its list element.
template <class List>
void fillList(std::u16string_view text) {
    auto element = parseElement(text);
    ASSERT_TRUE(element) << "bad fixture";
    List::getInstance().readXml(element.get(), 0);
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    // Texts of the messages shown since the last call.
    std::vector<std::string> messages();

    std::filesystem::path folder;
    platform::ScopedRecordingNotifier notifier;
};

// A `.dat` file: the two-byte record size, then records whose fields are placed by offset.
class DatFile {
public:
    explicit DatFile(size_t recordSize) : recordSize(recordSize) {}
    DatFile& record();  // starts a new zeroed record
    DatFile& u8(size_t offset, uint8_t value);
    DatFile& u16(size_t offset, uint16_t value);
    DatFile& u32(size_t offset, uint32_t value);
    DatFile& bytes(size_t offset, std::string_view raw);
    // The file; headerSize overrides the size written in the header.
    std::string str(int headerSize = -1) const;

private:
    size_t recordSize;
    std::vector<std::string> records;
};
