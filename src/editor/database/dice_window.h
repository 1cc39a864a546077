#pragma once
// DiceWindow: three number fields (how many dice, faces, bonus) side by side with an optional
// preview of the average, minimum and maximum. Commands of its fields reach the parent as
// WM_COMMAND from the component's own window. What setDice was given comes back from getDice
// field by field until the author edits that field (any change of its text, even back to what
// it showed), so a stored value outside a field's range (0 dice, say) survives browsing.
#include <string>

#include "foundation/dice.h"
#include "toolkit/component.h"
#include "toolkit/label.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

// "%d %d-%d": average, minimum, maximum.
std::string dicePreviewText(const Dice& dice);

class DiceWindow : public toolkit::GroupComponent {
public:
    DiceWindow();
    ~DiceWindow() override;

    // At (x, y), 18 high; the width grows by two thirds when the preview is visible. With a
    // caption key, a label 50 wide at the left shows the key's text and the three fields share
    // the rest of the width.
    bool createDice(toolkit::HWND parent, int x, int y, int width, const char* captionKey = nullptr);
    void setPreviewVisible(bool visible);
    void setDice(const Dice& dice);
    Dice getDice() const;
    void setEnabled(bool enable) override;
    bool onCommand(toolkit::HWND control, int id, int code) override;

    toolkit::UpDownTextField& getField(int i) { return fields[i]; }
    toolkit::Label& getPreview() { return preview; }
    toolkit::Label& getCaption() { return caption; }

private:
    void updatePreview();

    toolkit::UpDownTextField fields[3];
    toolkit::Label caption;
    toolkit::Label preview;
    bool previewVisible = true;
    // The values setDice was given and the texts the fields showed for them.
    int shownValues[3] = {1, 0, 0};
    std::string shownTexts[3];
    // The fields the author changed since setDice: they answer what they show.
    bool edited[3] = {false, false, false};
};

}  // namespace editor
