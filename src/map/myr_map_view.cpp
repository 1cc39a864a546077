// The first-person view of a dungeon floor: a fog fill, the background, the pre-rendered floor
// and ceiling layer, then every visible cell from the farthest row to the nearest with its
// floor marks, wall faces and wall marks. Side faces are pre-warped once per key (stock
// entries); front faces are upright rectangles drawn with scaled blits.
#include <algorithm>
#include <climits>
#include <cmath>

#include "database/event_floor_list.h"
#include "foundation/field_formats.h"
#include "foundation/random.h"
#include "map/cell_wrap.h"
#include "map/game_resource_manager.h"
#include "map/myr_map.h"
#include "media/image_manager.h"
#include "media/textured_fill.h"
#include "script/tokenizer.h"

namespace {

// Cells drawn to each side of the centre line, indexed by distance: 1 gives a row of 3 cells and 6
// a row of 13. The loops index it up to getVisibleDistance(), which must therefore not exceed 5.
constexpr int kLateralExtent[6] = {1, 1, 3, 6, 8, 8};

// Nearest integer, halves away from zero.
int nearest(double value) {
    // Casting a double outside the int range is undefined behaviour, so large values are clamped
    // before the cast.
    const double rounded = std::round(value);
    if (rounded >= INT_MAX) return INT_MAX;
    if (rounded <= INT_MIN) return INT_MIN;
    return static_cast<int>(rounded);
}

// Puts the strength in the top byte and the colour in the lower three. The clamp keeps a strength
// above 255 from losing its high bits in the shift.
uint32_t tintOf(COLORREF color, int strength) {
    return (static_cast<uint32_t>(std::clamp(strength, 0, 255)) << 24) | (color & 0xFFFFFFu);
}

// Unpacks a COLORREF, whose red is in the low byte. Start and end are clamped because a plain cast
// to a byte would turn 300 into 44.
std::unique_ptr<Gradation> gradationOf(COLORREF color, int start, int end, int direction) {
    auto gradation = std::make_unique<Gradation>();
    gradation->red = static_cast<uint8_t>(color & 0xFF);
    gradation->green = static_cast<uint8_t>((color >> 8) & 0xFF);
    gradation->blue = static_cast<uint8_t>((color >> 16) & 0xFF);
    gradation->start = static_cast<uint8_t>(std::clamp(start, 0, 255));
    gradation->end = static_cast<uint8_t>(std::clamp(end, 0, 255));
    gradation->direction = static_cast<uint8_t>(direction);
    return gradation;
}

// A picture that can be drawn: present and not empty.
Image* usable(MyrMapImage& set, int kind) {
    if (!set.hasImage(kind)) return nullptr;
    Image* image = set.getImage(kind);
    return image->getBitmap().isEmpty() ? nullptr : image;
}

// The facing of the direction as seen by a viewer facing `facing`: 1 ahead, 2 right, 4 behind,
// 8 left (the bits of north, east, south, west).
int relativeDirection(int facing, int direction) {
    // For a viewer facing east, a south side lies to the right, so the result is East. A direction
    // that is None stays None.
    const Direction view(facing);
    if (direction == view.getValue()) return Direction::North;
    if (direction == view.turnRight().getValue()) return Direction::East;
    if (direction == view.reverse().getValue()) return Direction::South;
    if (direction == view.turnLeft().getValue()) return Direction::West;
    return Direction::None;
}

// Smallest upright rectangle around the four corners. Corners count as pixels inside it, hence the
// + 1: x from 10 to 14 gives width 5.
Rect boxOf(const FaceQuad& quad) {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, quad.points[2 * i]);
        maxX = std::max(maxX, quad.points[2 * i]);
        minY = std::min(minY, quad.points[2 * i + 1]);
        maxY = std::max(maxY, quad.points[2 * i + 1]);
    }
    return Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}

void toPoints(const FaceQuad& quad, Point points[4]) {
    for (int i = 0; i < 4; ++i) points[i] = Point{quad.points[2 * i], quad.points[2 * i + 1]};
}

}  // namespace

// Reads x and y from the third and fifth of the first seven tokens, as in warp ( 3 , 7 ) ; which
// gives 3 and 7. A shorter script is no warp, and an exception also ends as false. Use x and y
// only after true, since x may already be written when reading y fails.
bool parseWarpScript(const std::u16string& script, int& x, int& y) {
    try {
        Tokenizer tokenizer(script);
        std::vector<Token> tokens;
        while (tokens.size() < 7 && tokenizer.hasMore()) {
            Token token = tokenizer.nextToken();
            if (token.type == -1) break;
            tokens.push_back(std::move(token));
        }
        if (tokens.size() < 7 || tokens[0].text != u"warp" || tokens[1].text != u"(" || tokens[3].text != u",")
            return false;
        x = readDecimal(tokens[2].text);
        y = readDecimal(tokens[4].text);
        return true;
    } catch (...) {
        return false;
    }
}

bool parseWarpScript(const GameEvent& event, int& x, int& y) { return parseWarpScript(event.getScript(), x, y); }

