/*
 * Reads and writes event-floor kinds, with the plain values as attributes and the two scripts as
 * CDATA children told apart by position alone.
 */
#include "database/event_floor_list.h"

void MyrFloorData::readXml(const Element& element) {
    readXmlFields(*this, element, fields());
    const auto sections = element.collectCDataChildren();
    if (sections.size() > 0) scriptBefore = restoreCDataText(std::u16string(sections[0]->getNodeText()));
    if (sections.size() > 1) scriptAfter = restoreCDataText(std::u16string(sections[1]->getNodeText()));
}

std::unique_ptr<Element> MyrFloorData::toElement() const {
    auto element = makeFieldElement(*this, fields());
    // An empty script still gets its section: left out, the second script would be read back as
    // the first.
    for (const std::u16string* script : {&scriptBefore, &scriptAfter}) {
        auto section = std::make_unique<Element>();
        section->setCData(*script);
        element->appendChild(std::move(section));
    }
    return element;
}

std::u16string MyrFloorData::writeXml() const { return toElement()->writeElement(); }

MyrFloorList& MyrFloorList::getInstance() {
    static MyrFloorList instance;
    return instance;
}

std::u16string restoreCDataText(std::u16string text) {
    static constexpr std::u16string_view kStored = u"]]&gt;";
    // Each replacement shrinks six characters to three, so the search resumes right behind the
    // restored text.
    for (size_t at = text.find(kStored); at != std::u16string::npos; at = text.find(kStored, at + 3))
        text.replace(at, kStored.size(), u"]]>");
    return text;
}
