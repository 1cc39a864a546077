/*
 * Shows toolkit windows with fixed content, captures them as images and composes one picture from
 * them. render() goes through three windows in turn: a dialog that lays out its controls on
 * creation and gets their states once it is up, a pop-up menu, and a property sheet that is
 * captured from a timer while it runs. The picture is allocated after all three captures. The font
 * functions frame the application's start: pinFonts() has to run before the QApplication is made
 * and checkPinnedFonts() after it. With noText the same windows are built with blank captions.
 */
#include "toolkit_gallery.h"

#include <QFontInfo>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gallery_support.h"
#include "media/bitmap.h"
#include "platform/atomic_save.h"
#include "platform/temp_folder.h"
#include "toolkit/base_window.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/menu.h"
#include "toolkit/property_sheet.h"
#include "toolkit/radio_button.h"
#include "toolkit/status_bar.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// The menu is drawn at y 260 and the sheet at x 410, which leaves 380 pixels of height for the one
// and 690 of width for the other. Whatever reaches past these edges is cut off by the painter.
constexpr int kPictureWidth = 1100;
constexpr int kPictureHeight = 640;

// A 64 x 64 strip of four 16-pixel frames (normal, hovered, pressed, focused): each a framed
// face of its own colour with a darker border.
void drawStrip(Image& strip) {
    strip.create(64, 64);
    strip.setColorKeyEnabled(false);
    const uint32_t faces[4] = {0xFFD8E4F0u, 0xFFFFE0A0u, 0xFFF0B070u, 0xFFB0D8B0u};
    Bitmap& bitmap = strip.getBitmap();
    for (int frame = 0; frame < 4; ++frame) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool border = x == 0 || x == 63 || y == 0 || y == 15;
                // Marks a block 16 wide and 4 high in every corner of the frame. The border is
                // tested last and so wins where both apply: (0, 0) gets the border colour, (5, 2)
                // the corner colour and (30, 8) the face. Frames are stacked downwards, so row 3
                // of frame 2 lands on y 35.
                const bool corner = (x < 16 || x >= 48) && (y < 4 || y >= 12);
                uint32_t colour = faces[frame];
                if (corner) colour = 0xFF8090A0u;
                if (border) colour = 0xFF304050u;
                bitmap.setPixel(x, frame * 16 + y, colour);
            }
        }
    }
}

// A property sheet page with a check box and a button. Index 0 gives a checked "Show grid",
// another index an unchecked "Sound on". The controls are members, so the page object has to live
// as long as its window is in use.
class Page : public Dialog {
public:
    Page(bool noText, int index) : noText(noText), index(index) {}
    bool onInitDialog() override {
        box.create(m_hWnd, noText ? "" : (index == 0 ? "Show grid" : "Sound on"), 12, 12, 140, 20);
        box.setStateAndRepaint(index == 0);
        button.create(m_hWnd, noText ? "" : "Details", 12, 44, 88, 21);
        return false;
    }
    bool noText;
    int index;
    CheckBox box;
    Button button;
};

// The work is split in two: onInitDialog creates the controls and setStates later puts them into
// the states their captions name. The array indexes tie the two together: buttons[1] is captioned
// "Hovered" in one and receives onMouseEnter in the other, so moving a control means changing
// both.
class GalleryDialog : public Dialog {
public:
    explicit GalleryDialog(const Options& options) : options(options) {}