// Geometry

bool MyrMap::computeFaceQuad(const Rect& rect, int kind, int lateral, int distance, int side, int faceKind,
                             int direction, const GameEvent* event, FaceQuad& quad) const {
    // Projects one face of a cell into four screen corners, stored as x, y pairs. Upright faces
    // run left-top, left-bottom, right-bottom, right-top; floor faces run far-left, near-left,
    // near-right, far-right. On false the quad is left unset.
    const int w = rect.width;
    const int h = rect.height;
    const double faceW = (w * 4) / 3;
    const double faceH = (h * 4) / 3;
    // Each step away halves the size. For a view 480 wide faceW is 640, so W is 320 at distance 0,
    // 160 at distance 1 and 80 at distance 2.
    const double scale = std::pow(0.5, std::abs(distance) + 1);
    const double W = scale * faceW;
    const double H = scale * faceH;
    const double cx = w / 2 + rect.x;
    const double cy = h / 2 + rect.y;
    // The eye height moves the horizon. At 128, e is 0 and k is 0.5, which centres the far face
    // vertically around cy.
    const double e = 128 - eyeHeight;
    const double k = (2 - eyeHeight / 128.0) / 2;
    const double L = lateral;
    const double farLeft = L * W + cx - W / 2;
    // The near edge uses twice the scale of the far edge, so it coincides with the far edge of the
    // row in front and neighbouring cells join. At width 480, lateral 0 and distance 0, farLeft is
    // 80 and nearLeft is -80.
    const double nearLeft = cx - W + L * 2 * W;
    const double farTop = cy + e - H * k;
    const double nearTop = cy + e - 2 * H * k;
    // Horizontal run of a side wall between its far and near edge. It grows with the lateral
    // offset, as walls further out are seen at a wider angle.
    const double sideWidth = (std::abs(lateral) + 0.5) * W;
    int* p = quad.points;
    const auto set = [p](int corner, double x, double y) {
        p[2 * corner] = nearest(x);
        p[2 * corner + 1] = nearest(y);
    };

    if (faceKind != 0 && faceKind != 2) {
        if (side == 0) {
            set(0, farLeft, farTop);
            set(1, farLeft, farTop + H);
            set(2, farLeft + W, farTop + H);
            set(3, farLeft + W, farTop);
        } else if (side == 1) {
            // The right wall of a cell left of the centre faces away from the viewer, so there is
            // nothing to draw. The left wall below mirrors this test.
            if (lateral < 0) return false;
            // The 0.05 tips the rounding of an edge near half a pixel: 399.5 becomes 399.45 and
            // ends at 399 instead of 400.
            const double x = farLeft + W - 0.05;
            set(0, x, farTop);
            set(1, x, farTop + H);
            set(2, x + sideWidth + 1, nearTop + 2 * H);
            set(3, x + sideWidth + 1, nearTop);
        } else {
            if (lateral > 0) return false;
            const double x = farLeft - sideWidth;
            set(0, x, nearTop);
            set(1, x, nearTop + 2 * H);
            set(2, farLeft + 0.05, farTop + H);
            set(3, farLeft + 0.05, farTop);
        }
        return true;
    }

    // Floor face (a ceiling face is the floor face mirrored about the horizon).
    const bool isMark = event != nullptr && kind != -1;
    const Direction markFacing = event ? event->getFacing() : Direction(Direction::None);
    // A priority 1 event with a facing keeps the full width of the cell floor. Other marks are
    // inset by a, b and c, so that their outline stays inside the cell.
    const bool wallWithDirection = isMark && event->getEffectivePriority() == 1 && markFacing != Direction::None;
    const double a = isMark && !wallWithDirection ? 0.24 * W : 0;
    const double b = isMark && !wallWithDirection ? 0.3 * W : 0;
    const double c = isMark && !wallWithDirection ? 0.1 * H : 0;
    const double yFar = farTop + H + c;
    const double yNear = nearTop + 2 * H - c - 1;
    set(0, farLeft + a, yFar);
    set(1, nearLeft + b, yNear);
    set(2, nearLeft + 2 * W - b, yNear);
    set(3, farLeft + W - a, yFar);
    if (isMark) {
        double f = 0.8;
        if (wallWithDirection) {
            f = 0.9;
        } else {
            // Places the mark's edges at 80% and 20% of the way from the near to the far edge. At
            // width 480, distance 0 and lateral 0, the far edge runs from 125 to 355 and the near
            // edge from 48 to 432, both centred on 240.
            const double d = farLeft - nearLeft;
            p[0] = nearest(nearest(d * 0.8) + nearLeft + a);
            p[6] = nearest(nearest(d * 0.8) + nearLeft + 2 * W * 0.6 - a);
            p[2] = nearest(nearest(d * 0.2) + nearLeft + b);
            p[4] = nearest(nearest(d * 0.2) + nearLeft + 2 * W * 0.9 - b);
        }
        if (markFacing != Direction::None) {
            // A mark with a facing shrinks to a strip along the side it faces, as the viewer sees
            // it. The opposite edge moves over by f, which leaves a fifth of the depth or width,
            // or a tenth for a priority 1 event.
            double c0x = p[0], c0y = p[1], c1x = p[2], c1y = p[3], c2x = p[4], c2y = p[5], c3x = p[6], c3y = p[7];
            const double dy = c0y - c1y;
            switch (relativeDirection(direction, markFacing.getValue())) {
            case Direction::North:
                c2y += dy * f;
                // dy is negative here because the far edge lies higher on the screen, so adding it
                // lifts the near corners towards the far edge.
                c1y += dy * f;
                c1x += (c0x - c1x) * f;
                c2x -= (c2x - c3x) * f;
                break;
            case Direction::East:
                c1x += (c2x - c1x) * f;
                c0x += (c3x - c0x) * f;
                break;
            case Direction::South:
                c3y -= dy * f;
                c0y -= dy * f;
                c0x -= (c0x - c1x) * f;
                c3x += (c2x - c3x) * f;
                break;
            case Direction::West:
                c2x -= (c2x - c1x) * f;
                c3x -= (c3x - c0x) * f;
                break;
            default: break;
            }
            set(0, c0x, c0y);
            set(1, c1x, c1y);
            set(2, c2x, c2y);
            set(3, c3x, c3y);
        }
    }
    // Rounding can put the near edge on the same row as the far edge. Moving it down by one keeps
    // the face from collapsing.
    if (p[5] < p[1] + 1) {
        p[5] += 1;
        p[3] = p[5];
    }
    if (faceKind == 2) {
        // Reflects y about the horizon row: with cy 100, a floor row at 150 becomes 50. The
        // corners are reordered so that a ceiling face starts at its near-left corner, which is
        // why makeFogGradation swaps its two ends for ceilings.
        const int mirror = 2 * static_cast<int>(cy);
        const FaceQuad floor = quad;
        const int order[4] = {1, 0, 3, 2};  // near-left, far-left, far-right, near-right
        for (int i = 0; i < 4; ++i) {
            p[2 * i] = floor.points[2 * order[i]];
            p[2 * i + 1] = mirror - floor.points[2 * order[i] + 1];
        }
    }
    return true;
}

