// dkit toolkit: the window toolkit seen from outside: the gallery picture of real toolkit
// windows, the recursive file search, the font cache and scripted input into a text field and
// a numeric field (toolkit_field_command.cpp, toolkit_number_command.cpp). Always offscreen.
#include <QApplication>
#include <QFontInfo>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <memory>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "toolkit_command.h"
#include "foundation/text_conversion.h"
#include "media/bitmap.h"
#include "media/qt_startup.h"
#include "toolkit/file_search.h"
#include "toolkit/font_manager.h"
#include "toolkit/toolkit_start.h"
#include "toolkit_gallery.h"
#include "toolkit_gallery_pages.h"

namespace dkit {

// Builds the offscreen application that the toolkit commands run in, and registers five of those
// commands with their help text. The gallery and font bodies check their command line first, then
// call startToolkitApplication and hold the result in a local, so the application lives until the
// body returns. The file search needs no application and starts none. Bad arguments leave through
// usageError and later failures through dkit::fail, while success returns 0. The table at the end
// ties the command names to the bodies, two of which are defined in other files.
std::unique_ptr<QApplication> startToolkitApplication() {
    // QApplication keeps a reference to argc and goes on using argv, so all three are static and
    // outlive the object handed to the caller.
    static int argc = 1;
    static char name[] = "dkit";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // before make_unique below. It overrides a value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    media::installQtMessageHandler();
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto application = std::make_unique<QApplication>(argc, argv);
    // QApplication takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Must follow setStyle: the palette is asked of the current style, and with the order swapped
    // it would come from whatever style Qt had chosen by itself.
    QApplication::setPalette(QApplication::style()->standardPalette());
    toolkit::start();
    return application;
}

}  // namespace dkit

