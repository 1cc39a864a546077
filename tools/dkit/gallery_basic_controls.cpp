/*
 * Renders one gallery picture that shows the basic toolkit controls side by side in their various
 * states. The dialog creates and places its controls in onInitDialog(), and setStates() then puts
 * them into hovered, pressed, disabled or dragged states. renderBasicControlsSection() hands
 * setStates() to grabDialog() together with a check that the slider drag is active. The drag
 * begins with a press that is held during the grab, so endDrag() has to release it before the
 * dialog is closed.
 */
#include "gallery_basic_controls.h"

#include <QWidget>

#include <array>

#include "gallery_support.h"
#include "media/bitmap.h"
#include "toolkit/caption.h"
#include "toolkit/check_box.h"
#include "toolkit/checkerboard.h"
#include "toolkit/color_picker.h"
#include "toolkit/dialog.h"
#include "toolkit/game_controller.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/group_box.h"
#include "toolkit/handles.h"
#include "toolkit/label.h"
#include "toolkit/overwrap_pane.h"
#include "toolkit/slider.h"
#include "toolkit/window_registry.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// A 64 x 48 strip of three 16-pixel frames (normal, hovered, pressed).
void drawThreeFrameStrip(Image& strip) {
    strip.create(64, 48);
    strip.setColorKeyEnabled(false);
    const uint32_t faces[3] = {0xFFC8DCF0u, 0xFFF0E0A0u, 0xFFE0A070u};
    Bitmap& bitmap = strip.getBitmap();
    for (int frame = 0; frame < 3; ++frame) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The border is tested within each frame, so all three get their own outline.
                // Frame 1 fills rows 16 to 31 of the strip.
                const bool border = x == 0 || x == 63 || y == 0 || y == 15;
                bitmap.setPixel(x, frame * 16 + y, border ? 0xFF405060u : faces[frame]);
            }
        }
    }
}

// Paints its own background before the pattern; the pane is created at 64 x 48, the same size as
// the pattern.
class Checkerboard : public Component {
public:
    void paint(Graphics& g) override {
        g.setFillColor(backgroundColor);
        g.fillRect(0, 0, getWidth(), getHeight());
        fillCheckerboard(g, Rect(0, 0, 64, 48), 8, 0xFFFFFF, 0xC0C0C0);
    }
};

// Positions are fixed pixels, so moving or enlarging one control means checking its neighbours by
// hand.
class BasicControlsDialog : public Dialog {
public:
    explicit BasicControlsDialog(const Options& options) : options(options) {}


    bool onInitDialog() override {
        m_hWnd->resize(kBasicControlsWidth, kBasicControlsHeight);
        captions[0].setButtonAlignment(1);
        captions[1].setButtonAlignment(0);
        drawThreeFrameStrip(captions[3].getImage());
        const char* titles[] = {"Right, on", "Left, off", "Latched", "Strip"};
        // The captions stand 170 apart at 160 wide, at x = 10, 180, 350 and 520, which leaves gaps
        // of 10.
        for (int i = 0; i < 4; ++i) captions[i].create(m_hWnd, options.text(titles[i]), 10 + 170 * i, 10, 160, 20);

        // Gives the differently typed buttons a common pointer type, so one loop can create them.
        // The hamburger button is created separately below and takes the sixth slot, at x = 10 +
        // 26 * 5 = 140.
        GlyphButton* rows[3][5] = {
            {&glyphs[0].direction, &glyphs[0].minus, &glyphs[0].plus, &glyphs[0].close, &glyphs[0].maximize},
            {&glyphs[1].direction, &glyphs[1].minus, &glyphs[1].plus, &glyphs[1].close, &glyphs[1].maximize},
            {&glyphs[2].direction, &glyphs[2].minus, &glyphs[2].plus, &glyphs[2].close, &glyphs[2].maximize},
        };
        for (int row = 0; row < 3; ++row) {
            const int y = 40 + 25 * row;
            // A direction button moves to its parent's origin: it gets a 20 x 20 pane of its own.
            directionPanes[row].createPane(m_hWnd, 10, y, 20, 20);
            rows[row][0]->create(directionPanes[row].getHWND(), "", 0, 0, 20, 20);
            for (int i = 1; i < 5; ++i) rows[row][i]->create(m_hWnd, "", 10 + 26 * i, y, 20, 20);
            glyphs[row].direction.setDirection(1);
            glyphs[row].hamburger.create(m_hWnd, "", 10 + 26 * 5, y, 20, 20);
        }

        const char* labelTexts[] = {"Plain label", "Centred", "Static edge"};
        for (int i = 0; i < 3; ++i) labels[i].create(m_hWnd, options.text(labelTexts[i]), 180, 40 + 24 * i, 120, 18);
        // Adds the centring bit to the style read back from the window, so the bits set at
        // creation are kept.
        setWindowStyle(labels[1].getHWND(), getWindowStyle(labels[1].getHWND()) | SS_CENTER);
        labels[2].setExStyle(static_cast<int>(WS_EX_STATICEDGE));

        group.create(m_hWnd, options.text("Options"), 320, 40, 180, 80);
        // The checks are children of the group box, so their positions count from its corner and
        // not from the dialog's.
        groupChecks[0].create(group.getHWND(), 31, options.text("Show grid"), 10, 20, 150, 20);
        groupChecks[1].create(group.getHWND(), 32, options.text("Snap"), 10, 46, 150, 20);
        checkerboard.createPane(m_hWnd, 520, 40, 64, 48);

        pickers[0].setColor(0x3060C0);
        pickers[0].create(m_hWnd, options.text("Colour"), 600, 40, 120, 24);
        pickers[1].setColor(0x40A040);
        pickers[1].create(m_hWnd, "", 600, 70, 40, 24);
        pickers[2].setColor(0xC04080);
        pickers[2].create(m_hWnd, options.text("Disabled"), 600, 100, 120, 24);

        for (int i = 0; i < 5; ++i) sliders[i].createPane(m_hWnd, 10, 140 + 28 * i, 200, 24);
        // Four sliders share range and value, so the pictures differ only by state: 0 is plain, 2
        // hovered, 3 disabled and 4 has a thumb length of 10. Slider 1 is set apart because it is
        // the one being dragged.
        for (Slider* s : {&sliders[0], &sliders[2], &sliders[3], &sliders[4]}) {
            s->setRange(0, 100);
            s->setValue(50);
        }
        sliders[1].setRange(0, 1000);
        sliders[1].setValue(370);
        sliders[4].setThumbLength(10);

        compactPad.setFullLayout(false);
        compactPad.create(m_hWnd);
        compactPad.setBounds(230, 140, 96, 32);
        fullPad.setFullLayout(true);
        fullPad.create(m_hWnd);
        fullPad.setBounds(230, 180, 200, 90);

        overlay.create(m_hWnd);
        under[0].create(m_hWnd, options.text("Under"), 460, 150, 80, 21);
        under[1].create(m_hWnd, options.text("Under too"), 460, 200, 80, 21);
        // These bounds enclose both buttons created just above, which lets the picture show how
        // the pane and the controls in its area appear together.
        overlay.setBounds(450, 140, 200, 100);
        overlayMode2.setCornerMode(2);
        overlayMode2.create(m_hWnd);
        overlayMode2.setBounds(670, 140, 200, 100);
        // The pickers also received strings in their constructors, so the text is cleared on all
        // three here.
        if (options.noText) {
            for (ColorPicker& p : pickers) p.setText(std::string());
        }
        return false;
    }

