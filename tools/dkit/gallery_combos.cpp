/*
 * Builds a modeless dialog holding six combo boxes, each in its own state, and turns it into one
 * picture. The controls are created and filled in onInitDialog, but states that depend on a shown
 * and active window, such as the keyboard focus, come later from setStates. grabDialog runs both
 * in that order, waits for the focus and grabs; the section then closes the dialog and lays the
 * grab on the ground.
 */
#include "gallery_combos.h"

#include <QComboBox>

#include <array>

#include "gallery_support.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

class EditableComboBox : public ComboBox {
public:
    EditableComboBox() { setEditable(true); }
    // The low two bits hold the combo kind as a number, not as separate flags, so they are cleared
    // before CBS_DROPDOWN goes in: a drop-down list, 3, becomes (3 & ~3) | 2 = 2.
    int getComboStyle() const override { return (ComboBox::getComboStyle() & ~3) | static_cast<int>(CBS_DROPDOWN); }
};

class CombosDialog : public Dialog {
public:
    explicit CombosDialog(const Options& options) : options(options) {}

    bool onInitDialog() override {
        m_hWnd->resize(kCombosWidth, kCombosHeight);
        ComboBox* plain[] = {&closed, &focused, &hovered, &disabled};
        int y = 10;
        for (ComboBox* combo : plain) {
            combo->create(m_hWnd, 0, 10, y, 190, 100);
            for (const char* item : {"Dagger", "Long Sword", "Spear"}) combo->addItem(options.text(item));
            combo->setSelectedIndex(1);
            y += 30;
        }
        editable.create(m_hWnd, 0, 10, 130, 190, 100);
        editable.addItem(options.text("Dagger"));
        editable.getComboWidget()->setEditText(QString::fromStdString(options.text("Custom")));
        light.create(m_hWnd, 0, 220, 10, 190, 100);
        auto* adapter = new DefaultListAdapter;
        for (int i = 0; i < 5000; ++i) adapter->add(ListItem(options.text("Item " + std::to_string(i)), i));
        light.setListAdapter(adapter);
        light.setSelectedIndex(4321);
        return false;
    }

    void setStates() {
        if (options.dark) {
            setBackgroundColor(0x2E2E2E);
            for (ComboBox* combo : all()) combo->applyTheme();
        }
        focused.getHWND()->setFocus();
        hovered.onMouseEnter();
        disabled.setEnabled(false);
        for (ComboBox* combo : all()) combo->repaint();
    }

    std::array<ComboBox*, 6> all() { return {&closed, &focused, &hovered, &disabled, &editable, &light}; }

    Options options;
    ComboBox closed, focused, hovered, disabled;
    EditableComboBox editable;
    ComboBoxLight light;
};

}  // namespace

std::optional<std::string> renderCombosSection(const Options& options, QImage& out) {
    CombosDialog dialog(options);
    const std::optional<QImage> grabbed =
        grabDialog(dialog, [&dialog] { dialog.setStates(); }, [&dialog] { return dialog.focused.isFocusWithin(); });
    if (!grabbed) return std::string("the combo gallery could not be shown");
    // The grab is an image of its own, so the dialog can close before it is drawn.
    dialog.close(0);
    out = onGround(*grabbed, kCombosWidth, kCombosHeight, options.dark);
    return std::nullopt;
}

}  // namespace toolkit_gallery
