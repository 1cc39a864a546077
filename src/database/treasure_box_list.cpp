/*
 * Maps treasure boxes to and from XML through their field table and gives access to the shared
 * list by index and by display language.
 */
#include "database/treasure_box_list.h"

#include "foundation/language_setting.h"

void TreasureBoxData::readXml(const Element& element) { readXmlFields(*this, element, fields()); }

std::unique_ptr<Element> TreasureBoxData::toElement() const {
    auto element = makeFieldElement(*this, fields());
    element->setShortEmptyTag(false);
    return element;
}

std::u16string TreasureBoxData::writeXml() const { return toElement()->writeElement(); }

TreasureBoxList& TreasureBoxList::getInstance() {
    static TreasureBoxList instance;
    return instance;
}

bool loadTreasureBoxList(const std::string& path, int minCount) { return TreasureBoxList::getInstance().load(path, minCount); }

TreasureBoxData* getTreasureBox(int id) { return TreasureBoxList::getInstance().get(id); }

std::u16string getTextByLanguage(const TreasureBoxData& box) {
    // The language is looked up on each call, so a switch takes effect at the next one. An empty
    // second name is returned as it is, without falling back to the first.
    return LanguageSetting::getInstance().isSecondLanguage() ? box.getName2() : box.getName();
}