// With a lit light source the probability is a percentage: 30 succeeds for the remainders 0 to 29.
// Otherwise the chance is even. Each call rolls anew, so the same half door can look different
// from one drawing to the next.
bool MyrMap::halfDoorRoll() const {
    if (lightSource.lit) return lightSource.halfDoorDetectionProbability > static_cast<int64_t>(getRandomNumber() % 100);
    return (getRandomNumber() & 1u) != 0;
}

// Decides what a face shows: 0 nothing, 1 wall, 2 door. faceIndex is 0 for the front, 1 for the
// left and 2 for the right face. A one-sided kind depends on which side of the cell the face lies
// on.
int MyrMap::classifyFace(int facing, int wallKind, int faceIndex) const {
    // True when the face is the cell's north or east side. For a viewer facing south the left face
    // is the east side, so case 1 accepts South.
    bool northEast = false;
    switch (faceIndex) {
    case 0: northEast = facing == Direction::North || facing == Direction::East; break;
    case 1: northEast = facing == Direction::East || facing == Direction::South; break;
    case 2: northEast = facing == Direction::North || facing == Direction::West; break;
    default: break;
    }
    const bool southWest = !northEast;
    switch (wallKind) {
    case WallNone:
    case WallInvisible: return 0;
    case WallWall: return 1;
    case WallDoor: return 2;
    case WallSWDoor: return southWest ? 2 : 1;
    case WallNEDoor: return northEast ? 2 : 1;
    case WallSWShutter: return southWest ? 0 : 1;
    case WallNEShutter: return northEast ? 0 : 1;
    case WallHalfDoor: return halfDoorRoll() ? 2 : 1;
    case WallHalfSWDoor: return southWest ? (halfDoorRoll() ? 2 : 1) : 1;
    case WallHalfNEDoor: return northEast ? (halfDoorRoll() ? 2 : 1) : 1;
    // Unknown kinds count as solid walls.
    default: return 1;
    }
}

// Fog strength at both ends of a face: with step 40 and distance 2 it is 120 at the far edge and
// 80 at the near one. Null means no fog at all, which callers may pass straight to setGradation.
std::unique_ptr<Gradation> MyrMap::makeFogGradation(int faceKind, int distance) const {
    const int step = getFogStep();
    const int far = std::min(255, (std::abs(distance) + 1) * step);
    if (far == 0) return nullptr;
    const int near = std::min(255, std::abs(distance) * step);
    return faceKind == 2 ? gradationOf(fogColor, near, far, 0) : gradationOf(fogColor, far, near, 0);
}

// Fades from white towards the fog colour with distance. For black fog, step 40 and distance 3 the
// level is 120 and each channel becomes 135. The floor of 30 keeps marks from going fully black.
COLORREF MyrMap::getMarkColour(int distance) const {
    const int level = std::min(230, std::abs(distance) * getFogStep());
    const auto channel = [level](int c) { return std::clamp(255 - ((255 - c) * level) / 255, 30, 255); };
    return static_cast<COLORREF>(channel(fogColor & 0xFF) | (channel((fogColor >> 8) & 0xFF) << 8) |
                                 (channel((fogColor >> 16) & 0xFF) << 16));
}

