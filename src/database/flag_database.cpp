#include "database/flag_database.h"

std::unique_ptr<Element> FlagModel::toElement() const {
    auto element = makeFieldElement(*this, fields());
    element->setName(u"Flag");
    element->setShortEmptyTag(false);
    return element;
}

void FlagModel::readXml(const Element& element) { readXmlFields(*this, element, fields()); }

std::u16string FlagModel::writeXml() const { return toElement()->writeElement(); }

FlagDatabase& FlagDatabase::getInstance() {
    static FlagDatabase instance;
    return instance;
}

bool FlagDatabase::load(const std::string& path, int minCount) {
    const bool result = GameDataList::load(path, minCount);
    fixIds(0);
    return result;
}

std::u16string getFlagName(int index) { return FlagDatabase::getInstance().getNameAt(index); }
