/*
 * Maps text keys to the texts shown, filled from an XML document or by set. The constructor only
 * stores the path, so load or reset has to run before the document's texts are there. A lookup
 * through get never fails: an unknown key becomes its own text and is remembered as missing until
 * set supplies one. expand puts table texts into a longer text, while readElement and toXmlText
 * carry the table from and to a StringTable element.
 */
#include "foundation/string_table.h"

#include <iterator>
#include <string>

#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "platform/path_resolver.h"
#include "platform/program_location.h"

namespace {

// Keys of the numbered texts; null marks an unused number.
constexpr const char* kDefaultTexts[] = {
    "Add Character", "Remove Character", "Oops!", "TakeBack", "Yes", "No", "Whom?", "What?",
    "Not equipped", "Buy", "Sell", "SoldOut", "Uncurse", "Inspect Spell", "Pass Item",
    "Throw away Item", "Pool Gold", "CloseRange", "ShortRange", "MediumRange", "LongRange",
    "Strength", "I.Q.", "Piety", "Vitality", "Agility", "Luck", "Age", "G.P.", "Next E.P.",
    "Bonus", "Good", "Neutral", "Evil", "Male", "Female", "OtherSex", "Enter new name",
    "Enter name", "Name is registered", "Choose Race", "Choose Alignment", "Choose Sex",
    "Create this character?", "Keep this character?", "Delete this character?",
    "Create Character", "Inspect Character", "Delete Character", "Change Name", "Change Class",
    "Reorder Character", "Fight", "Attack", "Defend", "Run", "Spell", "Item", "Equip", "Inspect",
    "Reorder", "QuitAdventure", "Identify", "Use Item",
    nullptr,  // 64
    "DivvyGold", "Encounter", "EnemyAttack", "PartyAttack", "Restart Adventure",
    "Training Grounds", "Goto Training Grounds", "Tavern", "Inn", "InnMessage", "Shop",
    "ShopWhoWillEnter", "Temple", "TempleMessage", "Goto Maze", "Leave Game", "Return to Castle",
    "Skill", "BlackMagic", "WhiteMagic", "LackOfMP", "LackOfMoney", "* Cannot use it here! *",
    "* No effect *", "* Equipped *", "You identified it!", "No Luck!", "You touched it!",
    "Distribute Bonus", "* Cursed *", "Weapon", "Armor", "Shield", "Helmet", "Gauntlets",
    nullptr,  // 100
    "Misc. Item", "Medicine", "Book", "Event", "LearnMagic", "Leave",
};
// A text's number is its position, so inserting or dropping an entry would shift the numbers after
// it.
static_assert(std::size(kDefaultTexts) == 107);

constexpr const char* kUnknownText = "???";

}  // namespace

StringTable::StringTable(std::filesystem::path filePath)
    : filePath(std::move(filePath)), parser(std::make_unique<XMLParser>()) {}

// Defined here, where XMLParser is a complete type, as its unique_ptr needs in order to delete it.
StringTable::~StringTable() = default;

StringTable& StringTable::getInstance() {
    static StringTable instance;
    return instance;
}

// Answers a reference into the table, which lasts no longer than the next clear or reset and shows
// later changes made by set.
const std::u16string& StringTable::get(std::u16string_view key) {
    auto it = table.find(key);
    if (it == table.end()) {
        // Storing the key as its own text makes contains true for it from now on; missingKeys is
        // what tells it from a key with a real text.
        it = table.emplace(std::u16string(key), std::u16string(key)).first;
        missingKeys.emplace(key);
    }
    return it->second;
}

std::vector<std::u16string> StringTable::getMissingKeys() const {
    return {missingKeys.begin(), missingKeys.end()};
}

bool StringTable::contains(std::u16string_view key) const { return table.find(key) != table.end(); }

// Unlike get, leaves the table and the missing keys untouched when the key is unknown.
std::u16string StringTable::getAuthorText(std::u16string_view text) const {
    const auto it = table.find(text);
    return it != table.end() ? it->second : std::u16string(text);
}

void StringTable::set(std::u16string_view key, std::u16string_view text) {
    if (!missingKeys.empty()) {
        // A key that gets a text is no longer missing, even if get had already entered it.
        if (const auto missing = missingKeys.find(key); missing != missingKeys.end()) missingKeys.erase(missing);
    }
    auto it = table.find(key);
    if (it == table.end())
        table.emplace(std::u16string(key), std::u16string(text));
    else
        it->second = text;
}

void StringTable::setNumber(std::u16string_view key, long long number) {
    set(key, toWide(std::to_string(number)));
}

void StringTable::setNumber(std::string_view key, long long number) { setNumber(toWide(key), number); }

void StringTable::clear() {
    table.clear();
    missingKeys.clear();
}

// Clears before loading, so when the document cannot be loaded the table stays empty and get
// answers with the keys themselves.
void StringTable::reset() {
    clear();
    load();
}

