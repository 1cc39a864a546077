/*
 * Loads and saves state records and answers questions about sets of states packed into bit masks.
 * The plain fields go through the table in fields(), while the messages, being nested elements,
 * are handled by hand in readXml and toElement; writeXml only turns the element from toElement
 * into text. In the mask queries bit n stands for the state at list index n, so reordering the
 * list changes what a stored mask means.
 */
#include "database/state_database.h"

#include "foundation/language_setting.h"
#include "foundation/xml_parser.h"

static_assert(datFieldsFit(StateModel::fields(), StateModel::kDatRecordSize));

StateModel::StateModel(std::span<const uint8_t> record) {
    readDatRecord(*this, record);
}

// The same limit of 10 stands on the name row in fields(); change both together.
void StateModel::setName(std::u16string_view text) { name = limitText(text, 10); }

std::u16string StateModel::getLocalizedName() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? name2 : name;
}

std::u16string StateModel::getOtherLanguageName() const {
    return LanguageSetting::getInstance().isSecondLanguage() ? name : name2;
}

std::u16string StateModel::getMessage(int index, bool firstLanguage) const {
    if (index < 0 || index >= kMessageCount) return {};
    // Row 0 is the first language. The caller picks the language here; LanguageSetting is not
    // consulted, unlike in getLocalizedName.
    return messages[firstLanguage ? 0 : 1][size_t(index)];
}

void StateModel::setMessage(int index, bool firstLanguage, std::u16string text) {
    if (index < 0 || index >= kMessageCount) return;
    messages[firstLanguage ? 0 : 1][size_t(index)] = std::move(text);
}

void StateModel::readXml(const Element& element) {
    readXmlFields(*this, element, fields());
    // The i-th "message" below the record is message i; it is set only when it holds exactly
    // two "language" elements. Messages past the fourth have no slot and are ignored.
    const auto messageElements = element.getElementsByTagName(u"message");
    for (size_t i = 0; i < messageElements.size() && i < size_t(kMessageCount); ++i) {
        const auto languages = messageElements[i]->getElementsByTagName(u"language");
        // A skipped message leaves its slot as it was, and later messages keep their own index
        // instead of moving up.
        if (languages.size() != 2) continue;
        for (size_t language = 0; language < 2; ++language)
            messages[language][i] = XMLParser::decodeText(languages[language]->getInnerText(), false);
    }
}

std::unique_ptr<Element> StateModel::toElement() const {
    auto element = makeFieldElement(*this, fields());
    for (size_t i = 0; i < 2; ++i) {
        auto message = std::make_unique<Element>(u"message");
        message->setShortEmptyTag(true);
        for (size_t language = 0; language < 2; ++language) {
            // The language element is added even when its text is empty, because readXml accepts a
            // message only with exactly two of them, first language first.
            auto text = std::make_unique<Element>(u"language");
            text->setShortEmptyTag(true);
            // Encoded so that the reader's decoding gives the text back exactly.
            if (!messages[language][i].empty()) text->addTextChild(XMLParser::encodeText(messages[language][i]));
            message->appendChild(std::move(text));
        }
        element->appendChild(std::move(message));
    }
    return element;
}

std::u16string StateModel::writeXml() const { return toElement()->writeElement(); }

StateDatabase& StateDatabase::getInstance() {
    static StateDatabase instance;
    return instance;
}

bool StateDatabase::hasDeathState(uint16_t mask) const {
    if (mask & 1u) return true;  // state 0 is the dead state, whatever the list holds
    // Bits at or beyond the list size are passed over, so get() is not called for a missing state:
    // with 10 states, mask 0x8000 gives false.
    for (int n = 1; n < 16 && n < size(); ++n) {
        if ((mask & (1u << n)) == 0) continue;
        if (n == 0 || get(n)->isDeathState()) return true;
    }
    return false;
}

int StateDatabase::getDominantState(int32_t mask) const {
    int dominant = -1;
    // Starts below the lowest possible priority, so a state of priority 0 can still be chosen.
    int best = -1;
    // A negative mask keeps its bit pattern as unsigned: -1 has all 32 bits set.
    const auto bits = static_cast<uint32_t>(mask);
    for (int n = 0; n < 32 && n < size(); ++n) {
        if ((bits & (1u << n)) == 0) continue;
        const int priority = get(n)->getPriority();
        // Only a strictly lower priority is passed over. With priorities 20, 50 and 50 at indexes
        // 1 to 3 and mask 14, the result is 3.
        if (priority < best) continue;
        dominant = n;
        best = priority;
        // The first state reaching 100 ends the search, so 100 at index 2 wins over 120 at index
        // 5.
        if (priority >= 100) break;
    }
    return dominant;
}