// Surfaces

void MyrMap::drawView(int facing, int x, int y, bool mirror) {
    // Passes the surface's own size, so renderView has no reason to recreate the surface while
    // drawing on it, as long as the distant layer has the same size.
    renderView(viewSurface, 0, 0, viewSurface.getWidth(), viewSurface.getHeight(), facing, x, y, mirror);
}

void MyrMap::blitView(Graphics& target, int x, int y) { viewSurface.drawTo(target, x, y, 0, 0, SRCCOPY); }

// Recreates both surfaces when the clamped size differs from either and then redraws the distant
// layer. True tells the caller that stock images computed for the old size no longer fit and must
// be cleared.
bool MyrMap::setBackBufferSize(int w, int h) {
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    if (viewSurface.getWidth() == w && viewSurface.getHeight() == h && distantViewSurface.getWidth() == w &&
        distantViewSurface.getHeight() == h)
        return false;
    viewSurface.createImage(w, h);
    distantViewSurface.createImage(w, h);
    renderDistantView();
    return true;
}

void MyrMap::renderDistantView() {
    Image& layer = distantViewSurface.getImage();
    Bitmap& bitmap = layer.getBitmap();
    if (bitmap.isEmpty()) return;
    bitmap.setAlphaEnabled(false);
    // Fog-coloured pixels are the colour key, so wherever no floor or ceiling texture is drawn the
    // background shows through once renderView lays this layer over it.
    bitmap.setColorKey(fogColor);
    bitmap.setColorKeyEnabled(true);
    distantViewSurface.setFillColor(fogColor);
    distantViewSurface.fillRect(0, 0, layer.getWidth(), layer.getHeight());
    // For black fog every byte of the bitmap is set to zero, so that the untouched area is
    // uniform.
    if (fogColor == 0) std::fill_n(bitmap.getBits(), static_cast<size_t>(bitmap.getStride()) * layer.getHeight(), 0);
    const Rect rect(0, 0, layer.getWidth(), layer.getHeight());
    const int distance = getVisibleDistance();
    for (const auto& [textureKind, bindingFaceKind] : {std::pair{FloorTexture, 0}, std::pair{CeilingTexture, 2}}) {
        const int faceKind = bindingFaceKind;  // a lambda below captures it (no structured binding)
        Image* texture = usable(*this, textureKind);
        if (!texture) continue;
        for (int d = 0; d <= distance; ++d) {
            // Each distance has its own fog gradation. It is removed after the row because the
            // texture is shared and would otherwise stay shaded for its next user.
            texture->setGradation(makeFogGradation(faceKind, d));
            const auto drawFace = [&](int lateral) {
                FaceQuad quad;
                if (!computeFaceQuad(rect, -1, lateral, d, 0, faceKind, Direction::None, nullptr, quad)) return;
                const int* q = quad.points;
                fillTexturedQuad(*texture, layer, false, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
            };
            // Works from the centre outwards and leaves the middle cell for last, so its pixels
            // win where rounded edges overlap.
            for (int i = 1; i <= kLateralExtent[d]; ++i) {
                drawFace(i);
                drawFace(-i);
            }
            drawFace(0);
            texture->setGradation(nullptr);
        }
    }
    bitmap.setAlphaEnabled(true);
}

// Looks a face up by its key and creates it on the first request; stockImages owns the entry. The
// key does not include rect, so the stock must be cleared when the view size changes. Side 1 needs
// lateral >= 0 and side -1 needs lateral <= 0, because otherwise computeFaceQuad sets no corners.
StockImage& MyrMap::getStockImage(const Rect& rect, int kind, int lateral, int distance, int side, int faceKind) {
    if (StockImage* found = stockImages.find(kind, lateral, distance, side, faceKind)) return *found;
    auto entry = std::make_unique<StockImage>();
    entry->kind = kind;
    entry->lateral = lateral;
    entry->distance = distance;
    entry->side = side;
    entry->faceKind = faceKind;
    FaceQuad quad;
    computeFaceQuad(rect, kind, lateral, distance, side, faceKind, Direction::None, nullptr, quad);
    std::copy_n(quad.points, 8, entry->corners);
    const Rect box = boxOf(quad);
    entry->minX = box.x;
    entry->minY = box.y;
    entry->maxX = box.x + box.width - 1;
    entry->maxY = box.y + box.height - 1;
    // Side faces get a warped picture here. Front faces store just their corners and box, as
    // drawCell scales the texture itself.
    if (side != 0 && faceKind == 1) {
        if (Image* texture = usable(*this, kind == 1 ? WallTexture : DoorTexture)) {
            const int* q = quad.points;
            createQuadImage(*texture, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], *entry);
            entry->ready = !entry->getBitmap().isEmpty();
            const int step = getFogStep();
            if (entry->ready && step > 0) {
                // Bakes the fog into the columns: with step 40 and distance 1 it runs from 40 at
                // the near edge to 80 at the far one. A left wall has its near edge at the left, a
                // right wall at the right, hence the swapped order. A later change of fog makes
                // the entry stale.
                const int far = std::clamp((std::abs(distance) + 1) * step, 0, 255);
                const int near = std::clamp(far - step, 0, 255);
                if (side < 0) shadeImageColumns(*entry, near, far, fogColor);
                else shadeImageColumns(*entry, far, near, fogColor);
            }
        }
    }
    return stockImages.add(std::move(entry));
}

