// The starter project's pictures: window skin, marks and icons, dungeon textures and
// backgrounds, enemies, the courtyard's tiles and hero, and the full-screen pictures.
#include <algorithm>
#include <cmath>
#include <string>

#include "resources_draw.h"
#include "resources_generate.h"

namespace resources_generate {

namespace generate_pictures {

using content_writers::Picture;
using namespace resources_draw;
// The drawing one, not the text engine's namespace of that name.
using resources_draw::text;

namespace {

constexpr unsigned kWhite = rgb(255, 255, 255);
constexpr unsigned kBlack = rgb(0, 0, 0);

// Window skin: a double border on the 64 × 64 square, the cursor and three arrows inside.
bool systemSkin(Output& out) {
    // Each frame is inset one pixel and is two pixels smaller than the last, so the three lines
    // lie side by side at offsets 1, 2 and 3. The pale one sits between two darker ones, and the
    // outermost row and column of the square stay unpainted.
    Picture p(64, 64);
    frame(p, 1, 1, 62, 62, rgb(120, 130, 170));
    frame(p, 2, 2, 60, 60, rgb(230, 230, 245));
    frame(p, 3, 3, 58, 58, rgb(120, 130, 170));
    triangle(p, 19, 18, 19, 29, 28, 23, kWhite);        // cursor (16, 16): pointing right
    triangle(p, 19, 44, 28, 44, 23, 36, kWhite);        // (16, 32): up
    triangle(p, 35, 20, 44, 20, 39, 28, kWhite);        // (32, 16): down, the next-page mark
    triangle(p, 44, 35, 44, 44, 36, 39, kWhite);        // (32, 32): left
    return out.picture("starter/Graphics/System/system.png", p, true);
}

// Eight frames of a ring of dots, one brighter dot going round.
bool waitCursor(Output& out) {
    // Eight cells of 16 × 16 stand side by side, one per frame, and the same eight dot positions
    // are drawn in each.
    Picture p(128, 16);
    for (int f = 0; f < 8; ++f)
        for (int d = 0; d < 8; ++d) {
            // Dots are 45 degrees apart. As y grows downward, rising d runs clockwise from the
            // right-hand dot: d = 2 lands at the bottom, (8, 13) in its cell.
            const double a = d * M_PI / 4;
            // Rounding keeps the ring symmetrical: for d = 1, 5 × cos 45° is 3.54 and becomes 4,
            // and for d = 3 it becomes -4. The farthest centre is 5 from the middle, so a dot of
            // radius 1 stays inside its own cell.
            const int x = 16 * f + 8 + static_cast<int>(std::lround(5 * std::cos(a)));
            const int y = 8 + static_cast<int>(std::lround(5 * std::sin(a)));
            disc(p, x, y, 1, d == f ? kWhite : rgb(110, 110, 140));
        }
    return out.picture("starter/Graphics/System/cursor_wait.png", p, true);
}

// Both pictures are drawn before either is written, and the gold is written only if the chest
// succeeded. The coins come from a generator with a constant seed, so the pile does not depend on
// anything outside this function.
bool chestAndGold(Output& out) {
    Picture chest(128, 96);
    chest.paint(14, 40, 100, 50, rgb(120, 72, 30));
    ellipse(chest, 64, 40, 50, 22, rgb(140, 86, 36));
    chest.paint(14, 40, 100, 4, rgb(70, 40, 16));
    // The bands must follow the body, the lid and the dark seam, since they run over all three.
    // They end at y 90, the same bottom edge as the body (40 + 50).
    for (int x : {14, 60, 110}) chest.paint(x, 22, 4, 68, rgb(200, 170, 60));
    chest.paint(56, 46, 16, 14, rgb(230, 200, 80));
    chest.paint(62, 51, 4, 6, kBlack);
    Picture gold(96, 64);
    Noise noise(7);
    for (int i = 0; i < 40; ++i) {
        // Two declarators in one declaration are evaluated in order, so x takes its number before
        // y. Centres fall in 18 to 77 and 26 to 53, which leaves room for the 7 × 4 radii inside
        // the 96 × 64 picture.
        const int x = 18 + static_cast<int>(noise.next() % 60), y = 26 + static_cast<int>(noise.next() % 28);
        ellipse(gold, x, y, 7, 4, rgb(170, 130, 20));
        // The bright face is smaller and one pixel higher, so a dark rim remains, thickest below.
        // Each coin is finished before the next is begun, which makes later coins lie on top of
        // earlier ones.
        ellipse(gold, x, y - 1, 6, 3, rgb(240, 200, 60));
    }
    return out.picture("starter/Graphics/System/chest.png", chest, true) &&
           out.picture("starter/Graphics/System/gold.png", gold, true);
}

// What the maze shows on the floor of a stairs cell and a fountain's cell, seen from above with
// the picture's top edge away from the party: a stairwell of six steps falling into the dark
// inside a stone rim, and a round stone basin of water with ripples round its spout.
bool stairsAndFountain(Output& out) {
    Picture stairs(128, 128);
    const unsigned stone = rgb(150, 140, 124), edge = rgb(84, 70, 56);
    stairs.paint(8, 8, 112, 112, edge);
    stairs.paint(10, 10, 108, 108, stone);
    stairs.paint(22, 18, 84, 94, edge);
    // Steps are 15 rows high (2 + 11 + 2) and start at y 20, 35, and so on to 95, so the last ends
    // at 110, inside the well that ends at 112. The mixing weight rises from 40 at the top to 255
    // at the bottom; a seventh step would pass 255 and leave the well.
    for (int step = 0; step < 6; ++step) {
        const int y = 20 + 15 * step;
        const unsigned tread = mix(rgb(34, 28, 24), rgb(176, 150, 118), 40 + 43 * step);
        stairs.paint(24, y, 80, 2, shade(tread, 130));      // the step's edge
        stairs.paint(24, y + 2, 80, 11, tread);
        stairs.paint(24, y + 13, 80, 2, shade(tread, 50));  // the foot of the next step up
    }
    Picture fountain(128, 128);
    const unsigned water = rgb(50, 100, 200), ripple = rgb(120, 170, 240);
    // Concentric discs go from the largest to the smallest, each covering the middle of the one
    // before and leaving only a ring of it. Changing the order would hide the smaller ones.
    disc(fountain, 64, 64, 58, edge);
    disc(fountain, 64, 64, 56, rgb(160, 156, 150));
    disc(fountain, 64, 64, 46, rgb(96, 92, 88));
    disc(fountain, 64, 64, 44, water);
    // A ripple is a disc with a water disc three pixels smaller on top: radius 34 then 31, and 22
    // then 19. The wider ring has to come first, or its water would wipe out the narrower one.
    for (int r : {34, 22}) {
        disc(fountain, 64, 64, r, ripple);
        disc(fountain, 64, 64, r - 3, water);
    }
    disc(fountain, 64, 64, 10, rgb(160, 156, 150));
    disc(fountain, 64, 64, 5, rgb(220, 240, 255));
    return out.picture("starter/Graphics/System/stairs.png", stairs, true) &&
           out.picture("starter/Graphics/System/fountain.png", fountain, true);
}

// 16 icons: the six attributes (0-5) and the nine states (6-14), the last cell empty.
bool icons(Output& out) {
    Picture p(256, 16);
    // Left edge of cell i; every icon below adds its own offset within 0 to 15 to it.
    auto at = [](int i) { return 16 * i; };
    line(p, at(0) + 3, 12, at(0) + 12, 3, rgb(220, 220, 235), 2);                 // slash
    p.paint(at(1) + 6, 2, 4, 8, rgb(150, 110, 70));                                // strike
    p.paint(at(1) + 3, 2, 10, 5, rgb(170, 170, 180));
    triangle(p, at(2) + 8, 1, at(2) + 3, 14, at(2) + 13, 14, rgb(240, 110, 30));  // fire
    disc(p, at(2) + 8, 11, 3, rgb(255, 220, 80));
    line(p, at(3) + 8, 1, at(3) + 8, 14, rgb(150, 210, 255));                     // cold
    line(p, at(3) + 2, 4, at(3) + 14, 11, rgb(150, 210, 255));
    line(p, at(3) + 2, 11, at(3) + 14, 4, rgb(150, 210, 255));
    disc(p, at(4) + 8, 8, 5, rgb(255, 250, 190));                                 // holy
    frame(p, at(4) + 1, 1, 14, 14, rgb(255, 230, 120));
    disc(p, at(5) + 8, 9, 5, rgb(120, 200, 60));                                  // poison
    disc(p, at(5) + 8, 3, 2, rgb(120, 200, 60));
    // Colours and letters are parallel tables: entry s of both belongs to state s, drawn in cell 6
    // + s. The letter P occurs twice, at 4 and 6, and only the disc's colour tells those two
    // apart.
    const unsigned states[9] = {rgb(90, 90, 90),  rgb(160, 150, 140), rgb(40, 40, 40),  rgb(150, 150, 160), rgb(230, 220, 90),
                                rgb(120, 120, 230), rgb(90, 190, 70), rgb(200, 90, 200), rgb(230, 230, 230)};
    const char* letters[9] = {"D", "A", "L", "S", "P", "Z", "P", "F", "M"};
    for (int s = 0; s < 9; ++s) {
        const int x = at(6 + s);
        disc(p, x + 8, 8, 7, states[s]);
        // The yellow disc (4) and the near-white one (8) take a black letter because a white one
        // would hardly show on them.
        text(p, x + 6, 5, letters[s], s == 8 || s == 4 ? kBlack : kWhite);
    }
    return out.picture("starter/Graphics/System/icons.png", p, true);
}

// The party's mark on the automap: an arrow to the north, east, south and west.
bool playerMarks(Output& out) {
    Picture p(64, 16);
    const unsigned c = rgb(255, 80, 60);
    // The first corner in each call is the arrow's tip, and cell i starts at x = 16 × i. The east
    // arrow, for instance, has its tip at (30, 8), near the right side of the cell that spans 16
    // to 31.
    triangle(p, 8, 1, 2, 14, 14, 14, c);
    triangle(p, 30, 8, 17, 2, 17, 14, c);
    triangle(p, 40, 14, 34, 1, 46, 1, c);
    triangle(p, 49, 8, 62, 2, 62, 14, c);
    return out.picture("starter/Graphics/System/player.png", p, true);
}

// Each hint is a separate 16 × 16 file named after its table row, with a disc for the round ones
// and a flat bar for the others. The first failed write ends the loop, so later hints are not
// attempted.
bool controllerHints(Output& out) {
    const struct { const char* file; const char* label; unsigned color; bool round; } hints[] = {
        {"lb", "LB", rgb(90, 90, 110), false}, {"rb", "RB", rgb(90, 90, 110), false},
        {"x", "X", rgb(40, 90, 200), true},     {"y", "Y", rgb(220, 180, 30), true}};
    for (const auto& h : hints) {
        Picture p(16, 16);
        if (h.round)
            disc(p, 8, 8, 7, h.color);
        else
            p.paint(0, 3, 16, 11, h.color);
        // Half the measured width is taken off the middle column, which centres one-letter and
        // two-letter labels alike.
        text(p, 8 - textWidth(h.label) / 2, 5, h.label, kWhite);
        if (!out.picture(std::string("starter/Graphics/System/Controller/") + h.file + ".png", p, true)) return false;
    }
    return true;
}

// The overhead tiles of the sixteen floor kinds (4 × 4) and their event marks.
const unsigned kKindColors[16] = {
    rgb(70, 70, 80),    rgb(200, 150, 90), rgb(200, 170, 40),  rgb(150, 120, 90), rgb(120, 180, 230), rgb(20, 20, 30),
    rgb(170, 90, 220),  rgb(10, 10, 10),   rgb(60, 140, 220),  rgb(180, 60, 60),  rgb(230, 60, 160),  rgb(70, 70, 80),
    rgb(70, 70, 80),    rgb(70, 70, 80),   rgb(70, 70, 80),    rgb(70, 70, 80)};

// Two sheets are built in one pass with the same layout, so a kind's floor and its mark sit in the
// same cell. Kind 6, for example, is at column 2, row 1, which is (32, 16).
bool overheadTiles(Output& out, const std::string& base) {
    Picture floors(64, 64), marks(64, 64);
    for (int k = 0; k < 16; ++k) {
        const int x = 16 * (k % 4), y = 16 * (k / 4);
        floors.paint(x, y, 16, 16, k == 5 ? rgb(25, 25, 35) : rgb(60, 60, 70));
        frame(floors, x, y, 16, 16, rgb(45, 45, 55));
        // Kind 0 and kinds 11 to 15 get a floor tile but no mark; their cells in the marks sheet
        // stay empty.
        if (k == 0 || k > 10) continue;
        disc(marks, x + 8, y + 8, 4, kKindColors[k]);
        // The triangle has the disc's own colour, so the two merge into one shape.
        if (k == 4) triangle(marks, x + 8, y + 2, x + 3, y + 13, x + 13, y + 13, kKindColors[k]);
        // This disc has radius 6 and fully covers the one of radius 4 drawn just before, so kind 7
        // shows black whatever its table colour is.
        if (k == 7) disc(marks, x + 8, y + 8, 6, kBlack);
    }
    return out.picture(base + "Graphics/System/floor2D.png", floors) &&
           out.picture(base + "Graphics/System/eventFloor.png", marks, true);
}

// One 16 × 16 tile per wall kind: a band across the middle, doors with a gap, secret doors
// dotted, one-way kinds with a coloured half, invisible walls faint.
bool wallStrip(Output& out, const std::string& base) {
    Picture p(224, 16);
    // Everything starts in the key colour, and the same key is handed to the writer at the end.
    // Whatever no kind paints, including the whole of tile 0, therefore remains key.
    p.paint(0, 0, 224, 16, kKey);
    // The width 224 is 14 tiles of 16, so the picture's width and this limit have to change
    // together when a kind is added.
    for (int k = 1; k < 14; ++k) {
        const int x = 16 * k;
        const unsigned wall = rgb(220, 220, 220);
        switch (k) {
        // Two families of three doors share this code, and kinds 8 to 10 differ from 2 to 4 only
        // in a yellower door. The red strip marks the lower half for 3 and 9 and the upper half
        // for 4 and 10; it must be painted last because it lies over the door.
        case 2: case 3: case 4: case 8: case 9: case 10:
            p.paint(x, 6, 16, 4, wall);
            p.paint(x + 5, 5, 6, 6, k >= 8 ? rgb(230, 170, 60) : rgb(200, 120, 40));
            if (k == 3 || k == 9) p.paint(x + 5, 9, 6, 2, rgb(255, 60, 60));
            if (k == 4 || k == 10) p.paint(x + 5, 5, 6, 2, rgb(255, 60, 60));
            break;
        case 5: case 6: case 7:
            p.paint(x, 6, 16, 4, wall);
            // Dots start at 1, 4, 7, 10 and 13 and are two wide, so the last ends at column 14,
            // inside the tile.
            for (int i = 1; i < 16; i += 3) p.paint(x + i, 7, 2, 2, rgb(90, 200, 255));
            if (k == 6) p.paint(x, 9, 16, 1, rgb(255, 60, 60));
            if (k == 7) p.paint(x, 6, 16, 1, rgb(255, 60, 60));
            break;
        // Half the thickness of the other walls and a dimmer colour.
        case 11: p.paint(x, 7, 16, 2, rgb(120, 120, 160)); break;
        // Kinds 12 and 13 are mirror images: the red half is below in the first and above in the
        // second, following the same lower-then-upper order as the door pairs.
        case 12: p.paint(x, 6, 16, 2, wall); p.paint(x, 8, 16, 2, rgb(255, 60, 60)); break;
        case 13: p.paint(x, 6, 16, 2, rgb(255, 60, 60)); p.paint(x, 8, 16, 2, wall); break;
        // Only kind 1 gets here: a plain band with nothing on it.
        default: p.paint(x, 6, 16, 4, wall); break;
        }
    }
    return out.keyed(base + "Graphics/Dungeon/wall2D.png", p, kKey);
}

// Floor textures: walls of bricks or rough stone, floors and ceilings of flat slabs, doors
// with their frame in the test pixels (2, 2) and (width - 2, 3).
struct Theme {
    const char* name;
    unsigned wall, mortar, floor, ceiling, door;
    int brickW, brickH;
    // The wall uses this seed, the floor seed + 1 and the ceiling seed + 2, so stone takes 11, 12
    // and 13. Themes need seeds at least three apart to avoid sharing a number.
    uint32_t seed;
};
constexpr Theme kThemes[] = {
    {"stone", rgb(176, 150, 118), rgb(84, 70, 56), rgb(128, 120, 106), rgb(88, 80, 72), rgb(150, 96, 46), 32, 16, 11},
    {"cave", rgb(128, 142, 156), rgb(66, 74, 88), rgb(98, 112, 118), rgb(64, 72, 84), rgb(120, 126, 132), 24, 24, 23},
    {"crypt", rgb(186, 180, 198), rgb(92, 86, 104), rgb(112, 104, 124), rgb(60, 52, 72), rgb(140, 52, 52), 64, 16, 37},
};

// Each theme yields four files, one in each of the Walls, Floors, Ceilings and Doors folders, all
// under the theme's name. The first write that fails ends the work for that theme and the ones
// after it.
bool textures(Output& out) {
    for (const Theme& t : kThemes) {
        const std::string name = t.name;
        Picture wall(128, 96);
        bricks(wall, t.brickW, t.brickH, t.wall, t.mortar, t.seed);
        Picture floor(64, 64);
        blotches(floor, 16, t.floor, 8, t.seed + 1);
        // Joints go on after the blotches, at 0 and 32 in both directions, which makes slabs of 32
        // pixels. There is none on the right or bottom edge, so when copies are laid side by side
        // a joint is still one pixel wide.
        for (int i = 0; i < 64; i += 32) {
            floor.paint(i, 0, 1, 64, shade(t.floor, 60));
            floor.paint(0, i, 64, 1, shade(t.floor, 60));
        }
        Picture ceiling(64, 64);
        blotches(ceiling, 16, t.ceiling, 10, t.seed + 2);
        Picture door(64, 96);
        const unsigned trim = shade(t.door, 60);
        door.paint(0, 0, 64, 96, trim);
        // The panel starts at (6, 6) and reaches the bottom row (6 + 90 = 96), so the trim is left
        // at the top and both sides only. The test pixels (2, 2) and (62, 3) fall in that trim; a
        // much thinner frame would put door colour under them.
        door.paint(6, 6, 52, 90, t.door);
        for (int x = 14; x < 58; x += 12) door.paint(x, 6, 2, 90, shade(t.door, 80));
        // The handle follows the grooves because it overlaps the one at x 50 by a column.
        door.paint(46, 50, 5, 5, rgb(220, 200, 90));
        if (!out.picture("starter/Graphics/Dungeon/Walls/" + name + ".png", wall) ||
            !out.picture("starter/Graphics/Dungeon/Floors/" + name + ".png", floor) ||
            !out.picture("starter/Graphics/Dungeon/Ceilings/" + name + ".png", ceiling) ||
            !out.picture("starter/Graphics/Dungeon/Doors/" + name + ".png", door))
            return false;
    }
    return true;
}

// View backgrounds: dark bands; the caves have a variant per facing with a lighter glow.
bool backgrounds(Output& out) {
    Picture undercroft(320, 240);
    verticalBands(undercroft, 0, 0, 320, 240, rgb(30, 24, 20), rgb(8, 6, 5), 6);
    Picture crypt(320, 240);
    verticalBands(crypt, 0, 0, 320, 240, rgb(24, 16, 36), rgb(6, 4, 10), 6);
    if (!out.picture("starter/Graphics/Backgrounds/undercroft.png", undercroft) ||
        !out.picture("starter/Graphics/Backgrounds/crypt.png", crypt))
        return false;
    // The suffix is appended to the common name, so _n gives cave_n.png. The five caves differ
    // only in their first colour; the second is the same for all.
    const struct { const char* suffix; unsigned glow; } facings[] = {
        {"", rgb(20, 40, 50)}, {"_n", rgb(20, 50, 70)}, {"_e", rgb(30, 60, 40)}, {"_s", rgb(50, 40, 30)}, {"_w", rgb(40, 30, 60)}};
    for (const auto& f : facings) {
        Picture cave(320, 240);
        verticalBands(cave, 0, 0, 320, 240, f.glow, rgb(4, 6, 8), 6);
        if (!out.picture(std::string("starter/Graphics/Backgrounds/cave") + f.suffix + ".png", cave)) return false;
    }
    return true;
}

// One picture per enemy record, 128 × 128 on a transparent background.
void eyes(Picture& p, int cx, int cy, int gap, int r, unsigned color) {
    disc(p, cx - gap, cy, r, color);
    disc(p, cx + gap, cy, r, color);
}

// Shapes are painted from back to front, so bodies come before heads, and eyes come after the head
// they sit on. The index must agree with the order of kEnemyPictures, which names the file; an
// index outside 0 to 11 draws the miner.
void drawEnemy(Picture& p, int index) {
    switch (index) {
    case 0:  // rat
        ellipse(p, 60, 84, 40, 24, rgb(120, 100, 90));
        disc(p, 98, 74, 14, rgb(130, 110, 100));
        line(p, 20, 90, 4, 110, rgb(200, 150, 150), 3);
        eyes(p, 100, 70, 5, 2, rgb(255, 40, 40));
        break;
    case 1:  // slime
        ellipse(p, 64, 90, 48, 32, rgb(60, 200, 90));
        ellipse(p, 64, 70, 30, 24, rgb(90, 230, 120));
        eyes(p, 64, 74, 12, 5, kBlack);
        break;
    case 2:  // kobold
        p.paint(44, 50, 40, 56, rgb(150, 90, 50));
        disc(p, 64, 38, 20, rgb(170, 110, 60));
        triangle(p, 44, 30, 50, 8, 56, 26, rgb(170, 110, 60));
        triangle(p, 72, 26, 78, 8, 84, 30, rgb(170, 110, 60));
        eyes(p, 64, 36, 8, 3, rgb(255, 230, 0));
        line(p, 88, 40, 100, 110, rgb(180, 180, 190), 4);
        break;
    case 3:  // bat
        triangle(p, 64, 60, 4, 40, 30, 84, rgb(70, 50, 80));
        // Mirror of the other wing about x = 64: each x becomes 128 - x, so 4 and 30 turn into 124
        // and 98.
        triangle(p, 64, 60, 124, 40, 98, 84, rgb(70, 50, 80));
        disc(p, 64, 64, 16, rgb(90, 70, 100));
        eyes(p, 64, 60, 6, 3, rgb(255, 60, 60));
        break;
    case 4:  // skeleton
        disc(p, 64, 28, 18, rgb(230, 225, 210));
        eyes(p, 64, 26, 7, 4, kBlack);
        // Five ribs, at y 52, 62, 72, 82 and 92; the spine is painted over their middles
        // afterwards.
        for (int y = 52; y < 96; y += 10) p.paint(46, y, 36, 4, rgb(230, 225, 210));
        p.paint(62, 46, 4, 80, rgb(230, 225, 210));
        break;
    case 5:  // zombie
        p.paint(42, 44, 44, 70, rgb(90, 120, 80));
        disc(p, 64, 30, 18, rgb(120, 160, 100));
        eyes(p, 64, 28, 7, 3, rgb(250, 250, 200));
        line(p, 42, 56, 10, 62, rgb(120, 160, 100), 8);
        line(p, 86, 56, 118, 62, rgb(120, 160, 100), 8);
        break;
    case 6:  // spider
        // Four pairs of legs fan out from (64, 70), with left feet at (10, 30), (18, 54), (26, 78)
        // and (34, 102) and right feet mirrored. The body comes later and hides the point where
        // they meet.
        for (int i = 0; i < 4; ++i) {
            line(p, 64, 70, 10 + i * 8, 30 + i * 24, rgb(60, 40, 40), 3);
            line(p, 64, 70, 118 - i * 8, 30 + i * 24, rgb(60, 40, 40), 3);
        }
        ellipse(p, 64, 74, 26, 22, rgb(80, 50, 50));
        eyes(p, 64, 66, 6, 3, rgb(120, 255, 80));
        break;
    case 7:  // cultist
        triangle(p, 64, 20, 30, 124, 98, 124, rgb(110, 30, 50));
        disc(p, 64, 34, 14, rgb(40, 20, 30));
        eyes(p, 64, 34, 5, 2, rgb(255, 200, 60));
        break;
    case 8:  // orc
        p.paint(36, 50, 56, 66, rgb(80, 110, 60));
        disc(p, 64, 34, 22, rgb(100, 140, 70));
        eyes(p, 64, 30, 9, 3, rgb(255, 40, 20));
        p.paint(52, 44, 4, 8, kWhite);
        p.paint(72, 44, 4, 8, kWhite);
        break;
    case 9:  // gargoyle
        triangle(p, 64, 40, 2, 20, 34, 90, rgb(110, 110, 120));
        triangle(p, 64, 40, 126, 20, 94, 90, rgb(110, 110, 120));
        p.paint(46, 50, 36, 60, rgb(130, 130, 140));
        disc(p, 64, 40, 16, rgb(140, 140, 150));
        eyes(p, 64, 38, 6, 3, rgb(255, 140, 0));
        break;
    case 10:  // ghost
        ellipse(p, 64, 60, 38, 46, rgb(220, 230, 255), 170);
        eyes(p, 64, 52, 12, 6, rgb(30, 30, 60));
        ellipse(p, 64, 74, 8, 10, rgb(30, 30, 60));
        break;
    case 11:  // the crypt lord
        triangle(p, 64, 14, 14, 126, 114, 126, rgb(40, 30, 60));
        disc(p, 64, 36, 18, rgb(230, 225, 210));
        eyes(p, 64, 34, 7, 4, rgb(120, 200, 255));
        // Spikes stand 10 apart and are 8 wide, with their bases at y 18, the top of the skull (36
        // - 18).
        for (int x : {48, 58, 68, 78}) triangle(p, x, 18, x + 4, 4, x + 8, 18, rgb(230, 190, 40));
        line(p, 104, 20, 110, 126, rgb(200, 200, 210), 4);
        disc(p, 104, 18, 7, rgb(140, 60, 220));
        break;
    default:  // the old miner
        p.paint(40, 56, 48, 64, rgb(90, 70, 50));
        disc(p, 64, 40, 18, rgb(230, 190, 150));
        ellipse(p, 64, 26, 22, 10, rgb(200, 170, 40));
        disc(p, 64, 18, 4, rgb(255, 250, 180));
        eyes(p, 64, 40, 7, 2, kBlack);
        ellipse(p, 64, 54, 14, 8, rgb(230, 230, 230));
        line(p, 92, 50, 110, 120, rgb(120, 90, 60), 4);
        break;
    }
}

// Entry i is the file name for the figure that drawEnemy draws for i, and the 13 is repeated as
// the loop limit in enemies. Raising the size without adding a name would leave a null pointer
// there, which must not be appended to a std::string.
const char* const kEnemyPictures[13] = {"rat",    "slime",  "kobold", "bat",   "skeleton", "zombie", "spider",
                                        "cultist", "orc",   "gargoyle", "ghost", "lord",   "miner"};

bool enemies(Output& out) {
    for (int i = 0; i < 13; ++i) {
        Picture p(128, 128);
        drawEnemy(p, i);
        if (!out.picture(std::string("starter/Graphics/Enemies/") + kEnemyPictures[i] + ".png", p, true)) return false;
    }
    return true;
}

// Soft round puffs of white with falling alpha.
bool cloud(Output& out) {
    Picture p(256, 256);
    // Each row is centre x, centre y and radius. No puff reaches the picture's border: together
    // they span x 20 to 240 and y 32 to 218.
    const int puffs[][3] = {{128, 128, 90}, {80, 120, 60}, {176, 124, 64}, {128, 92, 60}, {120, 160, 56}};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int alpha = 0;
            for (const auto& c : puffs) {
                // Distance as a fraction of the puff's radius: 0 at the centre, 1 at the rim.
                const double d = std::hypot(x - c[0], y - c[1]) / c[2];
                // The integer division and multiplication cut alpha into steps of 12: at d = 0.5
                // the value 135 becomes 132. Taking the largest instead of the sum keeps
                // overlapping puffs at 180 or less, without bright seams.
                if (d < 1) alpha = std::max(alpha, static_cast<int>((1 - d * d) * 180) / 12 * 12);
            }
            if (alpha > 0) p.put(x, y, rgb(250, 250, 255), alpha);
        }
    return out.picture("starter/Graphics/cloud.png", p, true);
}

// The courtyard's sheet: 8 × 4 tiles of 16 × 16.
//   row 0: 0-3 water (the frames the game cycles through on a 2D map's ground layer: every ground
//          cell of 0 to 3 is rewritten each frame, so the courtyard draws none of them), 4 trunk,
//          5 tree top (drawn over), 6 gate, 7 sign
//   row 1: 8 water, the automatic tile's pieces in 9-12 (shore corners), 13 bench, 14 well, 15 ivy
//   row 2: 16 grass, 17 dark grass, 18 path, 19 flowers, 20 wall; the rest spare grass shades.
bool tileSheet(Output& out) {
    Picture p(128, 64);
    // Tile 5 relies on this fill: it paints no ground of its own, so the area round the tree top
    // stays key.
    p.paint(0, 0, 128, 64, kKey);
    // Top left pixel of tile t in a sheet eight tiles wide; tile 18 gives (32, 32).
    auto tile = [&](int t) { return std::pair{16 * (t % 8), 16 * (t / 8)}; };
    // Fills the whole tile and then scatters ten blades, so it has to run before anything else is
    // drawn on that tile. Each call has its own generator, and changing one tile's seed leaves the
    // others as they were.
    auto grass = [&](int t, unsigned base, uint32_t seed) {
        auto [x, y] = tile(t);
        Noise n(seed);
        p.paint(x, y, 16, 16, base);
        // The row's number is drawn before the column's, in two statements: as two arguments of
        // one call their order would be the compiler's choice, and the picture with it.
        for (int i = 0; i < 10; ++i) {
            // A blade is two pixels high, so limiting the offset to 0 to 13 keeps its lower pixel
            // within row 15.
            const int dy = static_cast<int>(n.next() % 14);
            const int dx = static_cast<int>(n.next() % 15);
            p.paint(x + dx, y + dy, 1, 2, shade(base, 130));
        }
    };
    const unsigned water = rgb(50, 100, 200), ripple = rgb(120, 170, 240);
    // The animated water: its ripples drift right by two pixels a frame; frame 3 shows as 1.
    for (int step = 0; step < 4; ++step) {
        auto [x, y] = tile(step);
        // The drift goes 0, 2, 4, 2, so the ripples swing back instead of jumping. A drift of 6
        // would push the second ripple past the tile's right edge (7 + 6 + 4 = 17).
        const int drift = 2 * (step == 3 ? 1 : step);
        p.paint(x, y, 16, 16, water);
        p.paint(x + 1 + drift, y + 5, 5, 1, ripple);
        p.paint(x + 7 + drift, y + 11, 4, 1, ripple);
    }
    // Fills the two lower rows with shades 80, 90, 100 and 110 by column; tile 17 keeps its 90 as
    // the dark grass. It must come before the blocks for 16, 18, 19 and 20, which paint over their
    // tiles.
    for (int t = 16; t < 32; ++t) grass(t, shade(rgb(70, 140, 60), 80 + (t % 4) * 10), 100u + static_cast<uint32_t>(t));
    grass(16, rgb(70, 140, 60), 3);
    {
        auto [x, y] = tile(18);
        p.paint(x, y, 16, 16, rgb(190, 170, 120));
        frame(p, x, y, 16, 16, rgb(170, 150, 100));
    }
    grass(19, rgb(70, 140, 60), 5);
    {
        auto [x, y] = tile(19);
        for (auto [dx, dy] : {std::pair{3, 4}, {10, 3}, {6, 10}, {12, 12}}) disc(p, x + dx, y + dy, 1, rgb(240, 220, 80));
    }
    {
        auto [x, y] = tile(20);
        p.paint(x, y, 16, 16, rgb(70, 65, 60));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c) p.paint(x + c * 8 + (r % 2) * 4 - 4 + 1, y + r * 4 + 1, 6, 2, rgb(140, 130, 120));
    }
    {
        auto [x, y] = tile(4);
        grass(4, rgb(70, 140, 60), 9);
        p.paint(x + 5, y, 6, 16, rgb(110, 80, 50));
    }
    {
        auto [x, y] = tile(5);
        // The crown reaches the edges of its cell. The neighbours to the right and below, 6 and
        // 13, are filled later, so a pixel that fell over the edge would be covered by them.
        disc(p, x + 8, y + 8, 8, rgb(40, 110, 40));
        disc(p, x + 6, y + 6, 3, rgb(70, 150, 60));
    }
    {
        auto [x, y] = tile(6);
        p.paint(x, y, 16, 16, rgb(70, 65, 60));
        p.paint(x + 3, y + 2, 10, 14, rgb(40, 30, 25));
        // Bars at 4, 7 and 10 lie inside the dark opening, which spans columns 3 to 12.
        for (int i = 4; i < 13; i += 3) p.paint(x + i, y + 2, 1, 14, rgb(150, 150, 160));
    }
    {
        auto [x, y] = tile(7);
        grass(7, rgb(70, 140, 60), 13);
        p.paint(x + 7, y + 8, 2, 8, rgb(110, 80, 50));
        p.paint(x + 2, y + 2, 12, 7, rgb(170, 130, 80));
    }
    // The bank is paler than the path beside the pond, with a dark line at the water, so that it
    // shows against path and grass alike.
    const unsigned shore = rgb(225, 212, 165), waterline = rgb(120, 100, 70);
    {
        auto [x, y] = tile(8);
        p.paint(x, y, 16, 16, water);
        // With these offsets the tile equals animated frames 1 and 3, whose drift is 2.
        p.paint(x + 3, y + 5, 5, 1, ripple);
        p.paint(x + 9, y + 11, 4, 1, ripple);
    }
    // Shore pieces: 8 × 8 quarters with the bank on the outer sides (north-west, north-east,
    // south-west, south-east tiles).
    for (int corner = 0; corner < 4; ++corner) {
        auto [x, y] = tile(9 + corner);
        p.paint(x, y, 16, 16, water);
        const bool north = corner < 2, west = corner % 2 == 0;
        p.paint(x, north ? y + 3 : y + 12, 16, 1, waterline);
        p.paint(west ? x + 3 : x + 12, y, 1, 16, waterline);
        // The banks follow both waterlines because those run across the full tile; the three-pixel
        // banks cover the ends that would otherwise stick out to the edge.
        p.paint(x, north ? y : y + 13, 16, 3, shore);
        p.paint(west ? x : x + 13, y, 3, 16, shore);
    }
    {
        auto [x, y] = tile(13);
        grass(13, rgb(70, 140, 60), 17);
        p.paint(x + 1, y + 6, 14, 3, rgb(140, 100, 60));
        p.paint(x + 2, y + 9, 2, 5, rgb(90, 60, 40));
        p.paint(x + 12, y + 9, 2, 5, rgb(90, 60, 40));
    }
    {
        auto [x, y] = tile(14);
        grass(14, rgb(70, 140, 60), 19);
        disc(p, x + 8, y + 8, 7, rgb(120, 120, 130));
        disc(p, x + 8, y + 8, 4, rgb(30, 60, 120));
    }
    {
        auto [x, y] = tile(15);
        p.paint(x, y, 16, 16, rgb(70, 65, 60));
        // Leaves are four columns apart, and the remainder staggers them: i = 0, 4, 8 and 12 give
        // heights 2, 6, 10 and 2.
        for (int i = 0; i < 16; i += 4) disc(p, x + i + 2, y + (i * 7) % 12 + 2, 2, rgb(50, 120, 50));
    }
    return out.keyed("starter/Graphics/Tile/garden.png", p, kKey);
}

// The walking figure: 3 frames × 4 rows (down, left, right, up) of 16 × 16.
bool hero(Output& out) {
    Picture p(48, 64);
    for (int row = 0; row < 4; ++row)
        for (int f = 0; f < 3; ++f) {
            const int x = 16 * f, y = 16 * row;
            p.paint(x + 4, y + 6, 8, 6, rgb(40, 80, 180));
            disc(p, x + 8, y + 4, 3, rgb(240, 200, 160));
            p.paint(x + 5, y + 1, 6, 2, rgb(120, 70, 30));
            // The feet move in opposite directions: columns 4 and 10 in frame 0, 5 and 9 when
            // standing in frame 1, 6 and 8 in frame 2.
            const int step = f == 1 ? 0 : (f == 0 ? -1 : 1);
            p.paint(x + 5 + step, y + 12, 2, 4, rgb(60, 40, 30));
            p.paint(x + 9 - step, y + 12, 2, 4, rgb(60, 40, 30));
            // Only the eyes tell the rows apart: two for down, one on the left or right side for
            // those directions, and none for up. They go on after the head, which would otherwise
            // cover them.
            if (row == 0) {
                p.put(x + 7, y + 4, kBlack);
                p.put(x + 9, y + 4, kBlack);
            } else if (row == 1) {
                p.put(x + 6, y + 4, kBlack);
            } else if (row == 2) {
                p.put(x + 10, y + 4, kBlack);
            }
        }
    return out.picture("starter/Graphics/Characters/hero.png", p, true);
}

// Full-screen pictures of flat colours: the title, the town, the ending.
bool screens(Output& out) {
    Picture title(640, 480);
    verticalBands(title, 0, 0, 640, 480, rgb(20, 24, 60), rgb(70, 40, 60), 12);
    triangle(title, 120, 420, 320, 150, 520, 420, rgb(40, 36, 40));
    title.paint(290, 330, 60, 90, rgb(15, 12, 15));
    // The ellipse is as wide as the doorway and centred on its top edge, which rounds it into an
    // arch.
    ellipse(title, 320, 330, 30, 20, rgb(15, 12, 15));
    title.paint(0, 420, 640, 60, rgb(30, 40, 30));
    const std::string name = "THE LITTLE DUNGEON";
    // The dark copy, three pixels right and down, comes first so that the bright one lies over it
    // as if casting a shadow. The scale given to textWidth must match the one given to text, or
    // the title would be off centre.
    text(title, 320 - textWidth(name, 5) / 2 + 3, 63, name, rgb(40, 20, 10), 5);
    text(title, 320 - textWidth(name, 5) / 2, 60, name, rgb(240, 210, 120), 5);
    Picture town(640, 480);
    verticalBands(town, 0, 0, 640, 300, rgb(120, 170, 230), rgb(230, 200, 160), 8);
    town.paint(0, 300, 640, 180, rgb(110, 150, 80));
    // Rows are x, y, width and height. In each, y + height is 300, so all the houses stand on the
    // line where the sky ends and the grass begins.
    const int houses[][4] = {{40, 200, 120, 100}, {200, 170, 140, 130}, {380, 210, 100, 90}, {510, 180, 110, 120}};
    const unsigned walls[] = {rgb(200, 180, 150), rgb(180, 150, 120), rgb(210, 200, 170), rgb(170, 160, 150)};
    for (int i = 0; i < 4; ++i) {
        const auto& h = houses[i];
        town.paint(h[0], h[1], h[2], h[3], walls[i]);
        // The roof overhangs by 10 on both sides and rises 60 above the wall: for the first house
        // the corners are (30, 200), (100, 140) and (170, 200).
        triangle(town, h[0] - 10, h[1], h[0] + h[2] / 2, h[1] - 60, h[0] + h[2] + 10, h[1], rgb(150, 60, 40));
        town.paint(h[0] + h[2] / 2 - 12, h[1] + h[3] - 40, 24, 40, rgb(90, 60, 40));
    }
    town.paint(0, 340, 640, 30, rgb(190, 170, 120));
    Picture ending(640, 480);
    verticalBands(ending, 0, 0, 640, 480, rgb(250, 200, 120), rgb(120, 60, 90), 12);
    disc(ending, 320, 330, 90, rgb(255, 230, 150));
    // The ground starts at the sun's centre row and is painted after it, which hides the lower
    // half and leaves a setting sun.
    ending.paint(0, 330, 640, 150, rgb(60, 50, 70));
    text(ending, 320 - textWidth("THE END", 6) / 2, 390, "THE END", rgb(250, 230, 190), 6);
    return out.picture("starter/Graphics/Pictures/title.png", title) &&
           out.picture("starter/Graphics/Pictures/town.png", town) &&
           out.picture("starter/Graphics/Pictures/ending.png", ending);
}

}  // namespace

}  // namespace generate_pictures

// The base is joined to the path without a separator, so it has to end in a slash, as "starter/"
// does. The wall strip is skipped if the floor sheets fail.
bool writeOverheadPictures(Output& out, const std::string& base) {
    return generate_pictures::overheadTiles(out, base) && generate_pictures::wallStrip(out, base);
}

// The calls are chained with &&, so the first failure returns false and nothing after it is drawn.
// Only the overhead pictures take a base folder; the rest have the starter folder in their paths.
// A new picture function has to join this chain to be run.
bool writePictures(Output& out) {
    using namespace generate_pictures;
    return systemSkin(out) && waitCursor(out) && chestAndGold(out) && stairsAndFountain(out) && icons(out) &&
           playerMarks(out) && controllerHints(out) && writeOverheadPictures(out, "starter/") && textures(out) &&
           backgrounds(out) && enemies(out) && cloud(out) && tileSheet(out) && hero(out) && screens(out);
}

}  // namespace resources_generate