    // Needs the controls to exist, so it runs after onInitDialog(). Glyph row 0 is left alone for
    // comparison, row 1 is disabled and row 2 pressed.
    void setStates() {
        captions[0].getCloseButton().setStateAndRepaint(true);
        captions[2].setState(1);
        for (GlyphRow* row : {&glyphs[1]}) {
            for (Button* b : row->all()) b->setEnabled(false);
        }
        for (Button* b : glyphs[2].all()) b->setPressed(true);
        pickers[2].setEnabled(false);
        // Calls the handler directly, so the hover look does not depend on where the real pointer
        // is.
        sliders[2].onMouseEnter();
        sliders[3].setEnabled(false);
        fullPad.setVisible(true);
        // Stopped after the pad is made visible, so that no repeat tick can change it while the
        // picture is taken.
        killTimer(fullPad.getHWND(), GameController::kRepeatTimer);
        overlay.setVisible(true);
        overlayMode2.setVisible(true);
        overlayMode2.getToggleButton().setActive(true);
        if (options.dark) {
            setBackgroundColor(0x2E2E2E);
            // The child windows are told of the new theme one by one, after the dialog background
            // has been changed.
            for (HWND child : getChildWindows(m_hWnd)) sendMessage(child, WM_THEME, 0, 0);
        }
        for (Label& l : labels) l.repaint();
        // The drag: a press on the thumb, held while the picture is taken.
        sendPointer(sliders[1].getHWND(), QEvent::MouseButtonPress, draggedThumbMiddle());
    }

    // Takes the thumb position afresh, so the release lands on the thumb where it is now.
    void endDrag() { sendPointer(sliders[1].getHWND(), QEvent::MouseButtonRelease, draggedThumbMiddle()); }

    // Dividing by 2.0 keeps half pixels: a thumb at x = 74 with width 15 has its middle at 81.5.
    QPointF draggedThumbMiddle() const {
        const Rect thumb = sliders[1].getThumb();
        return {thumb.x + thumb.width / 2.0, thumb.y + thumb.height / 2.0};
    }

    struct GlyphRow {
        DirectionButton direction;
        MinusButton minus;
        PlusButton plus;
        CloseButton close;
        MaximizeButton maximize;
        HamburgerButton hamburger;
        // The pointers refer to this row's own members, so they are valid only as long as the row
        // lives.
        std::array<Button*, 6> all() { return {&direction, &minus, &plus, &close, &maximize, &hamburger}; }
    };

    Options options;
    Caption captions[4];
    // Declared before the glyph rows: members are destroyed in reverse order, so each direction
    // button goes before the pane that holds it.
    BaseWindow directionPanes[3];
    GlyphRow glyphs[3];
    Label labels[3];
    GroupBox group;
    CheckBox groupChecks[2];
    Checkerboard checkerboard;
    ColorPicker pickers[3] = {ColorPicker("Colour"), ColorPicker(), ColorPicker("Disabled")};
    Slider sliders[5];
    GameController compactPad;
    GameController fullPad;
    OverwrapPane overlay;
    Button under[2];
    OverwrapPane overlayMode2;
};

}  // namespace

// Returns an error text, or nothing on success. When the grab fails, out is left untouched.
std::optional<std::string> renderBasicControlsSection(const Options& options, QImage& out) {
    BasicControlsDialog dialog(options);
    const std::optional<QImage> grabbed =
        grabDialog(dialog, [&dialog] { dialog.setStates(); }, [&dialog] { return dialog.sliders[1].isDragging(); });
    if (!grabbed) return std::string("the basic controls gallery could not be shown");
    // Release first, then close, so the slider is not destroyed in the middle of a drag. The
    // grabbed image is a separate object and is still used afterwards.
    dialog.endDrag();
    dialog.close(0);
    out = onGround(*grabbed, kBasicControlsWidth, kBasicControlsHeight, options.dark);
    return std::nullopt;
}

}  // namespace toolkit_gallery