// Prefers the background picture for this facing and falls back to the common one when that is
// absent or empty.
int MyrMap::getBackgroundFor(int facing) {
    const int variant = backgroundVariantKind(facing);
    if (usable(*this, variant)) return variant;
    return Background;
}

// The view

std::vector<ViewPoint> MyrMap::collectViewPoints(int facing, int x, int y) {
    // Lists cells from the nearest row to the farthest, each row starting with its centre. Lateral
    // is positive to the viewer's right, so the sign s turns it round when facing south or west. A
    // facing outside the four directions gives an empty list.
    std::vector<ViewPoint> points;
    const int distance = getVisibleDistance();
    int64_t px = int64_t{wrapCell(x, width)} + width;
    int64_t py = int64_t{wrapCell(y, height)} + height;
    const bool worksInDarkness = lightSource.worksInDarkness();
    // Sight passes through a warp on the centre line: the row continues at the warp's target. This
    // does not happen in dark cells or with a light that works in darkness.
    const auto followWarp = [&](int cx, int cy, int& dx, int& dy) {
        if (isDarkAt(cx, cy) || worksInDarkness) return false;
        const GameEvent* warp = events.getWarpEventAt(cx, cy);
        if (!warp || !parseWarpScript(*warp, dx, dy)) return false;
        dx = wrapCell(dx, width);
        dy = wrapCell(dy, height);
        return true;
    };
    if (facing == Direction::North || facing == Direction::South) {
        const int s = facing == Direction::North ? 1 : -1;
        for (int d = 0; d <= distance; ++d) {
            int cx = wrapCell(px, width);
            int cy = wrapCell(py - int64_t{s} * d, height);
            int dx = 0, dy = 0;
            if (followWarp(cx, cy, dx, dy)) {
                cx = dx;
                cy = dy;
                // Moves the base so that this row and the following ones are counted from the
                // target. Facing north with a warp at distance 2 to y 5, py becomes height + 7,
                // and distance 3 then reads row 4. The side cells below also come from the target
                // area.
                px = int64_t{width} + dx;
                py = int64_t{height} + dy + int64_t{s} * d;
            }
            points.push_back({cx, cy, 0, d});
            for (int i = 1; i <= kLateralExtent[d]; ++i) {
                points.push_back({wrapCell(px + i, width), cy, i * s, d});
                points.push_back({wrapCell(px - i, width), cy, -i * s, d});
            }
        }
    } else if (facing == Direction::East || facing == Direction::West) {
        const int s = facing == Direction::East ? 1 : -1;
        for (int d = 0; d <= distance; ++d) {
            int cx = wrapCell(px + int64_t{s} * d, width);
            int cy = wrapCell(py, height);
            int dx = 0, dy = 0;
            if (followWarp(cx, cy, dx, dy)) {
                cx = dx;
                cy = dy;
                // Same shift as above along x: subtracting s * d here makes the next row lie one
                // step beyond the target.
                px = int64_t{width} + dx - int64_t{s} * d;
                py = int64_t{height} + dy;
            }
            points.push_back({cx, cy, 0, d});
            for (int i = 1; i <= kLateralExtent[d]; ++i) {
                points.push_back({cx, wrapCell(py + i, height), i * s, d});
                points.push_back({cx, wrapCell(py - i, height), -i * s, d});
            }
        }
    }
    return points;
}

