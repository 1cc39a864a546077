/*
 * Reads and writes a list of records as XML and serves the project's settings as the record at
 * index 0 of a singleton. Reading finds the list element by its tag, fills one record from
 * createData per child element, and pads with default records. load and save share the file name
 * and the path of a source that could not be read; while that path is set, save refuses to write.
 * The two functions at the end answer from the settings record, with fallbacks while there is
 * none.
 */
#include "database/system_database.h"

#include "database/game_data_list.h"
#include "foundation/xml_parser.h"

bool BaseDatabase::readXml(const Element* element, int minCount) {
    // Forgetting the last loaded file makes a following save use the name built from the tag, such
    // as System.xml.
    fileName.clear();
    unreadSource.clear();
    clear();
    const Element* list = element ? element->findElement(getTagName()) : nullptr;
    if (!list) return false;
    readChildren(*list);
    pad(minCount);
    return true;
}

bool BaseDatabase::load(const std::string& path, int minCount) {
    clear();
    fileName = path;
    unreadSource.clear();
    XMLParser parser;
    const auto status = database_detail::loadListDocument(parser, fileName);
    if (status == database_detail::ReadStatus::Read) {
        const Element* list = database_detail::findListElement(parser.getRootElement(), getTagName());
        if (!list) {
            // This exit skips the padding, so the list stays empty whatever minCount is and get(0)
            // gives null.
            unreadSource = GameDataIO::getInstance().getDataFolder() + fileName;
            return false;
        }
        readChildren(*list);
    } else if (status == database_detail::ReadStatus::Failed) {
        unreadSource = GameDataIO::getInstance().getDataFolder() + fileName;
    }
    // Missing and unparsable files get here too, so with a minCount of 1 the caller still has one
    // default record.
    pad(minCount);
    return status != database_detail::ReadStatus::Failed;
}

bool BaseDatabase::save() {
    if (fileName.empty()) fileName = toMultiByte(getTagName()) + ".xml";
    if (!unreadSource.empty()) {
        database_detail::showDatabaseMessage(u"Exception: " + toWide(unreadSource) +
                                             u" could not be read completely, so it is not written.");
        return false;
    }
    return database_detail::writeListFile(fileName, database_detail::listRootName(getTagName(), fileName), recordTexts());
}

std::u16string BaseDatabase::writeListText() const {
    std::u16string text;
    database_detail::appendListText(text, getTagName(), recordTexts());
    return text;
}

void BaseDatabase::readChildren(const Element& list) {
    for (const Element* child : list.getChildElements()) {
        auto record = createData();
        record->fromXmlElement(*child);
        records.push_back(std::move(record));
    }
}

void BaseDatabase::pad(int minCount) {
    while (size() < minCount) records.push_back(createData());
}

std::vector<std::u16string> BaseDatabase::recordTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& record : records) texts.push_back(record->toXmlElement()->writeElement());
    return texts;
}

std::unique_ptr<Element> SystemDatabaseData::toXmlElement() const {
    return makeFieldElement(*this, fields());
}

void SystemDatabaseData::fromXmlElement(const Element& element) { readXmlFields(*this, element, fields()); }

SystemDatabase& SystemDatabase::getInstance() {
    static SystemDatabase instance;
    return instance;
}

int getItemSlotCount() {
    const auto* settings = SystemDatabase::getInstance().getSettings();
    // An itemLimit of 0 gives 8, 12 gives 12 and 20 gives 16.
    if (!settings || settings->getItemLimit() < 1) return 8;
    return settings->getItemLimit() > 16 ? 16 : settings->getItemLimit();
}

int getDefaultVisibleDistance() {
    const auto* settings = SystemDatabase::getInstance().getSettings();
    // The fallback differs from a default record's value: a padded record gives 1, an empty list
    // 2.
    return settings ? settings->getDefaultVisibleDistance() : 2;
}
