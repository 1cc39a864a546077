/*
 * Reads and writes the weapon types and spell types, two singleton lists that share one document.
 * loadTypeDatabases parses the file and hands elements to each list's readXml, which repairs the
 * ids after the records are in. A document that could not be read leaves its path in a variable of
 * this file, and writeTypesFile refuses to write until a later load clears it.
 */
#include "database/type_databases.h"

#include "foundation/field_formats.h"
#include "foundation/xml_parser.h"

std::unique_ptr<Element> SpellTypeModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    element->setAttribute(u"shortName", shortName[0]);
    element->setAttribute(u"shortName2", shortName[1]);
    return element;
}

void SpellTypeModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    shortName[0] = element.getAttribute(u"shortName", u"");
    shortName[1] = element.getAttribute(u"shortName2", u"");
}

std::unique_ptr<Element> WeaponTypeModel::toXmlElement() const {
    auto element = BaseDatabaseModel::toXmlElement();
    // Only kind 0 carries these two attributes; a model given another kind through setType is
    // written without them.
    if (type == 0) {
        element->setIntAttribute(u"holdtype", holdtype ? 1 : 0);
        std::u16string classes;
        for (const int32_t id : equippableClasses) {
            // The set iterates in ascending order, so ids inserted as 5 and 2 are written as
            // "2,5".
            if (!classes.empty()) classes += u',';
            appendDecimal(classes, id);
        }
        element->setAttribute(u"equippableClasses", classes);
    }
    return element;
}

void WeaponTypeModel::fromXmlElement(const Element& element) {
    BaseDatabaseModel::fromXmlElement(element);
    // Every stored kind reads as 0, the only kind there is.
    type = 0;
    // Only the number 1 counts as true; a 2 reads as false.
    holdtype = element.getIntAttribute(u"holdtype", 0) == 1;
    equippableClasses.clear();
    const CsvParser classes(element.getAttribute(u"equippableClasses", u""));
    // Repeated ids collapse in the set: "3,1,3" becomes 1 and 3.
    for (size_t i = 0; i < classes.size(); ++i) equippableClasses.insert(classes.getInt(i));
}

SpellTypeDatabase& SpellTypeDatabase::getInstance() {
    static SpellTypeDatabase instance;
    return instance;
}

bool SpellTypeDatabase::readXml(const Element* root, int minCount) {
    const bool result = GameDataList::readXml(root, minCount);
    // The ids are repaired even when the read failed, and the result still reports the read alone.
    fixIds(1);
    return result;
}

WeaponTypeDatabase& WeaponTypeDatabase::getInstance() {
    static WeaponTypeDatabase instance;
    return instance;
}

bool WeaponTypeDatabase::readXml(const Element* root, int minCount) {
    bool result = GameDataList::readXml(root, minCount);
    // Tried only after the lookup under WeaponTypes has failed, so a document whose records sit
    // directly under Types still fills the list.
    if (!result) result = readXmlElement(u"Types", root, minCount);
    fixIds(1);
    return result;
}

namespace {

// The Types.xml that failed to read, so that writeTypesFile does not replace it.
std::string unreadTypesFile;

}  // namespace

bool loadTypeDatabases(const std::string& fileName) {
    unreadTypesFile.clear();
    XMLParser parser;
    if (database_detail::loadListDocument(parser, fileName) == database_detail::ReadStatus::Failed) {
        // The lists keep what they held before; callers learn of the failure from
        // isTypesFileUnread, since the result is true.
        unreadTypesFile = GameDataIO::getInstance().getDataFolder() + fileName;
        return true;
    }
    const Element* weapons = parser.findElement(u"WeaponTypes");
    // The root stands in so that the readXml of the weapon types can try its second tag, Types.
    if (!weapons) weapons = parser.getRootElement();
    // Without this element the spell list is left as it was, and that is not a failure.
    const Element* spells = parser.findElement(u"SpellTypes");
    // A failure in the weapon types ends the test, so the spell types are then not read at all.
    if ((weapons && !WeaponTypeDatabase::getInstance().readXml(weapons, 0)) ||
        (spells && !SpellTypeDatabase::getInstance().readXml(spells, 0))) {
        // A document without a type list is not replaced by writeTypesFile either.
        unreadTypesFile = GameDataIO::getInstance().getDataFolder() + fileName;
        return false;
    }
    return true;
}

bool isTypesFileUnread() { return !unreadTypesFile.empty(); }

const std::string& getUnreadTypesFile() { return unreadTypesFile; }

std::u16string writeTypeDatabases() {
    // The weapon types come first; both blocks are written even when a list is empty.
    std::u16string text = u"<Types>\r\n";
    text += WeaponTypeDatabase::getInstance().writeListText();
    text += SpellTypeDatabase::getInstance().writeListText();
    text += u"</Types>\r\n";
    return text;
}

bool writeTypesFile() {
    // Refusing here keeps a file that could not be read from being overwritten with incomplete
    // lists.
    if (!unreadTypesFile.empty()) {
        database_detail::showDatabaseMessage(u"Exception: " + toWide(unreadTypesFile) +
                                             u" could not be read completely, so it is not written.");
        return false;
    }
    return database_detail::writeDataFile("Types.xml", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + writeTypeDatabases());
}
