#pragma once
// DiceWindow: three number fields (how many dice, faces, bonus) side by side with an optional
// preview of the average, minimum and maximum. Commands of its fields reach the parent as
// WM_COMMAND from the component's own window. Each field takes 0 to 255, so every stored dice
// shows as it is; getDice answers what the fields show and the preview tells those dice.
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
};

}  // namespace editor
