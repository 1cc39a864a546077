/*
 * Puts six text inputs and six numeric fields into a dialog, brings them into fixed states and
 * turns the grabbed window into one picture. Contents are set while the dialog initialises; theme,
 * disabling and focus follow in setStates, which goes to grabDialog as a callback beside a test
 * that the focus has arrived. The caret's blink time is application-wide, so it is changed around
 * the grab and put back whatever the outcome. The picture reaches the caller only when the grab
 * succeeded.
 */
#include "gallery_text_fields.h"

#include <QApplication>
#include <QWidget>

#include "gallery_support.h"
#include "toolkit/dialog.h"
#include "toolkit/window_registry.h"
#include "toolkit/text_area.h"
#include "toolkit/up_down_text_field.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

class TextFieldsDialog : public Dialog {
public:
    explicit TextFieldsDialog(const Options& options) : options(options) {}

    bool onInitDialog() override {
        m_hWnd->resize(kTextFieldsWidth, kTextFieldsHeight);
        TextField* fields[] = {&plain, &hinted, &readOnly, &disabled, &japanese};
        int y = 10;
        for (TextField* field : fields) {
            field->createPane(m_hWnd, 10, y, 190, 22);
            y += 30;
        }
        plain.setText(options.text("Treasure chest"));
        hinted.setHintText(options.text("Name of the item"));
        readOnly.setReadOnly(true);
        readOnly.setText(options.text("Read only"));
        disabled.setText(options.text("Disabled"));
        japanese.setText(options.text("伝説の剣と盾"));
        area.createPane(m_hWnd, 10, 160, 190, 52);
        area.setText(options.text("First line\r\nSecond line\r\nThird line"));

        // The three arrays run in parallel, so a new field needs an entry in each and a higher
        // loop limit. Index 1 is gold, made only 60 wide instead of 190.
        UpDownTextField* numbers[] = {&level, &gold, &decimal, &blank, &focused, &off};
        const char* captions[] = {"Level", "Gold", "Rate", "Count", "Focused", "Disabled"};
        const int tops[] = {10, 36, 80, 108, 136, 164};
        for (int i = 0; i < 6; ++i) {
            numbers[i]->createPane(m_hWnd, 220, tops[i], i == 1 ? 60 : 190, 20);
            numbers[i]->setText(captions[i]);
            numbers[i]->setRange(0, 99);
        }
        // Fitted with its caption, so both pictures share the layout.
        gold.fitLayout();
        // Each real caption is read back and passed through options.text only now, because gold
        // had to be fitted while it still held its word.
        for (UpDownTextField* number : numbers) number->setText(options.text(number->getText()));
        decimal.setStep(0.5f);
        blank.setBlankAtMinimum(true);
        level.setValue(42);
        gold.setValue(75);
        decimal.setValue(2.5);
        blank.setValue(0);
        focused.setValue(7);
        off.setValue(12);
        if (options.noText) {
            // Overwrites the sample values, such as 42 and 2.5, with the minimum, 0 from setRange,
            // so no digits are left in the picture.
            for (UpDownTextField* number : numbers) {
                number->setBlankAtMinimum(true);
                number->setValue(number->getMinimum());
            }
        }
        return false;
    }

    void setStates() {
        if (options.dark) {
            setBackgroundColor(0x2E2E2E);
            for (TextArea* field : std::initializer_list<TextArea*>{&plain, &hinted, &readOnly, &disabled, &japanese, &area}) {
                field->applyTheme();
            }
            for (UpDownTextField* number : {&level, &gold, &decimal, &blank, &focused, &off}) {
                number->applyTheme();
                number->setLabelBackground(0x2E2E2E);
            }
        }
        // Only the window of the plain text field is disabled here, while the numeric field goes
        // through its own setEnabled.
        disabled.getHWND()->setEnabled(false);
        off.setEnabled(false);
        focused.setFocus();
        // QWidget's update() only queues a repaint, so the new look appears once events are
        // processed.
        for (HWND child : getChildWindows(m_hWnd)) child->update();
    }


    Options options;
    TextField plain, hinted, readOnly, disabled, japanese;
    TextArea area;
    UpDownTextField level, gold, decimal, blank, focused, off;
};

}  // namespace

std::optional<std::string> renderTextFieldsSection(const Options& options, QImage& out) {
    // A steady caret: the focused field's picture does not depend on the blink phase.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    TextFieldsDialog dialog(options);
    const std::optional<QImage> grabbed =
        grabDialog(dialog, [&dialog] { dialog.setStates(); }, [&dialog] { return dialog.focused.isFocusWithin(); });
    if (grabbed) dialog.close(0);
    // Restored before the result is tested, so the failure return below leaves the application's
    // setting as it was too.
    QApplication::setCursorFlashTime(flashTime);
    if (!grabbed) return std::string("the text-field gallery could not be shown");
    out = onGround(*grabbed, kTextFieldsWidth, kTextFieldsHeight, options.dark);
    return std::nullopt;
}

}  // namespace toolkit_gallery