// Paints from back to front: fog, background, distant layer, then cells. partyDark is set here and
// read later by drawCell, so cells must not be drawn without it.
void MyrMap::renderView(Graphics& graphics, int x0, int y0, int w, int h, int facing, int x, int y, bool mirror) {
    if (w < 1 || h < 1) return;
    const Rect rect(x0, y0, w, h);
    graphics.fillRectAlpha(rect, fogColor, 255);
    x = wrapCell(x, width);
    y = wrapCell(y, height);
    partyDark = isDarkAt(x, y);
    // In the dark without a suitable light the picture stays plain fog.
    if (partyDark && !lightSource.worksInDarkness()) return;
    // Must come before the distant layer and stock images are used, since both depend on the view
    // size.
    if (setBackBufferSize(w, h)) clearStockImages();

    // A negative width starting at the right edge asks for the picture flipped horizontally.
    const Rect mirrored(x0 + w - 1, y0, -w, h);
    if (hasImage(Background)) {
        Image& background = *getImage(getBackgroundFor(facing));
        Rect source = getImageBounds(background);
        bool keepUnmirrored = false;
        if (const auto* item = dynamic_cast<ImageResourceItem*>(findResourceItem(ResourceBackground, getImageName(Background)))) {
            if (item->getScalingType() == 1 && source.width > 0 && source.height > 0) {
                Rect cut = source;
                // Compares the aspect ratios without division. For a 400 by 300 view and an 800 by
                // 300 picture, the cut is 400 wide and starts at x 200, which keeps the middle of
                // the picture.
                if (int64_t{w} * source.height <= int64_t{h} * source.width) {
                    cut.width = static_cast<int>(int64_t{w} * source.height / h);
                    cut.x = source.x + (source.width - cut.width) / 2;
                } else {
                    cut.height = static_cast<int>(int64_t{h} * source.width / w);
                    cut.y = source.y + (source.height - cut.height) / 2;
                }
                if (cut.y == source.y) source = cut;  // only horizontal cuts are made
            }
            // A background with movement type 0 stays as it is even when the view is mirrored.
            keepUnmirrored = item->getMovementType() == 0;
        }
        graphics.drawImage(background, mirror && !keepUnmirrored ? mirrored : rect, source);
    }
    graphics.drawImage(distantViewSurface.getImage(), mirror ? mirrored : rect, Rect(0, 0, w, h));

    const std::vector<ViewPoint> points = collectViewPoints(facing, x, y);
    // Reverse order draws the farthest row first, so nearer walls cover what lies behind them.
    for (auto it = points.rbegin(); it != points.rend(); ++it) drawCell(graphics, rect, *it, facing);
    // Lays fog of about half strength over the finished view, so a dark cell stays dim even with
    // the light.
    if (partyDark && lightSource.worksInDarkness()) graphics.fillRectAlpha(rect, fogColor, 128);
}

void MyrMap::fillFace(Graphics& graphics, const FaceQuad& quad, COLORREF color) {
    Point points[4];
    toPoints(quad, points);
    graphics.setPen(PenSolid, 1, color);
    graphics.setFillColor(color);
    graphics.fillQuad(points);
}

// Draws floor, walls, wall marks and lifted floor pictures in that order, because each may have to
// cover the one before. Side faces come from the stock, front faces are scaled directly.
void MyrMap::drawCell(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing) {
    drawCellFloor(graphics, rect, point, facing);
    const int D = std::abs(point.distance);
    const int L = point.lateral;
    const bool dark = isDarkAt(point.x, point.y);
    // A light that works in darkness reveals just the party's own cell; other dark cells stay fog.
    const bool lit = lightSource.worksInDarkness() && L == 0 && point.distance == 0;
    const Direction view(facing);
    // The order front, left, right must match faceIndex in the table below and in classifyFace.
    const int walls[3] = {getWall(point.x, point.y, view.getValue()), getWall(point.x, point.y, view.turnLeft().getValue()),
                          getWall(point.x, point.y, view.turnRight().getValue())};
    const int back = getWall(point.x, point.y, view.reverse().getValue());
    const int penWidth = std::max(1, 3 - D);
    const int distance = getVisibleDistance();
    const bool atLimit = D == distance;
    const bool outside = std::abs(L) == distance + 1;
    const int step = getFogStep();

    // Left face, front face, right face.
    const struct { int faceIndex; int side; bool allowed; } faces[] = {{1, -1, L <= 0}, {0, 0, true}, {2, 1, L >= 0}};
    for (const auto& face : faces) {
        // Cells left of the centre show no right face and cells right of it no left face; the
        // centre column shows both.
        if (!face.allowed) continue;
        const int kind = classifyFace(facing, walls[face.faceIndex], face.faceIndex);
        FaceQuad quad;
        if (kind == 0) {
            // At the visibility limit an open face can be closed with fog, so that the view does
            // not run on into the background. Side faces get this only in the outermost column.
            if (fillDistantView && atLimit && (face.side == 0 || outside) &&
                computeFaceQuad(rect, 1, L, point.distance, face.side, 1, facing, nullptr, quad))
                fillFace(graphics, quad, fogColor);
            continue;
        }
        StockImage& entry = getStockImage(rect, kind, L, point.distance, face.side, 1);
        std::copy_n(entry.corners, 8, quad.points);
        const Rect box(entry.minX, entry.minY, entry.maxX - entry.minX + 1, entry.maxY - entry.minY + 1);
        if (face.side == 0) {
            if (Image* picture = usable(*this, kind == 1 ? WallTexture : DoorTexture)) {
                const uint32_t savedTint = picture->getTint();
                // Fog for front faces grows with distance: step 40 and distance 1 give 80, capped
                // at 230 so that some texture remains. Dark cells get 255, which is pure fog. The
                // old tint is restored because the picture is shared.
                picture->setTint(tintOf(fogColor, dark && !lit ? 255 : std::min(230, (D + 1) * step)));
                graphics.drawImage(*picture, box, Rect(0, 0, picture->getWidth(), picture->getHeight()));
                picture->setTint(savedTint);
                continue;
            }
        } else if (dark && !lit) {
            fillFace(graphics, quad, fogColor);
            continue;
        } else if (entry.ready) {
            graphics.drawImage(entry, box, Rect(0, 0, entry.getWidth(), entry.getHeight()));
        }
        // Without a usable picture the face becomes a black shape with a white outline that gets
        // thinner with distance.
        if (face.side == 0 || !entry.ready) {
            Point points[4];
            toPoints(quad, points);
            graphics.setPen(PenSolid, penWidth, 0xFFFFFF);
            graphics.setFillColor(0);
            graphics.fillQuad(points);
        }
        // The wall's thickness beside a side face of the cell straight ahead.
        if (face.side != 0 && L == 0 && D == 1 && back == WallNone && !partyDark) {
            if (Image* wall = usable(*this, WallTexture)) {
                // Takes the outer eighth of the wall picture and draws it a third as wide as the
                // face, next to its outer edge. For a box at x 100 with width 30, the left strip
                // covers 91 to 100 and the right one 130 to 139.
                const int eighth = wall->getWidth() / 8;
                const Rect source(face.side < 0 ? 0 : wall->getWidth() - eighth, 0, eighth, wall->getHeight());
                const int third = box.width / 3;
                const Rect strip(face.side < 0 ? box.x - third + 1 : box.x + box.width, box.y, third, box.height);
                const uint32_t savedTint = wall->getTint();
                wall->setTint(tintOf(fogColor, std::min(230, D * step)));
                graphics.drawImage(*wall, strip, source);
                wall->setTint(savedTint);
            }
        }
    }
    drawWallEvents(graphics, rect, point, facing);
    // The second pass over the floor pictures. It has to follow the walls, or the cell's far wall
    // would cover the lifted ones.
    drawFloorPictures(graphics, rect, point, facing, true);
}

