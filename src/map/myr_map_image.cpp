/*
 * Keeps a floor's pictures in a map by kind, finds and loads them from stored path values, and
 * prepares copies that make drawing cheaper. A load goes from the stored value through path
 * resolution to the picture itself, and then does the follow-up work of its kind: facing variants
 * for a background, a composed picture for a door. The door step reads the wall texture as it is
 * at that moment, so the wall has to be loaded before the door. The overhead strip derives a
 * turned copy and scaled pieces from its pixels, and both must be dropped or rebuilt whenever the
 * strip changes.
 */
#include "map/myr_map_image.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/message_box.h"
#include "foundation/path_utilities.h"
#include "map/direction.h"
#include "map/game_resource_manager.h"
#include "media/graphics.h"

namespace {

// A stored value that names a place outside the project: "/x", "\x", "C:x", "\\server\x".
bool isAbsoluteValue(const std::u16string& path) {
    if (path.empty()) return false;
    if (path[0] == u'/' || path[0] == u'\\') return true;
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// The pixel value (blue, green, red, zero) of a colour key.
uint32_t keyPixel(COLORREF key) { return ((key >> 16) & 0xFFu) | (key & 0xFF00u) | ((key & 0xFFu) << 16); }

// The colour of a pixel value, as colour keys are compared.
COLORREF colorOf(uint32_t pixel) { return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu); }

// Turns a thrown Exception into false, so callers have one failure path for a missing file and an
// unreadable one. Exceptions of unrelated types still pass through.
bool loadQuietly(Image& image, const std::u16string& path) {
    try {
        return image.load(path);
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

// WallImage

WallImage::~WallImage() { turned.release(); }

// The scaled pieces are cut from the strip and its turned copy, so they go too; a piece left
// behind would keep drawing the old picture.
void WallImage::release() {
    pieces.clear();
    turned.release();
    Image::release();
}

bool WallImage::load(const std::u16string& path) {
    tileSize = 16;
    // Releasing before the load means a failed load leaves neither a turned copy nor scaled pieces
    // of the previous strip.
    release();
    const bool loaded = Image::load(path);
    if (loaded) makeTurnedCopy();
    return loaded;
}

void WallImage::makeTurnedCopy() {
    pieces.clear();
    const int width = getWidth();
    const int height = getHeight();
    turned.release();
    if (width <= 0 || height <= 0 || !turned.create(width, height)) return;
    const Bitmap& strip = getBitmap();
    Bitmap& copy = turned.getBitmap();
    const int tile = tileSize;
    // The integer division drops a partial tile at the right end: a strip 40 pixels wide gives two
    // turned tiles.
    for (int t = 0; t < width / tile; ++t) {
        for (int i = 0; i < tile; ++i) {
            // Column i of the turned tile is filled from source row 15 - i, and its row j from
            // source column j. The pixel at (3, 0) of a tile therefore lands at (15, 3): the top
            // row becomes the right column.
            const int sourceRow = tile - 1 - i;
            if (i >= height || sourceRow >= height) continue;
            for (int j = 0; j < tile && j < height; ++j) {
                const uint32_t pixel = strip.getPixel(t * tile + j, sourceRow);
                // The copy keeps its own top byte, and only the three colour bytes come from the
                // strip.
                const uint32_t kept = copy.getPixel(t * tile + i, j) & 0xFF000000u;
                copy.setPixel(t * tile + i, j, kept | (pixel & 0xFFFFFFu));
            }
        }
    }
    copy.setColorKey(colorOf(strip.getPixel(0, 0)));
}

// Shifts the tile by half a cell so that it straddles the edge shared with the neighbour. With
// size 16 at (0, 0), north gives the rectangle (-1, -8) of 18 × 16 and east gives (8, -1) of 16 ×
// 18. A direction outside the four leaves the tile unshifted and unturned.
void WallImage::drawPiece(int wallKind, Graphics& graphics, int x, int y, int size, int direction) {
    const int half = size / 2;
    const int t = size > 8 ? 1 : 0;
    Rect destination(x, y, size, size);
    bool turnedTile = false;
    switch (direction) {
    case Direction::North: destination = Rect(x - t, y - half, size + 2 * t, size); break;
    case Direction::South: destination = Rect(x - t, y + half, size + 2 * t, size); break;
    case Direction::East: destination = Rect(x + half, y - t, size, size + 2 * t); turnedTile = true; break;
    case Direction::West: destination = Rect(x - half, y - t, size, size + 2 * t); turnedTile = true; break;
    default: break;
    }
    Image& source = turnedTile ? turned : static_cast<Image&>(*this);
    if (const ScaledPiece* piece = scaledPiece(source, wallKind, destination.width, destination.height, turnedTile)) {
        if (piece->box.width <= 0) return;  // nothing in the tile draws
        // Opacity and tint are not part of the cache key, so they are copied from the source at
        // each draw; otherwise a piece would keep the values of an earlier draw.
        piece->image->setOpacity(source.getOpacity());
        piece->image->setTint(source.getTint());
        graphics.drawImage(*piece->image,
                           Rect(destination.x + piece->box.x, destination.y + piece->box.y, piece->box.width,
                                piece->box.height),
                           piece->box);
        return;
    }
    graphics.drawImage(source, destination, Rect(tileSize * wallKind, 0, tileSize, tileSize));
}

// Returns the tile already scaled to the wanted size, building it on first use, or null when the
// caller has to draw from the source directly. The key holds wall kind, size and turned flag but
// nothing about the pixels, so the cache is only right while release or makeTurnedCopy clears it
// on a change of strip. The returned pointer refers into the cache and must not be kept across
// such a clear.
const WallImage::ScaledPiece* WallImage::scaledPiece(const Image& source, int wallKind, int width, int height,
                                                     bool turnedTile) {
    const Bitmap& bits = source.getBitmap();
    const bool alpha = bits.hasAlpha();
    const bool keyed = bits.isColorKeyEnabled();
    // Pictures drawn as plain copies, and unusual sizes, are drawn directly.
    if (bits.isEmpty() || (!alpha && !keyed) || width <= 0 || height <= 0 || width > 256 || height > 256 ||
        wallKind < 0 || wallKind > 255)
        return nullptr;
    const auto key = std::make_tuple(wallKind, width, height, turnedTile);
    if (auto found = pieces.find(key); found != pieces.end()) return &found->second;

    // The same sampling as Graphics::drawImage: column (int)(source x + j × sx), row
    // (int)(i × sy + source y); samples outside the picture draw nothing.
    const Rect tile(tileSize * wallKind, 0, tileSize, tileSize);
    // Source pixels per destination pixel. For wall kind 2 drawn 18 wide, sx is 16 / 18, so column
    // 17 samples 32 + 15.1, cut to 47, the last column of that tile.
    const double sx = static_cast<double>(tile.width) / width;
    const double sy = static_cast<double>(tile.height) / height;
    ScaledPiece piece;
    piece.image = std::make_unique<Image>();
    Bitmap& out = piece.image->getBitmap();
    out.setAlphaEnabled(alpha);
    piece.image->create(width, height);
    out.setColorKey(bits.getColorKey());
    out.setColorKeyEnabled(keyed);
    out.setAlphaEnabled(alpha);
    const COLORREF colorKey = bits.getColorKey();
    // The value for samples outside the picture has to be one that does not draw: zero alpha for
    // an alpha picture, the key colour for a keyed one. A wall kind beyond the end of the strip
    // thus gives an empty piece.
    const uint32_t nothing = alpha ? 0u : keyPixel(colorKey);
    // The bounds start inverted, so the first drawing pixel sets all four, and maxX still at -1
    // afterwards means that no pixel draws.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int i = 0; i < height; ++i) {
        const int row = static_cast<int>(i * sy + tile.y);
        for (int j = 0; j < width; ++j) {
            const int column = static_cast<int>(tile.x + j * sx);
            uint32_t pixel = nothing;
            if (row >= 0 && row < bits.getHeight() && column >= 0 && column < bits.getWidth())
                pixel = bits.getPixel(column, row);
            out.setPixel(j, i, pixel);
            const bool draws = alpha ? (pixel >> 24) != 0 : colorOf(pixel) != colorKey;
            if (!draws) continue;
            minX = std::min(minX, j);
            maxX = std::max(maxX, j);
            minY = std::min(minY, i);
            maxY = std::max(maxY, i);
        }
    }
    // An empty box is cached as well, which lets drawPiece skip a blank tile without scanning it
    // again.
    piece.box = maxX < 0 ? Rect() : Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    return &pieces.emplace(key, std::move(piece)).first->second;
}

// StockImage

bool StockImage::matches(int otherKind, int otherLateral, int otherDistance, int otherSide, int otherFaceKind) const {
    if (faceKind != otherFaceKind) return false;
    // For floor faces, kind and side are ignored. For the others, wall kinds 2 and 5 share one
    // entry, while 1 and 2 do not.
    if (faceKind == 0) return lateral == otherLateral && distance == otherDistance;
    return lateral == otherLateral && distance == otherDistance && side == otherSide &&
           (kind == 1) == (otherKind == 1);
}

StockImage* StockImageContainer::find(int kind, int lateral, int distance, int side, int faceKind) const {
    for (const auto& entry : entries)
        if (entry->matches(kind, lateral, distance, side, faceKind)) return entry.get();
    return nullptr;
}

// Does not look for an equal entry; find returns the first match, so callers should search before
// adding. Each entry is its own heap object, so the returned reference survives later additions,
// until clear.
StockImage& StockImageContainer::add(std::unique_ptr<StockImage> entry) {
    entries.push_back(std::move(entry));
    return *entries.back();
}

// MyrMapImage

MyrMapImage::MyrMapImage() {
    // The strip is entered here because getImage would create a plain Image for the kind.
    // wallImage is a second, non-owning pointer to the map's entry, so that entry must not be
    // erased or replaced.
    auto strip = std::make_unique<WallImage>();
    wallImage = strip.get();
    images[Wall2D] = std::move(strip);
}

MyrMapImage::~MyrMapImage() = default;

// Asking for a kind creates its entry, after which hasImage is true even though nothing has been
// loaded. Use hasImage or getImageName to test without that effect.
Image* MyrMapImage::getImage(int kind) {
    std::unique_ptr<Image>& entry = images[kind];
    if (!entry) entry = std::make_unique<Image>();
    return entry.get();
}

std::u16string MyrMapImage::getImageName(int kind) const {
    const auto it = images.find(kind);
    return it == images.end() ? std::u16string() : it->second->getBitmap().getPath();
}

void MyrMapImage::removeImage(int kind) {
    if (kind == Wall2D) {
        // The strip stays: the overhead drawing keeps using it.
        wallImage->release();
        wallImage->getBitmap().setPath(u"");
        return;
    }
    // Destroys the picture, so pointers obtained earlier from getImage for this kind become
    // invalid.
    images.erase(kind);
    if (kind == Background)
        for (int variant = BackgroundNorth; variant <= BackgroundSouth; ++variant) images.erase(variant);
}

std::u16string MyrMapImage::resolveImagePath(int kind, const std::u16string& path) {
    // An absolute value is refused before any lookup, so not even its file name is tried in the
    // kind's folder.
    if (path.empty() || isAbsoluteValue(path)) return {};
    if (imageFileExists(path)) return path;
    if ((kind >= FloorTexture && kind <= DoorTexture) || kind == 23 || kind == 24) {
        const std::u16string candidate = getResourceFolder(getFloorImageResourceType(kind)) + u"/" + path;
        if (imageFileExists(candidate)) return candidate;
    }
    const std::u16string folder = getImageFolder(kind);
    std::u16string candidate = folder + u"/" + path;
    if (imageFileExists(candidate)) return candidate;
    // The last try drops the value's own folders: "old/a.png" is looked for as "a.png" directly in
    // the kind's folder.
    candidate = folder + u"/" + getFileTitleWide(path, false);
    if (imageFileExists(candidate)) return candidate;
    return {};
}

// An empty path removes the kind, but a failed load leaves its entry in the map, so hasImage stays
// true after the message.
bool MyrMapImage::loadImage(int kind, const std::u16string& path) {
    Image* image = getImage(kind);
    if (path.empty()) {
        removeImage(kind);
        return false;
    }
    const std::u16string resolved = resolveImagePath(kind, path);
    if (resolved.empty() || !loadQuietly(*image, resolved)) {
        showMessage(path + u"\nCouldn't load this image file.");
        return false;
    }
    switch (kind) {
    case Background2D:
    case Floor2D:
    case BackgroundNorth:
    case BackgroundEast:
    case BackgroundWest:
    case BackgroundSouth: image->setColorKeyEnabled(false); break;
    case Background:
        image->setColorKeyEnabled(false);
        // The variants derive their file names from the background's own path, so they can only be
        // loaded after it.
        for (int direction : {Direction::North, Direction::West, Direction::East, Direction::South})
            loadBackgroundVariant(direction);
        break;
    // Without a wall texture, getImage creates an empty one, and composeDoorImage then leaves the
    // door as loaded. Loading another wall later does not recompose the door here.
    case DoorTexture: composeDoorImage(*image, *getImage(WallTexture)); break;
    default: break;
    }
    return true;
}

int MyrMapImage::backgroundVariantKind(int direction) {
    switch (direction) {
    case Direction::East: return BackgroundEast;
    case Direction::South: return BackgroundSouth;
    case Direction::West: return BackgroundWest;
    default: return BackgroundNorth;
    }
}

void MyrMapImage::loadBackgroundVariant(int direction) {
    if (!hasImage(Background)) return;
    const int variantKind = backgroundVariantKind(direction);
    const std::u16string background = getImageName(Background);
    // The cast gives null both for an absent item and for one of another type. Removing the
    // variant keeps one from an earlier background from being shown with this one.
    if (!dynamic_cast<ImageResourceItem*>(findResourceItem(ResourceBackground, background))) {
        removeImage(variantKind);
        return;
    }
    std::u16string folder;
    std::u16string name = background;
    const size_t slash = background.find_last_of(u"/\\");
    if (slash != std::u16string::npos) {
        folder = background.substr(0, slash + 1);
        name = background.substr(slash + 1);
    }
    if (folder.size() >= 2 && folder[1] == u':') folder.erase(0, 2);
    std::u16string extension;
    // The dot is searched for after the folder is split off, so a dot in a folder name is not
    // taken for the extension. "Sky/Night.png" facing north becomes "Sky/Night_n.png".
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) {
        extension = name.substr(dot);
        name.erase(dot);
    }
    const std::u16string variant = folder + name + getDirectionSuffix(direction) + extension;
    if (imageFileExists(variant) && loadQuietly(*getImage(variantKind), variant)) {
        getImage(variantKind)->setColorKeyEnabled(false);
        return;
    }
    // Also drops the empty entry that getImage made for a variant that failed to load, so the
    // plain background is used for that direction.
    removeImage(variantKind);
}

void MyrMapImage::composeDoorImage(Image& door, Image& wall) {
    const int doorWidth = door.getWidth();
    const int doorHeight = door.getHeight();
    const int wallWidth = wall.getWidth();
    const int wallHeight = wall.getHeight();
    if (doorWidth < 11 || doorHeight < 11 || wallWidth < 11 || wallHeight < 11 || !wall.isLoaded()) return;
    Bitmap& doorBitmap = door.getBitmap();
    // Only a door whose pixels near its two upper corners are equal is composed; any other keeps
    // its own picture and size.
    if (doorBitmap.getPixel(2, 2) != doorBitmap.getPixel(doorWidth - 2, 3)) return;

    const COLORREF doorKey = doorBitmap.getColorKey();
    const bool doorKeyEnabled = doorBitmap.isColorKeyEnabled();
    const COLORREF wallKey = wall.getBitmap().getColorKey();
    const double scale = static_cast<double>(wallHeight) / doorHeight;
    const int scaledWidth = static_cast<int>(doorWidth * scale);
    const int scaledHeight = static_cast<int>(doorHeight * scale);
    std::unique_ptr<Image> scaled = Image::createScaled(door, scaledWidth, scaledHeight);
    // A door of 50 × 100 on a wall of 200 × 200 is scaled to 100 × 200 and starts at column 50.
    // For a door wider than the wall the offset is negative, and both sides are cropped about
    // equally.
    const int offsetX = (wallWidth - scaledWidth) / 2;
    const int offsetY = wallHeight - scaledHeight;

    const bool doorAlpha = doorBitmap.hasAlpha();
    const std::u16string doorPath = doorBitmap.getPath();
    // The door is overwritten in place, so its scaled copy, key, alpha flag and path have to be
    // taken before this call and the settings put back after it. The path matters because
    // getImageName reads it.
    if (!door.create(wallWidth, wallHeight)) return;
    doorBitmap.setAlphaEnabled(doorAlpha);
    doorBitmap.setPath(doorPath);
    doorBitmap.setColorKey(doorKey);
    doorBitmap.setColorKeyEnabled(doorKeyEnabled);
    const bool wallAlpha = wall.getBitmap().hasAlpha();
    const Bitmap& wallBitmap = wall.getBitmap();
    const Bitmap& scaledBitmap = scaled->getBitmap();
    const int scaledW = scaled->getWidth();
    const int scaledH = scaled->getHeight();
    for (int y = 0; y < wallHeight; ++y) {
        for (int x = 0; x < wallWidth; ++x) {
            // The door's own pixels cover the wall whatever its colour there: a wall pixel of the
            // wall's key colour (a line of mortar, say) must not cut through the door.
            const int sx = x - offsetX;
            const int sy = y - offsetY;
            if (sx >= 0 && sy >= 0 && sx < scaledW && sy < scaledH) {
                const uint32_t s = scaledBitmap.getPixel(sx, sy);
                if (colorOf(s) != doorKey) {
                    doorBitmap.setPixel(x, y, s);
                    continue;
                }
            }
            uint32_t c = wallBitmap.getPixel(x, y);
            // Holes where the wall itself is clear: a wall with an alpha channel is clear where its
            // alpha is 0 (its key colour only names the first such pixel, and an opaque wall's key
            // is the colour of its top-left pixel, a line of mortar, say, which it draws); a wall
            // without one is clear in its key colour.
            if (wallAlpha ? (c >> 24) == 0 : colorOf(c) == wallKey) {
                // The hole is written in the door's key colour, not the wall's, since the result
                // is drawn with the door's settings; its top byte is zero, so it is clear by alpha
                // too.
                doorBitmap.setPixel(x, y, keyPixel(doorKey));
                continue;
            }
            // The top byte of a wall without alpha carries no opacity, so it is set to full;
            // otherwise the wall could vanish in a door picture that uses alpha.
            if (!wallAlpha) c |= 0xFF000000u;
            doorBitmap.setPixel(x, y, c);
        }
    }
}