    bool onInitDialog() override {
        m_hWnd->resize(400, 250);
        const bool t = !options.noText;
        buttons[0].create(m_hWnd, t ? "Normal" : "", 10, 10, 88, 21);
        buttons[1].create(m_hWnd, t ? "Hovered" : "", 104, 10, 88, 21);
        buttons[2].create(m_hWnd, t ? "Pressed" : "", 198, 10, 88, 21);
        buttons[3].create(m_hWnd, t ? "Focused" : "", 292, 10, 88, 21);
        buttons[4].create(m_hWnd, t ? "Disabled" : "", 10, 40, 88, 21);
        buttons[5].create(m_hWnd, t ? "N" : "", 104, 40, 20, 21);
        buttons[6].create(m_hWnd, t ? "日本語の表示" : "", 130, 40, 88, 21);
        // Buttons 7 and 8 get the same strip, whose frames are 64 x 16. One button is larger than
        // a frame at 120 x 32; the other, at 24 x 16, is narrower than the two 16-pixel corner
        // blocks side by side.
        drawStrip(buttons[7].getImage());
        buttons[7].create(m_hWnd, t ? "Strip" : "", 224, 36, 120, 32);
        drawStrip(buttons[8].getImage());
        buttons[8].create(m_hWnd, "", 352, 44, 24, 16);
        boxes[0].create(m_hWnd, t ? "Unchecked" : "", 10, 80, 120, 20);
        boxes[1].create(m_hWnd, t ? "Checked" : "", 140, 80, 120, 20);
        boxes[2].create(m_hWnd, t ? "Hovered" : "", 270, 80, 120, 20);
        boxes[3].create(m_hWnd, t ? "Disabled" : "", 10, 104, 120, 20);
        boxes[4].create(m_hWnd, t ? "Left text" : "", 140, 104, 120, 20);
        // The flag is added to the style read back from the control, so the bits it already has
        // are kept.
        boxes[4].setStyle(boxes[4].getStyle() | static_cast<int>(BS_LEFTTEXT));
        radios[0].create(m_hWnd, t ? "First" : "", 10, 132, 120, 20);
        radios[1].create(m_hWnd, t ? "Second" : "", 140, 132, 120, 20);
        radios[2].create(m_hWnd, t ? "Third" : "", 270, 132, 120, 20);
        radios[2].setStyle(radios[2].getStyle() | static_cast<int>(WS_GROUP));
        statusPane.createPane(m_hWnd, 0, 160, 400, 40);
        status.create(statusPane.getHWND());
        // Right edges of the parts: the first runs from 0 to 120, the second from 120 to 260, and
        // -1 follows the Win32 status bar convention of reaching to the right end.
        const int edges[] = {120, 260, -1};
        status.setParts(3, edges);
        status.setText(0, t ? "Ready" : "");
        status.setText(1, t ? "Floor 3 (12, 7)" : "");
        status.setText(-1, t ? "ステータス" : "");
        createButtons(OkId | CancelId | ApplyId);
        // createButtons takes no captions here, so for a picture without text they are cleared
        // afterwards.
        if (options.noText) {
            for (Button* b : {&okButton, &cancelButton, &applyButton}) b->setText(std::string());
        }
        return false;
    }

    // The states, set through the controls' own operations once the window is up.
    void setStates() {
        // Hovering is produced by calling the handler directly, so the result does not depend on
        // where the pointer is.
        buttons[1].onMouseEnter();
        buttons[2].setPressed(true);
        buttons[3].setFocus();
        buttons[4].setEnabled(false);
        boxes[1].setStateAndRepaint(true);
        boxes[2].onMouseEnter();
        boxes[3].setEnabled(false);
        boxes[4].setStateAndRepaint(true);
        radios[1].setChecked(true);
        // The background is set first, then the controls are told one by one. The loops cover
        // whatever is in the arrays; a control held outside them needs its own call, as statusPane
        // has.
        if (options.dark) {
            setBackgroundColor(0x2E2E2E);
            for (Button& b : buttons) b.applyTheme();
            for (CheckBox& b : boxes) b.applyTheme();
            for (RadioButton& r : radios) r.applyTheme();
            for (Button* b : {&okButton, &cancelButton, &applyButton}) b->applyTheme();
            statusPane.applyTheme();
        }
    }

    Options options;
    Button buttons[9];
    CheckBox boxes[5];
    RadioButton radios[3];
    BaseWindow statusPane;
    Statusbar status;
};

// Builds the menu, opens it with popup(), which returns at once where exec() would block, and
// waits until it is visible before grabbing it. The sub-menu is filled but not opened, so its
// "Inner" item stays out of the image.
QImage renderMenu(bool noText) {
    PopupMenu popup;
    HMENU menu = popup.getHandle();
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->create(16, 16);
    // Makes a checkerboard of four 8 x 8 quarters: (2, 3) and (12, 12) get the first colour, (12,
    // 3) the second.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bitmap->setPixel(x, y, (x < 8) == (y < 8) ? 0xFFE18040u : 0xFF40A0E0u);
    popup.addItemTo(menu, noText ? "" : "&Open", 0);
    // Qt shows the part after the tab as the shortcut, in a column of its own.
    popup.addItemTo(menu, noText ? "" : "Delete\tDel", 1);
    popup.setItemEnabled(menu, 1, false);
    popup.addSubMenuSeparator(menu);
    popup.addBitmapItem(menu, noText ? "" : "Colour", 3, bitmap);
    HMENU more = popup.addSubMenu(noText ? "" : "More", 4, menu);
    popup.addItemTo(more, noText ? "" : "Inner", 0);
    menu->popup(QPoint(0, 0));
    waitUntil([menu] { return menu->isVisible(); });
    QImage image = grabOpaque(menu);
    menu->hide();
    return image;
}

