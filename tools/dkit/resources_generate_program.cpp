// The programs' own pictures: the editor's tool-bar strips on the mask green, the tab close
// cell, and the program icons at 16, 32, 48 and 256 pixels.
#include <algorithm>
#include <string>

#include "resources_draw.h"
#include "resources_generate.h"

namespace resources_generate {

namespace generate_program {

using content_writers::Picture;
using namespace resources_draw;
// The drawing one, not the text engine's namespace of that name.
using resources_draw::text;

namespace {

constexpr unsigned kMask = rgb(0, 255, 0);
constexpr unsigned kInk = rgb(30, 30, 40);

// The main tool bar's cells: pencil, line, paint, zoom in, zoom out, unused, layer 1-3, event
// layer, area layer, pin, unused, speaker, run.
void mainToolCell(Picture& p, int cell) {
    const int x = 16 * cell;
    switch (cell) {
    case 0:
        line(p, x + 3, 12, x + 12, 3, rgb(230, 180, 40), 3);
        p.paint(x + 2, 12, 2, 2, kInk);
        break;
    case 1: line(p, x + 2, 13, x + 13, 2, kInk, 2); break;
    case 2:
        p.paint(x + 3, 5, 8, 8, rgb(80, 80, 90));
        p.paint(x + 4, 6, 6, 3, rgb(40, 120, 230));
        p.paint(x + 11, 9, 2, 5, rgb(40, 120, 230));
        break;
    case 3: case 4:
        disc(p, x + 6, 6, 5, kInk);
        disc(p, x + 6, 6, 3, rgb(220, 235, 250));
        line(p, x + 9, 9, x + 14, 14, kInk, 2);
        p.paint(x + 4, 6, 5, 1, kInk);
        if (cell == 3) p.paint(x + 6, 4, 1, 5, kInk);
        break;
    case 6: case 7: case 8:
        frame(p, x + 1, 1, 14, 14, kInk);
        text(p, x + 6, 4, std::string(1, static_cast<char>('1' + cell - 6)), kInk);
        break;
    case 9:
        frame(p, x + 1, 1, 14, 14, kInk);
        text(p, x + 6, 4, "E", rgb(200, 40, 40));
        break;
    case 10:
        frame(p, x + 1, 1, 14, 14, kInk);
        text(p, x + 6, 4, "A", rgb(40, 120, 40));
        break;
    case 11:
        disc(p, x + 8, 5, 4, rgb(220, 40, 40));
        line(p, x + 8, 8, x + 8, 14, kInk);
        break;
    case 13:
        p.paint(x + 2, 6, 4, 5, kInk);
        triangle(p, x + 5, 8, x + 10, 2, x + 10, 14, kInk);
        line(p, x + 12, 5, x + 12, 11, kInk);
        break;
    case 14: triangle(p, x + 4, 2, x + 4, 13, x + 13, 8, rgb(30, 150, 40)); break;
    default: break;  // unused cells stay mask green
    }
}

bool strips(Output& out) {
    Picture main(240, 16);
    main.paint(0, 0, 240, 16, kMask);
    for (int cell = 0; cell < 15; ++cell) mainToolCell(main, cell);
    Picture ide(64, 16);
    ide.paint(0, 0, 64, 16, kMask);
    triangle(ide, 4, 2, 4, 13, 13, 8, rgb(30, 150, 40));          // run
    ide.paint(19, 3, 10, 10, rgb(200, 40, 40));                      // stop
    for (int y = 3; y < 14; y += 4) ide.paint(50, y, 10, 2, kInk);   // menu (cell 2 unused)
    Picture common(24, 24);
    common.paint(0, 0, 24, 24, kMask);
    line(common, 6, 6, 17, 17, kInk, 2);
    line(common, 17, 6, 6, 17, kInk, 2);
    return out.picture("Resources/MainTool.bmp", main) && out.picture("Resources/IDE.bmp", ide) &&
           out.picture("Resources/common.bmp", common);
}

// The game's lantern and the editor's map grid with a pencil, drawn on a 256 grid and scaled.
void lantern(Picture& p, int s) {
    auto u = [s](int v) { return v * s / 256; };
    p.paint(u(112), u(16), u(32), u(24), rgb(60, 50, 40));
    ellipse(p, u(128), u(40), u(40), u(16), rgb(70, 60, 50));
    p.paint(u(72), u(48), u(112), u(24), rgb(90, 70, 40));
    p.paint(u(80), u(72), u(96), u(128), rgb(255, 200, 80));
    ellipse(p, u(128), u(140), u(32), u(44), rgb(255, 245, 200));
    for (int x : {80, 128, 168}) p.paint(u(x), u(72), std::max(1, u(8)), u(128), rgb(90, 70, 40));
    p.paint(u(64), u(200), u(128), u(32), rgb(90, 70, 40));
}

void mapGrid(Picture& p, int s) {
    auto u = [s](int v) { return v * s / 256; };
    p.paint(u(24), u(24), u(208), u(208), rgb(240, 236, 220));
    for (int i = 24; i <= 232; i += 52) {
        p.paint(u(i), u(24), std::max(1, u(6)), u(208), rgb(70, 90, 140));
        p.paint(u(24), u(i), u(208), std::max(1, u(6)), rgb(70, 90, 140));
    }
    p.paint(u(80), u(80), u(48), u(48), rgb(200, 80, 60));
    line(p, u(120), u(216), u(232), u(104), rgb(230, 180, 40), std::max(2, u(28)));
    line(p, u(104), u(232), u(120), u(216), kInk, std::max(1, u(14)));
}

bool programIcons(Output& out) {
    for (int size : {16, 32, 48, 256}) {
        Picture game(size, size), editor(size, size);
        lantern(game, size);
        mapGrid(editor, size);
        const std::string suffix = "-" + std::to_string(size) + ".png";
        if (!out.picture("icons/game" + suffix, game, true) || !out.picture("icons/editor" + suffix, editor, true))
            return false;
    }
    return true;
}

}  // namespace

}  // namespace generate_program

bool writeProgramPictures(Output& out) { return generate_program::strips(out) && generate_program::programIcons(out); }

}  // namespace resources_generate
