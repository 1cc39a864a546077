/*
 * Replays a list of textual edit steps on the main window's floor editor, then grabs the floor
 * pane or the tile palette for printing or probing. Each step goes one of two ways: frameCommand
 * turns it into a command for the frame, or the EditStepRunner applies it to the pane's
 * controller. Events are processed after each such step, so the next one meets a window that is up
 * to date. The step "area-pane" changes nothing and prints the area settings at that point of the
 * sequence.
 */
#include "editor_floor_shot.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "dkit_numbers.h"
#include "editor/frame/app_frame.h"
#include "editor/grid/myr_map_tile_pane2.h"
#include "editor/map/area_setting_pane.h"
#include "editor/map/core/edit_steps.h"
#include "editor/map/myr_ded_ozozor.h"

namespace dkit {

namespace {

// Steps the frame handles itself, as its command ids (with argument).
bool frameCommand(const editor::EditStep& step, int& id, int& argument) {
    // The ids must match the frame's own command numbers. On a false answer id is left as it was,
    // and the caller gives the step to the runner instead.
    argument = 0;
    if (step.verb == "layer") {
        const std::string& layer = step.word;
        // A layer word other than "1", "2" or "event" selects 220, the last case.
        id = layer == "1" ? 216 : layer == "2" ? 217 : layer == "event" ? 219 : 220;
    } else if (step.verb == "zoom") {
        id = step.word == "in" ? 6 : 7;
    } else if (step.verb == "undo") {
        id = 208;
    } else if (step.verb == "redo") {
        id = 209;
    } else if (step.verb == "rotate") {
        id = 212;
        argument = 90;
    } else if (step.verb == "reflect") {
        id = 213;
    } else if (step.verb == "shift") {
        id = 250;
        // A shift step must carry at least one number, since the first one is read directly.
        argument = step.numbers[0];
    } else {
        return false;
    }
    return true;
}

// "area-pane": what the area settings pane shows, as "area-pane number N area NAME rows R,...".
void printAreaPane(editor::AppFrame& frame) {
    auto* pane = dynamic_cast<editor::AreaSettingPane*>(&frame.getAreaPane());
    if (!pane) return;
    std::string rows;
    // Selected rows are joined by commas, as in "0,2"; an empty selection is printed as "-".
    for (const int row : pane->getAreaTable().getSelectedIndices()) rows += (rows.empty() ? "" : ",") + std::to_string(row);
    std::printf("area-pane number %d area %s rows %s\n", pane->getSelectedNumber(), pane->getNameField().getText().c_str(),
                rows.empty() ? "-" : rows.c_str());
}

}  // namespace

std::optional<std::string> shootFloorEditor(editor::AppFrame& frame, const std::string& which,
                                            const std::vector<std::string>& steps, QPixmap& picture) {
    auto* pane = dynamic_cast<editor::MyrDedOzozor*>(&frame.getMapEditor());
    if (!pane) return "the floor editor is not installed";
    const auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    editor::TranscriptView transcript(print);
    editor::EditStepRunner runner(pane->getController(), transcript, print);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Tested before parsing, because this is a request to print and not an edit step.
        if (steps[i] == "area-pane") {
            printAreaPane(frame);
            continue;
        }
        std::string error;
        const auto step = editor::parseEditStep(steps[i], error);
        // Steps are counted from 1 in the message. The steps before the failing one stay applied.
        if (!step) return "step " + std::to_string(i + 1) + ": " + error;
        int id = 0;
        int argument = 0;
        if (frameCommand(*step, id, argument)) {
            // The id sits in the low 16 bits and the argument above them: rotate gives 212 | (90
            // << 16) = 5898452.
            frame.onCommand(static_cast<toolkit::WPARAM>(id | (argument << 16)), 0);
        } else {
            runner.run(*step);
        }
        QCoreApplication::processEvents();
    }
    // Redraws the pane from the final state before either picture is taken.
    pane->refresh();
    QCoreApplication::processEvents();
    if (which == "floor") {
        picture = pane->getHWND()->grab();
    } else {
        editor::MyrMapTilePane2* palette = pane->getPalette();
        if (!palette || !palette->getHWND()) return "the tile palette is not shown";
        // The "Tile" tab is folded until the pointer opens it: the palette is given the size
        // the open tab gives it and drawn as it would show.
        QWidget* page = palette->getHWND();
        // A palette that already has a size keeps it; only an empty one is resized.
        if (page->width() <= 0 || page->height() <= 0) page->resize(palette->getPreferredWidth(), 400);
        QCoreApplication::processEvents();
        // Drawn off screen the picture keeps the surface's zero alpha bytes: read as opaque.
        QImage drawn = page->grab().toImage();
        // reinterpretAsFormat relabels the pixels without converting them, so the colour bytes
        // stay as drawn.
        if (drawn.format() == QImage::Format_ARGB32_Premultiplied || drawn.format() == QImage::Format_ARGB32)
            drawn.reinterpretAsFormat(QImage::Format_RGB32);
        picture = QPixmap::fromImage(drawn);
    }
    return std::nullopt;
}

// Coordinates count image pixels from the top left corner, from 0 to width - 1 and height - 1: on
// a picture 3 pixels wide, x = 3 is refused. Numbers are parsed as signed so that a negative one
// reaches the range test. The first bad probe ends the run, after the lines of the earlier ones
// have been printed.
bool printProbes(const QPixmap& picture, const std::vector<std::string>& probes) {
    const QImage image = picture.toImage();
    for (const std::string& probe : probes) {
        const size_t comma = probe.find(',');
        int x = 0;
        int y = 0;
        if (comma == std::string::npos || !parseInt(std::string_view(probe).substr(0, comma), x) ||
            !parseInt(std::string_view(probe).substr(comma + 1), y) || x < 0 || y < 0 || x >= image.width() ||
            y >= image.height()) {
            std::fprintf(stderr, "dkit: bad probe %s\n", probe.c_str());
            return false;
        }
        const QRgb pixel = image.pixel(x, y);
        std::printf("probe %d,%d %02X%02X%02X\n", x, y, qRed(pixel), qGreen(pixel), qBlue(pixel));
    }
    return true;
}

}  // namespace dkit