QImage renderSheet(bool noText) {
    // The pages are declared before the sheet and so are destroyed after it.
    Page first(noText, 0), second(noText, 1);
    PropertySheetDialog sheet;
    sheet.initialize(nullptr, noText ? "" : "Settings", "IDD_DIALOG");
    sheet.addPage(first, noText ? "" : "General");
    sheet.addPage(second, noText ? "" : "ページ");
    QImage image;
    // Queued before show(), this runs once the sheet's events are being processed. The function
    // counts on show() not returning until the window closes: the lambda fills image by reference,
    // then closes the window to let show() come back.
    QTimer::singleShot(0, [&] {
        waitUntil([&] { return first.getHWND() && first.getHWND()->window()->isVisible(); });
        QWidget* window = first.getHWND()->window();
        // The pages left their own captions blank, but the sheet's buttons are made by the sheet.
        // They are found among the window's children by looking up the toolkit object behind each
        // handle.
        if (noText) {
            for (HWND child : getChildWindows(window)) {
                if (dynamic_cast<Button*>(findObject(child))) setWindowText(child, std::string());
            }
        }
        image = grabOpaque(window);
        window->close();
    });
    sheet.show(0);
    return image;
}

}  // namespace

// fontconfig reads FONTCONFIG_FILE when it initialises, so setting it after Qt has loaded its
// fonts would come too late. An existing temporary folder is reused; one is created just when
// there is none.
std::optional<std::string> pinFonts() {
    std::string error;
    if (!platform::hasTempFolder() && !platform::createTempFolder(&error)) return error;
    const std::filesystem::path folder = platform::getTempFolder();
    const std::filesystem::path cache = folder / "fontconfig-cache";
    std::error_code code;
    std::filesystem::create_directories(cache, code);
    // The empty reject pattern matches every font, and fontconfig lets the accept list override
    // it, so the three families remain. The match block fixes smoothing and hinting, which would
    // otherwise follow the machine's settings and change the pixels. The second cache folder gives
    // fontconfig somewhere to write when the system one is read-only.
    const std::string config =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
        "<fontconfig>\n"
        "  <dir>/usr/share/fonts</dir>\n"
        "  <cachedir>/var/cache/fontconfig</cachedir>\n"
        "  <cachedir>" + cache.string() + "</cachedir>\n"
        "  <selectfont>\n"
        "    <acceptfont>\n"
        "      <pattern><patelt name=\"family\"><string>DejaVu Sans</string></patelt></pattern>\n"
        "      <pattern><patelt name=\"family\"><string>IPAGothic</string></patelt></pattern>\n"
        "      <pattern><patelt name=\"family\"><string>IPAMincho</string></patelt></pattern>\n"
        "    </acceptfont>\n"
        "    <rejectfont><pattern></pattern></rejectfont>\n"
        "  </selectfont>\n"
        "  <match target=\"font\">\n"
        "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
        "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
        "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
        "  </match>\n"
        "</fontconfig>\n";
    const std::filesystem::path file = folder / "fonts.conf";
    if (auto failure = platform::saveFileAtomically(file, config)) return *failure;
    // Reached once the file is saved, so a failure leaves the environment as it was. The 1
    // replaces a value that is already set.
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    return std::nullopt;
}

// QFontInfo tells which font was really matched, not which was asked for. If IPAGothic is absent,
// a substitute such as DejaVu Sans is reported, the names differ and the error names IPAGothic.
// The check stops at the first family that fails.
std::optional<std::string> checkPinnedFonts() {
    for (const char* family : {"DejaVu Sans", "IPAGothic", "IPAMincho"}) {
        const QFontInfo info{QFont(QString::fromLatin1(family))};
        if (info.family() != QLatin1String(family)) {
            return std::string("font ") + family + " is not installed (scripts/setup installs it)";
        }
    }
    return std::nullopt;
}

std::optional<std::string> render(const Options& options, Bitmap& picture) {
    GalleryDialog gallery(options);
    const std::optional<QImage> dialogImage =
        grabDialog(gallery, [&gallery] { gallery.setStates(); }, [] { return true; });
    if (!dialogImage) return std::string("the gallery dialog could not be shown");
    // The capture is an image of its own, so the dialog can go before the menu and the sheet open.
    gallery.close(0);
    const QImage menuImage = renderMenu(options.noText);
    const QImage sheetImage = renderSheet(options.noText);

    if (!picture.create(kPictureWidth, kPictureHeight)) return std::string("no picture memory");
    // A reference to the picture's own image, so the painter draws straight into the result and
    // nothing is copied back.
    QImage& canvas = picture.getImage();
    canvas.fill(groundColor(options.dark));
    QPainter painter(&canvas);
    painter.drawImage(0, 0, *dialogImage);
    // The offsets are the dialog's 400 x 250 plus a gap of 10 pixels.
    painter.drawImage(0, 260, menuImage);
    painter.drawImage(410, 0, sheetImage);
    painter.end();
    return std::nullopt;
}

}  // namespace toolkit_gallery