namespace toolkit_command {

namespace {

using dkit::startToolkitApplication;

// Draws either the default gallery or one chosen page into a bitmap and saves it. Each step that
// hands back an error ends the command there, and saving comes last, so a failed render never
// touches the output file.
int gallery(const std::vector<std::string>& args) {
    toolkit_gallery::Options options;
    // Stays empty when neither page option is given; the default gallery is then rendered.
    std::optional<toolkit_gallery::GalleryPage> page;
    std::vector<std::string> files;
    // One page at most: the controls or the tables.
    auto showPage = [&page](toolkit_gallery::GalleryPage shown) {
        // Holds shown by value because showPage has returned by the time the reader calls this
        // handler, while page is a local of gallery and can be held by reference. With --controls
        // --tables the first call sets page and the second finds it set and returns false;
        // repeating one option does the same.
        return [&page, shown](const std::vector<std::string>&) {
            if (page) return false;
            page = shown;
            return true;
        };
    };
    dkit::OptionReader reader;
    reader.values("--controls", 0, showPage(toolkit_gallery::GalleryPage::Controls))
        .values("--tables", 0, showPage(toolkit_gallery::GalleryPage::Tables))
        .value("--theme",
               [&options](const std::string& theme) {
                   // The comparison is exact, so "Dark" leaves dark false and makes the handler
                   // return false.
                   options.dark = theme == "dark";
                   return theme == "dark" || theme == "light";
               })
        .flag("--no-text", options.noText);
    if (!reader.read(args, files)) return dkit::usageError("toolkit gallery");
    // Exactly one output name is needed: none or two both end in the usage error.
    if (files.size() != 1) return dkit::usageError("toolkit gallery");
    // Runs before the application is created, and its counterpart checkPinnedFonts after it. An
    // error from either stops the command before anything is drawn.
    if (auto error = toolkit_gallery::pinFonts()) return dkit::fail(*error);
    // The pointer has to stay in a named local. As a discarded temporary the application would be
    // destroyed at the end of this statement, and Qt widgets cannot be created without one.
    const auto application = startToolkitApplication();
    if (auto error = toolkit_gallery::checkPinnedFonts()) return dkit::fail(*error);
    Bitmap picture;
    const auto error =
        page ? toolkit_gallery::renderPage(*page, options, picture) : toolkit_gallery::render(options, picture);
    if (error) return dkit::fail(*error);
    if (!picture.saveAs(toWide(files[0]))) return dkit::fail(toMultiByte(picture.getLastError()));
    return 0;
}

// The first word is the root and the rest are the extension strings: src cpp h searches src for
// "cpp" and "h". The check for empty args is what makes args[0] and begin() + 1 valid.
int searchFilesCommand(const std::vector<std::string>& args) {
    if (args.empty()) return dkit::usageError("toolkit search-files");
    std::vector<std::string> result;
    toolkit::searchFiles(result, args[0], std::vector<std::string>(args.begin() + 1, args.end()));
    // With no match nothing is printed and the exit code is still 0.
    for (const std::string& path : result) std::printf("%s\n", path.c_str());
    return 0;
}

// Takes the face as one argument, so a name with spaces must be quoted in the shell. It looks the
// face up in the font manager, then asks Qt which family it really uses for that font.
int font(const std::vector<std::string>& args) {
    if (args.size() != 1) return dkit::usageError("toolkit font");
    const auto application = startToolkitApplication();
    // Null is the answer for a face that was not found, and must be handled before the dereference
    // below. The command does not delete the object.
    const LogFont* found = toolkit::FontManager::getInstance().findFont(args[0]);
    if (!found) return dkit::fail(args[0] + " is not installed");
    // QFontInfo describes the font Qt matched, not the one requested, so the resolved family can
    // differ from the face printed above it.
    const QFontInfo resolved(toQFont(*found));
    std::printf("face: %s\nheight: %d\nweight: %d\ncharacter set: %d\nresolved: %s\n",
                toMultiByte(found->face).c_str(), found->height, found->weight, found->charSet,
                resolved.family().toStdString().c_str());
    return 0;
}

// These objects sit at namespace scope and are constructed during static initialisation. The
// bodies repeat their registered name in usageError calls, so renaming a command means changing
// both places. The sizes and positions in the help are plain text and must be kept in step with
// the gallery code by hand.
const dkit::Registration toolkitRegistrations[] = {
    dkit::Registration({"toolkit gallery", "toolkit gallery [--controls | --tables] OUT.png [--theme dark] [--no-text]",
                        "Shows real toolkit windows offscreen in fixed states and writes one picture\n"
                        "(1100 x 640): at (0, 0) a dialog of client 400 x 250 with buttons normal,\n"
                        "hovered, pressed, focused, disabled, 20 pixels wide, with a Japanese caption and\n"
                        "with a four-frame strip at 120 x 32 and 24 x 16; check boxes unchecked, checked,\n"
                        "hovered, disabled and with the caption on the left; a radio group of three; a\n"
                        "three-part status bar; OK, Cancel and Apply (disabled). At (0, 260) a pop-up\n"
                        "menu with a greyed item, a separator, a bitmap item and a sub-menu; at (410, 0)\n"
                        "a two-page property sheet. Text uses only DejaVu Sans, IPAGothic and IPAMincho.\n"
                        "--no-text empties every text.\n"
                        "--controls writes the controls page instead (1140 x 530): at (0, 0) captions, glyph\n"
                        "buttons, labels, a group box, a checkerboard, colour pickers, sliders, the pads and\n"
                        "overlay panes (880 x 300); at (0, 310) text fields, a text area and numeric fields\n"
                        "(420 x 220); at (430, 310) combo boxes and a 5,000-item light combo (420 x 170); at\n"
                        "(860, 310) a three-level tree with a selected and a drop-highlighted item (280 x 200).\n"
                        "--tables writes the tables page (1010 x 850): at (0, 0) tabbed panes, channel panes,\n"
                        "a tool window with a tool bar, a cool bar, check-box lists and a grid view\n"
                        "(1000 x 420); at (0, 430) a table with its tool bar (440 x 300); at (450, 430)\n"
                        "self-drawn tables: stripes, row numbers, check boxes, a hot header, focused and\n"
                        "inactive selections and a rubber band (560 x 420).",
                        gallery}),
    dkit::Registration({"toolkit search-files", "toolkit search-files ROOT EXT...",
                        "Prints the files below ROOT whose extension contains one of the EXT strings\n"
                        "(case-sensitive), one relative path per line, folders in name order.",
                        searchFilesCommand}),
    dkit::Registration({"toolkit font", "toolkit font FACE",
                        "Prints the font the toolkit's font cache answers for FACE (face, height, weight,\n"
                        "character set) and the family Qt draws it with; exits 1 when FACE is not\n"
                        "installed.",
                        font}),
    dkit::Registration({"toolkit field",
                        "toolkit field [--multi-line] [--file-name-safe] [--xml-safe] [--max-length N]\n"
                        "    [--max-lines N] [--read-only] [--key-map FROM=TO]... ACTION...",
                        "Runs the actions in order through one offscreen text field, as real Qt events:\n"
                        "set:TEXT (the program's setText), type:TEXT (key presses; \\r Enter, \\t Tab),\n"
                        "paste:TEXT (the clipboard set, then Ctrl+V), commit:TEXT (an input-method\n"
                        "commit), select-all. TEXT takes the escapes \\r \\n \\t \\\\ \\uXXXX. --key-map maps\n"
                        "a virtual key code to another (9=13: Tab as Enter). Prints the field's text with\n"
                        "the same escapes, then \"bytes N lines L beeps B changes C\" (N: CP932 bytes, a\n"
                        "line break 2; C: EN_CHANGE notifications the parent received).",
                        dkit::toolkitFieldCommand}),
    dkit::Registration({"toolkit number",
                        "toolkit number [--range MIN MAX] [--step S] [--blank-at-minimum] ACTION...",
                        "Runs the actions in order through one offscreen numeric up-down field (range\n"
                        "0..100 and step 1 unless given): set:V, type:TEXT (keys into the number edit),\n"
                        "up, down, ctrl-up, ctrl-down (keys), wheel:N (N notches), drag:DY (press on the up\n"
                        "arrow, which steps once, move the pointer DY pixels down, negative up, one pixel\n"
                        "at a time, release). After each action prints the shown text in quotes, then\n"
                        "\"value V int I vscroll S\": getValue, getIntValue and the value of the last\n"
                        "WM_VSCROLL the parent received (- before the first).",
                        dkit::toolkitNumberCommand}),
};

}  // namespace

}  // namespace toolkit_command
