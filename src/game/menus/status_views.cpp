/*
 * Supplies the small parts of status displays: icons cut from one sheet, short names and labels,
 * and a character's usual number of swings. Lookups with an index out of range answer an empty
 * text or a placeholder, and icon drawing answers false, so callers can pass unchecked numbers.
 */
#include "game/menus/status_views.h"

#include <map>

#include "database/attribute_database.h"
#include "database/character.h"
#include "database/state_database.h"
#include "game/menus/menu_texts.h"
#include "game/windows/layout_metrics.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "media/image_manager.h"

namespace game {

namespace {

constexpr int kIconCell = 16;
constexpr int kIconsPerRow = 16;

bool isNarrow(char16_t c) { return c <= 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

// A sheet that fails to load is not kept, so the next call tries again; until then the result is
// null.
std::shared_ptr<Image> getIconImage() {
    // Kept for the program's lifetime once it has loaded.
    static std::shared_ptr<Image> sheet;
    if (!sheet) {
        std::shared_ptr<Image> image = ImageManager::getInstance().getImage(u"Graphics/System/icons.png");
        if (image && image->getWidth() > 0) sheet = std::move(image);
    }
    return sheet;
}

int iconDrawSize() { return std::min(layoutMetrics().fontSize, kIconCell); }

bool drawIcon(Graphics& g, int number, int centreX, int centreY) {
    if (number < 0) return false;
    const std::shared_ptr<Image> sheet = getIconImage();
    const int size = iconDrawSize();
    if (!sheet || size < 4) return false;
    // Cells are numbered row by row: icon 35 is column 3 of row 2, at x = 48 and y = 32. A cell
    // that does not lie wholly on the sheet is refused below.
    const int sx = (number % kIconsPerRow) * kIconCell, sy = (number / kIconsPerRow) * kIconCell;
    if (sx + kIconCell > sheet->getWidth() || sy + kIconCell > sheet->getHeight()) return false;
    g.drawImage(*sheet, Rect(centreX - size / 2, centreY - size / 2, size, size), Rect(sx, sy, kIconCell, kIconCell));
    return true;
}

// Covers the same square that drawIcon filled, so both must compute it alike. Nothing is covered
// when no icon was drawn.
bool drawDimmedIcon(Graphics& g, int number, int centreX, int centreY) {
    if (!drawIcon(g, number, centreX, centreY)) return false;
    const int size = iconDrawSize();
    g.fillRectAlpha(Rect(centreX - size / 2, centreY - size / 2, size, size), 0, 128);
    return true;
}

// The first character decides: a narrow one keeps two characters, so "Fire" gives "Fi", and a wide
// one stands alone.
std::u16string abbreviateName(std::u16string_view name) {
    if (name.size() <= 1) return std::u16string(name);
    return std::u16string(name.substr(0, isNarrow(name[0]) ? 2 : 1));
}

std::u16string getAttributeAbbreviation(int index) {
    const MyrAttributeList& list = MyrAttributeList::getInstance();
    if (index < 0 || index >= list.size()) return {};
    const MyrAttributeData* attribute = list.get(index);
    return attribute ? abbreviateName(attribute->getName()) : std::u16string();
}

std::u16string getStateAbbreviation(int index) {
    const StateDatabase& list = StateDatabase::getInstance();
    if (index < 0 || index >= list.size()) return {};
    const StateModel* state = list.get(index);
    return state ? abbreviateName(state->getName()) : std::u16string();
}

// Indices 0..5 are translated; 6..9 are shown as written, so 7 gives "MP".
std::u16string getParameterLabel(int index) {
    static constexpr const char16_t* kAbilities[] = {u"STR", u"INT", u"PIE", u"VIT", u"AGI", u"LUK"};
    static constexpr const char16_t* kOthers[] = {u"HP", u"MP", u"A.C.", u"LV"};
    if (index >= 0 && index < 6) return tr(kAbilities[index]);
    if (index >= 6 && index < 10) return kOthers[index - 6];
    return {};
}

// These are the text numbers of the shop's category menu in the same order, so a change there
// belongs here too.
std::u16string getItemTypeName(int type) {
    static constexpr unsigned kTexts[] = {95, 96, 97, 98, 99, 101, 102, 103, 104};
    if (type < 0 || type > 8) return u"??";
    return builtInText(kTexts[type]);
}

// Takes the most frequent of 20 answers of getSwingCount, which may differ from call to call. With
// 4 times 1, 8 times 2 and 8 times 3 the result is 2.
int getTypicalAttackCount(const MyrCharacter& character) {
    std::map<int, int> counts;
    for (int i = 0; i < 20; ++i) ++counts[character.getSwingCount()];
    int best = 0, bestCount = 0;
    // Ascending keys: a later value wins only with strictly more, so ties keep the smaller.
    for (const auto& [value, count] : counts)
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    return best;
}

}  // namespace game
