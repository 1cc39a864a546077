/*
 * Draws a tile as a set of pieces chosen by which of its eight neighbours differ from it,
 * following rules read from XML. Both loaders empty the rule lists, refill them through
 * readDocument and finish with index(), which builds tables of positions into those lists. The
 * paint method works from these tables, so a change to either list needs a new index() call. The
 * sheet image and the map cells are pointers held without ownership; they are set separately and
 * must stay valid while painting.
 */
#include "map/auto_tile_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "foundation/xml_parser.h"
#include "media/graphics.h"
#include "media/picture_io.h"

namespace {

// A whole number of a rule file: decimal, or base 16 / 2 after "0x" / "0b".
int readNumber(std::u16string_view text) { return parseInteger(toMultiByte(text)); }

// Rule positions and sizes are held to +-2^20 pixels, far past any sheet (a side is at most
// 32,766), so that the sums and scalings of a paint stay in range whatever a file says.
constexpr int kMaxRuleCoordinate = 1 << 20;
int readCoordinate(std::u16string_view text) {
    return std::clamp(readNumber(text), -kMaxRuleCoordinate, kMaxRuleCoordinate);
}

// "x,y,width,height"; fewer than four parts give the empty rectangle.
Rect readRect(const Element& element, std::u16string_view name) {
    const std::u16string text = element.getAttribute(name);
    const std::vector<std::u16string> parts = split(text, u",");
    if (parts.size() < 4) return Rect();
    return Rect(readCoordinate(parts[0]), readCoordinate(parts[1]), readCoordinate(parts[2]),
                readCoordinate(parts[3]));
}

// A neighbour condition: empty or missing is -1 (any neighbour).
int readCondition(const Element& element, std::u16string_view name) {
    const std::u16string text = element.getAttribute(name);
    return text.empty() ? -1 : readNumber(text);
}

// Scaled positions are held in the int range (the drawing clips what lies off the sheet or the
// target).
int clampToInt(double value) {
    // The clamp has to come before the cast, because converting a double outside the int range is
    // undefined behaviour.
    return static_cast<int>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

bool AutoTilePainter::AutoTileData::isFriend(int tile) const {
    return std::find(friends.begin(), friends.end(), tile) != friends.end();
}

AutoTilePainter& AutoTilePainter::getInstance() {
    // Built once, on the first call, and never deleted, so references to it stay valid until the
    // program ends. The result of load is ignored: without a rule file the painter has no entries
    // and paint declines every tile.
    static AutoTilePainter* painter = [] {
        auto* made = new AutoTilePainter;
        made->load(kRulePath);
        return made;
    }();
    return *painter;
}

void AutoTilePainter::clearRules() {
    painters.clear();
    autoTiles.clear();
    // Indexing the empty lists empties the tables too, so a load that fails afterwards leaves no
    // positions pointing into the old lists.
    index();
}

bool AutoTilePainter::load(const std::u16string& path) {
    clearRules();
    const auto file = picture_io::resolveStored(path);
    XMLParser parser;
    if (!file || !parser.load(*file)) return false;
    readDocument(parser);
    return true;
}

bool AutoTilePainter::loadText(std::u16string_view text) {
    clearRules();
    XMLParser parser;
    if (!parser.parse(text)) return false;
    readDocument(parser);
    return true;
}

void AutoTilePainter::readDocument(const XMLParser& parser) {
    for (const Element* element : parser.getElements(u"AutoTilePainter")) {
        AutoTilePainterData painter;
        painter.id = toMultiByte(element->getAttribute(u"id"));
        // Any child element becomes a piece, whatever its tag, while text and other nodes are
        // skipped. Document order is kept and is also the drawing order.
        for (const Element* child = element->getFirstChild(); child; child = child->getNextSibling()) {
            if (!child->isElementNode()) continue;
            AutoTilePainterData::TileData piece;
            piece.src = readRect(*child, u"src");
            piece.dest = readRect(*child, u"dest");
            piece.n = readCondition(*child, u"n");
            piece.w = readCondition(*child, u"w");
            piece.e = readCondition(*child, u"e");
            piece.s = readCondition(*child, u"s");
            piece.ne = readCondition(*child, u"ne");
            piece.nw = readCondition(*child, u"nw");
            piece.se = readCondition(*child, u"se");
            piece.sw = readCondition(*child, u"sw");
            painter.pieces.push_back(piece);
        }
        painters.push_back(std::move(painter));
    }
    for (const Element* element : parser.getElements(u"AutoTile")) {
        AutoTileData entry;
        entry.painter = toMultiByte(element->getAttribute(u"painter"));
        // Every part counts, empty ones too: a missing list is the single friend 0 (empty cells).
        const std::u16string friends = element->getAttribute(u"friends");
        if (friends.empty()) entry.friends.push_back(0);
        for (const std::u16string& part : split(friends, u",")) entry.friends.push_back(readNumber(part));
        entry.no = element->getIntAttribute(u"no", 0);
        entry.srcOffsetX = std::clamp(element->getIntAttribute(u"srcOffsetX", 0), -kMaxRuleCoordinate, kMaxRuleCoordinate);
        entry.srcOffsetY = std::clamp(element->getIntAttribute(u"srcOffsetY", 0), -kMaxRuleCoordinate, kMaxRuleCoordinate);
        autoTiles.push_back(std::move(entry));
    }
    // Painter ids are resolved only after both lists are complete, so an entry may name a painter
    // that stands later in the document.
    index();
}

void AutoTilePainter::index() {
    firstByTile.clear();
    firstPainterById.clear();
    painterOfEntry.assign(autoTiles.size(), -1);
    // emplace leaves an existing key alone, so the first of several duplicates wins: if entries 0
    // and 3 both have tile number 5, the table keeps 5 -> 0. An entry whose painter id is unknown
    // keeps the -1 set above.
    for (size_t i = 0; i < painters.size(); ++i) firstPainterById.emplace(painters[i].id, i);
    for (size_t i = 0; i < autoTiles.size(); ++i) {
        firstByTile.emplace(autoTiles[i].no, i);
        const auto painter = firstPainterById.find(autoTiles[i].painter);
        if (painter != firstPainterById.end()) painterOfEntry[i] = static_cast<int>(painter->second);
    }
}

const AutoTilePainter::AutoTileData* AutoTilePainter::findAutoTile(int tile) const {
    const auto found = firstByTile.find(tile);
    // The pointer leads into the list itself and is invalid after the next load.
    return found == firstByTile.end() ? nullptr : &autoTiles[found->second];
}

const AutoTilePainter::AutoTilePainterData* AutoTilePainter::findPainter(std::string_view id) const {
    const auto found = firstPainterById.find(std::string(id));
    return found == firstPainterById.end() ? nullptr : &painters[found->second];
}

int AutoTilePainter::differs(const AutoTileData& entry, int tile, int x, int y) const {
    // Cells beyond the map edge count as the same family, so no border is drawn along the edge;
    // the same holds for every neighbour when no cells are set.
    if (!cells || x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Cells are stored row by row; widening before the multiplication keeps the index from
    // overflowing int.
    const int value = cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return value == tile || entry.isFriend(value) ? 0 : 1;
}

bool AutoTilePainter::paint(Graphics& graphics, int tile, int x, int y, const Rect& destination, int /*tint*/) {
    if (firstByTile.empty()) return false;
    const auto found = firstByTile.find(tile);
    if (found == firstByTile.end()) return false;
    const AutoTileData& entry = autoTiles[found->second];
    const int painterIndex = painterOfEntry[found->second];
    if (painterIndex < 0) return false;
    const AutoTilePainterData& painter = painters[static_cast<size_t>(painterIndex)];
    // Without a sheet the tile is still claimed, so the caller does not draw the plain tile in its
    // place.
    if (!image) return true;

    // Piece rectangles are laid out in a 16-unit cell, and the destination width alone sets the
    // scale for both axes. At width 24 the scale is 1.5: a piece at x 5 with width 8 lands 7
    // pixels in (7.5 truncated) and is 12 wide.
    const double scale = destination.width / 16.0;
    const int n = differs(entry, tile, x, y - 1);
    const int w = differs(entry, tile, x - 1, y);
    const int e = differs(entry, tile, x + 1, y);
    const int s = differs(entry, tile, x, y + 1);
    const int nw = differs(entry, tile, x - 1, y - 1);
    const int ne = differs(entry, tile, x + 1, y - 1);
    // The lower diagonals are named crosswise: sw is the lower-right cell, se the lower-left.
    const int sw = differs(entry, tile, x + 1, y + 1);
    const int se = differs(entry, tile, x - 1, y + 1);
    auto passes = [](int condition, int flag) { return condition == -1 || condition == flag; };
    // There is no stop at the first match: every piece whose eight conditions hold is drawn, later
    // ones over earlier ones.
    for (const auto& piece : painter.pieces) {
        if (!passes(piece.n, n) || !passes(piece.w, w) || !passes(piece.e, e) || !passes(piece.s, s) ||
            !passes(piece.nw, nw) || !passes(piece.ne, ne) || !passes(piece.sw, sw) || !passes(piece.se, se))
            continue;
        // The entry's offset shifts the source without scaling it, which lets several tiles share
        // one painter: src x 32 with offset 64 reads from x 96.
        const Rect source(clampToInt(static_cast<double>(piece.src.x) + entry.srcOffsetX),
                          clampToInt(static_cast<double>(piece.src.y) + entry.srcOffsetY), piece.src.width, piece.src.height);
        // Each product is truncated on its own, then placed in the cell.
        const Rect target(clampToInt(destination.x + std::trunc(piece.dest.x * scale)),
                          clampToInt(destination.y + std::trunc(piece.dest.y * scale)),
                          clampToInt(piece.dest.width * scale), clampToInt(piece.dest.height * scale));
        graphics.drawImage(*image, target, source);
    }
    return true;
}
