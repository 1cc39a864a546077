#pragma once
// Small pieces the status views share: the icon sheet and its two drawing operations, the short
// names of attributes and states, the labels of abilities and parameters, the names of item
// types and the typical number of attacks of a character.
#include <memory>
#include <string>

class Graphics;
class Image;
class MyrCharacter;

namespace game {

// "Graphics/System/icons.png": 16 x 16 cells, 16 per row, numbered row by row. Loaded once on
// first use through the image cache; null when it does not load.
std::shared_ptr<Image> getIconImage();
// The size icons are drawn at: the line height, never more than 16.
int iconDrawSize();
// Draws icon `number` centred at (centreX, centreY); false (nothing drawn) for a negative
// number, a number outside the sheet, a sheet that did not load or a drawing size below 4.
bool drawIcon(Graphics& g, int number, int centreX, int centreY);
// drawIcon, then the icon's square covered with black at opacity 128.
bool drawDimmedIcon(Graphics& g, int number, int centreX, int centreY);
// One or two leading characters of a name: a name of at most one character unchanged, else the
// first two when the first is narrow (up to U+0080, or half-width katakana), else the first.
std::u16string abbreviateName(std::u16string_view name);
// The abbreviation of an attribute's name; "" outside the attribute list.
std::u16string getAttributeAbbreviation(int index);
// The abbreviation of a state's first-language name; "" outside the state list.
std::u16string getStateAbbreviation(int index);
// 0..5 the string table's "STR", "INT", "PIE", "VIT", "AGI", "LUK"; 6 "HP", 7 "MP",
// 8 "A.C.", 9 "LV"; anything else "".
std::u16string getParameterLabel(int index);
// The string table's name of an item type (0..8); "??" for any other type.
std::u16string getItemTypeName(int type);
// The most frequent of 20 evaluations of the character's attacks per round (they may roll);
// a tie goes to the smaller value.
int getTypicalAttackCount(const MyrCharacter& character);

}  // namespace game
