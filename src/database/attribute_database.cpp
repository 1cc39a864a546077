/*
 * Loads attributes from binary records or XML and writes them back as XML, with fields() as the
 * single table that drives both XML directions.
 */
#include "database/attribute_database.h"

#include "foundation/language_setting.h"

static_assert(datFieldsFit(MyrAttributeData::fields(), MyrAttributeData::kDatRecordSize));

MyrAttributeData::MyrAttributeData(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

// The limit of 19 equals the one in fields(), where the name's place in the record takes 20 bytes.
void MyrAttributeData::setName(std::u16string_view text) { name = limitText(text, 19); }

std::u16string MyrAttributeData::getLocalizedName() const {
    // An empty name2 comes back empty; the first name does not stand in for it.
    return LanguageSetting::getInstance().isSecondLanguage() ? name2 : name;
}

std::u16string MyrAttributeData::getOtherLanguageName() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? name : name2;
}

void MyrAttributeData::readXml(const Element& element) { readXmlFields(*this, element, fields()); }

std::unique_ptr<Element> MyrAttributeData::toElement() const {
    auto element = makeFieldElement(*this, fields());
    return element;
}

std::u16string MyrAttributeData::writeXml() const { return toElement()->writeElement(); }

MyrAttributeList& MyrAttributeList::getInstance() {
    static MyrAttributeList instance;
    return instance;
}