bool MyrMap::liftAboveCover(const Rect& rect, FaceQuad& quad) const {
    // A picture on a floor ahead whose bottom falls behind the covering window rises until its
    // bottom meets the window's top; pictures already clear of it (farther cells) stay put.
    const int visibleBottom = rect.y + rect.height - coveredRows;
    // Finds the lowest corner, as y values sit at the odd indexes. With a view 480 high at y 0 and
    // 100 covered rows, the visible bottom is 380, so a corner at 420 lifts the whole quad by 40.
    // On false the quad is unchanged.
    int bottom = quad.points[1];
    for (int i = 1; i < 8; i += 2) bottom = std::max(bottom, quad.points[i]);
    const int lift = bottom - visibleBottom;
    if (coveredRows <= 0 || lift <= 0) return false;
    for (int i = 1; i < 8; i += 2) quad.points[i] -= lift;
    return true;
}

// Runs twice per cell: drawCellFloor calls it with lifted false before the walls, drawCell with
// true after them. Each textured picture is drawn in just one of the passes, depending on what
// liftAboveCover says.
void MyrMap::drawFloorPictures(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing, bool lifted) {
    const int D = point.distance;
    // Nothing is lifted out of the dark: only the party's own cell shows there.
    if (lifted && (D <= 0 || coveredRows <= 0 || isDarkAt(point.x, point.y))) return;
    std::vector<GameEvent*> marks;
    events.getEventsAt(point.x, point.y, marks);
    // The cell's own floor event is added last, so its picture lies above those of placed events.
    if (GameEvent* cellEvent = getCellFloorEvent(point.x, point.y)) marks.push_back(cellEvent);
    const int attribute = getCellAttribute(point.x, point.y);
    for (GameEvent* event : marks) {
        const int position = event->getEffectivePriority();
        // Priority 1 events with a facing belong to a wall and are left to drawWallEvents.
        if (position == 1 && event->getFacing() != Direction::None) continue;
        const int faceKind = position == 2 ? 2 : 0;
        const std::u16string texturePath = event->getTexture();
        if (!texturePath.empty() && position != 1) {
            if (std::shared_ptr<Image> texture = ImageManager::getInstance().getImage(texturePath)) {
                FaceQuad quad;
                // Passing no event gives the full cell area for the texture. The outline below
                // passes the event and gets the inset, turned shape instead.
                computeFaceQuad(rect, attribute, point.lateral, D, 0, faceKind, facing, nullptr, quad);
                // A lifted picture reaches above its floor, where the cell's far wall would hide
                // it: it is drawn after the cell's walls, the others before them.
                if ((faceKind == 0 && D > 0 && liftAboveCover(rect, quad)) != lifted) continue;
                texture->setGradation(makeFogGradation(faceKind, D));
                graphics.drawImageQuad(*texture, quad.points);
                texture->setGradation(nullptr);
            }
        }
        // The outline belongs to the first pass alone, so it is drawn once and stays at its place
        // on the floor.
        if (event->isVisible3D() && !lifted) {
            FaceQuad quad;
            computeFaceQuad(rect, attribute, point.lateral, D, 0, faceKind, facing, event, quad);
            Point points[4];
            toPoints(quad, points);
            graphics.drawPolygon(points, 4, std::max(1, 3 - std::abs(D)), getMarkColour(D));
        }
    }
}