// Works in one pass from left to right, and inserted texts are not expanded again. Unknown keys
// stay in the text and are not recorded as missing.
void StringTable::expand(std::u16string& text) const {
    // Nothing to replace is the common case for texts shown every frame.
    if (text.find_first_of(u"[\\") == std::u16string::npos) return;
    std::u16string result;
    result.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char16_t c = text[i];
        // An escape takes two units at once, so the bracket in "\[Yes]" starts no key and the text
        // stays as it is. A backslash at the very end is copied.
        if (c == u'\\' && i + 1 < size) {
            const char16_t next = text[i + 1];
            if (next == u'f')
                result += u'\f';
            else if (next == u'n')
                result += u'\n';
            else
                result.append(text, i, 2);
            i += 2;
            continue;
        }
        if (c == u'[') {
            // The key runs to the first "]"; a "[" before it leaves this one unmatched.
            const std::size_t close = text.find_first_of(u"[]", i + 1);
            // In "a[b[c]" the first bracket meets another "[" and is copied as plain text; the
            // second one then forms the key "[c]".
            if (close != std::u16string::npos && text[close] == u']') {
                // The key includes its brackets, so "[Yes]" and "Yes" are different entries.
                const std::u16string_view key(text.data() + i, close - i + 1);
                const auto it = table.find(key);
                if (it != table.end())
                    result += it->second;
                else
                    result += key;
                i = close + 1;
                continue;
            }
        }
        result += c;
        ++i;
    }
    text = std::move(result);
}

std::u16string StringTable::getCopy(std::u16string_view key) { return getInstance().get(key); }

std::string StringTable::getNarrow(std::string_view key) {
    return toMultiByte(getInstance().get(toWide(key)));
}

const char* StringTable::getDefaultText(unsigned id) {
    // The unused numbers 64 and 100, and those from 107 up, answer the unknown text.
    if (id >= std::size(kDefaultTexts) || !kDefaultTexts[id]) return kUnknownText;
    return kDefaultTexts[id];
}

// The default text serves as the key, so without an entry in the table it is also what gets shown.
std::string StringTable::getTextById(unsigned id) { return getNarrow(getDefaultText(id)); }

bool StringTable::loadDocument() {
    if (filePath.is_absolute()) return parser->load(filePath);
    std::error_code ec;
    const std::filesystem::path workingFolder = std::filesystem::current_path(ec);
    const std::string& programFolder = platform::getApplicationDirectory();
    // The working folder comes before the program folder. A file that is found but fails to load
    // does not end the search.
    for (const std::filesystem::path& root : {workingFolder, std::filesystem::path(programFolder)}) {
        // current_path leaves an empty path when it fails, and that root is skipped.
        if (root.empty()) continue;
        const platform::PathResult resolved = platform::PathResolver(root).resolve(filePath.string());
        if (resolved && parser->load(resolved.path())) return true;
    }
    return false;
}

void StringTable::load() {
    // On failure the present entries stay as they are.
    if (!loadDocument()) return;
    for (const Element* element : parser->getElements(u"string")) {
        // The mere presence of an id selects the attribute form, with the text in "text";
        // otherwise the key is in "name" and the text is the content. A later entry with the same
        // key replaces an earlier one.
        if (const XmlText* id = element->findAttribute(u"id"))
            set(*id, element->getAttribute(u"text"));
        else
            set(element->getAttribute(u"name"), element->getInnerText());
    }
}

// Adds to the table and overwrites equal keys without clearing it first. A null element changes
// nothing, which readTableOf relies on when the other document has no StringTable.
void StringTable::readElement(const Element* element) {
    if (!element) return;
    for (const Element* entry : element->getElementsByTagName(u"string")) {
        std::u16string key = entry->getAttribute(u"name");
        std::u16string text = entry->getInnerText();
        // Here the name comes first, and the id form is only used when the name is empty.
        if (key.empty()) {
            if (const XmlText* id = entry->findAttribute(u"id")) {
                key = *id;
                text = entry->getAttribute(u"text");
            }
        }
        set(key, XMLParser::decodeText(text, false));
    }
}

void StringTable::readTableOf(const StringTable& other) {
    // Reads the document the other table's parser holds, not its entries, so texts changed there
    // through set are not taken over.
    readElement(other.parser->findElement(u"StringTable"));
}

std::u16string StringTable::toXmlText() const {
    Element root(u"StringTable");
    // Writes the whole table, including keys that get entered as their own text.
    for (const auto& [key, text] : table) {
        Element* entry = root.appendChild(std::make_unique<Element>(u"string"));
        entry->setAttribute(u"name", key);
        // readElement decodes what it reads, so the text is written in the form that decodes
        // back to it; texts without "\\", "&" and line breaks are written as they are.
        entry->appendChild(std::make_unique<Element>())->setText(XMLParser::encodeText(text));
    }
    return root.writeElement();
}