// A dark cell is closed off as a solid block of fog, so nothing inside or behind it shows. Its
// floor pictures appear only when it is the party's own cell and the light works in darkness.
void MyrMap::drawCellFloor(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing) {
    const int L = point.lateral;
    const int D = point.distance;
    if (isDarkAt(point.x, point.y)) {
        FaceQuad quad;
        const auto fill = [&](int lateral, int distance, int side, int faceKind, bool shorterRight, bool higherBottom) {
            if (!computeFaceQuad(rect, -1, lateral, distance, side, faceKind, facing, nullptr, quad)) return;
            if (shorterRight) {
                // Pulls the right corners in by one pixel, so the fill does not run over the
                // neighbouring face.
                quad.points[4] -= 1;
                quad.points[6] -= 1;
            }
            if (higherBottom) {
                quad.points[3] -= 1;
                quad.points[5] -= 1;
            }
            fillFace(graphics, quad, fogColor);
        };
        fill(L, D, 0, 0, false, false);
        fill(L, D, 0, 2, false, false);
        fill(L, D, 0, 1, true, false);
        // The side towards the viewer is the same plane as the front face of the row before, so it
        // is drawn with distance D - 1. Likewise the inner side of a cell at lateral -1 is the
        // left face of the centre cell.
        if (D > 0) fill(L, D - 1, 0, 1, false, true);
        if (L < 0) fill(L + 1, D, -1, 1, true, false);
        if (L > 0) fill(L - 1, D, 1, 1, true, false);
        if (L == 0) {
            fill(0, D, -1, 1, true, false);
            fill(0, D, 1, 1, true, false);
        }
        if (!(L == 0 && D == 0 && lightSource.worksInDarkness())) return;
    }
    drawFloorPictures(graphics, rect, point, facing, false);
}

// Draws textures and outlines of wall events on the faces of this cell. A wall is shared by two
// cells, so the method looks both in the cell itself and in the cells ahead, left and right for
// events facing back at it.
void MyrMap::drawWallEvents(Graphics& graphics, const Rect& rect, const ViewPoint& point, int facing) {
    const Direction view(facing);
    const int L = point.lateral;
    const int D = point.distance;
    const int step = getFogStep();
    const Direction steps[4] = {Direction::None, view, view.turnLeft(), view.turnRight()};
    std::vector<GameEvent*> found;
    for (const Direction stepDirection : steps) {
        int x = point.x, y = point.y;
        switch (stepDirection.getValue()) {
        case Direction::North: --y; break;
        case Direction::East: ++x; break;
        case Direction::South: ++y; break;
        case Direction::West: --x; break;
        default: break;
        }
        // Wrapping after the step lets a wall on the floor's edge find the event on the opposite
        // edge.
        x = wrapCell(x, width);
        y = wrapCell(y, height);
        const bool own = stepDirection == Direction::None;
        found.clear();
        events.getWallEventsAt(x, y, own ? Direction(Direction::None) : stepDirection.reverse(), found);
        for (GameEvent* event : found) {
            const Direction facingOf = event->getFacing();
            if (facingOf == Direction::None) continue;
            // A neighbour's event is named from its own side of the wall, so its facing is
            // reversed. Facing north, an event in the cell ahead that faces south is drawn on this
            // cell's north face.
            const int direction = own ? facingOf.getValue() : facingOf.reverse().getValue();
            int side = 0;
            switch (relativeDirection(facing, direction)) {
            case Direction::East: side = 1; break;
            case Direction::West: side = -1; break;
            default: break;
            }
            FaceQuad quad;
            // Skips side faces that are turned away from the viewer.
            if (!computeFaceQuad(rect, 1, L, D, side, 1, facing, nullptr, quad)) continue;
            const std::u16string texturePath = event->getTexture();
            // Ahead and behind both end up as side 0, so without this test a texture on the cell's
            // rear wall would appear on its far wall.
            const bool behindInOwnCell = own && direction == view.reverse().getValue();
            if (!texturePath.empty() && !behindInOwnCell) {
                if (std::shared_ptr<Image> texture = ImageManager::getInstance().getImage(texturePath)) {
                    if (std::unique_ptr<Gradation> shade = makeFogGradation(1, D)) {
                        // The gradation starts with the far strength, which suits a right wall
                        // whose far edge is at the left. A left wall needs the ends swapped. A
                        // front face has one depth and gets one strength, matching the wall tint
                        // in drawCell: 80 for step 40 and distance 1.
                        shade->direction = 1;
                        if (side < 0) std::swap(shade->start, shade->end);
                        if (side == 0) shade->start = shade->end = static_cast<uint8_t>(std::min(230, (std::abs(D) + 1) * step));
                        texture->setGradation(std::move(shade));
                    }
                    graphics.drawImageQuad(*texture, quad.points);
                    texture->setGradation(nullptr);
                }
            }
            if (event->isVisible3D()) {
                Point points[4];
                toPoints(quad, points);
                graphics.drawPolygon(points, 4, std::max(1, 3 - std::abs(D)), getMarkColour(D));
            }
        }
    }
}
