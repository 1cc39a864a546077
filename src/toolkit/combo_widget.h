#pragma once
// The COMBOBOX stand-in: a QComboBox whose face is painted by its toolkit object (WM_PAINT)
// instead of the style, and which tells its object just before its list opens, just after it
// opened, when it closes, when the user picked an item (keys, wheel or list) and when the user
// edited the text of an editable combo. The hooks are cleared when the object lets go.
#include <QComboBox>
#include <functional>

namespace toolkit {

class ComboWidget : public QComboBox {
public:
    struct Hooks {
        std::function<void()> beforePopup;
        std::function<void()> afterPopup;
        std::function<void()> popupHidden;
        std::function<void(int)> activated;
        std::function<void()> edited;
    };

    explicit ComboWidget(QWidget* parent);

    void setHooks(Hooks value) { hooks = std::move(value); }
    void clearHooks() { hooks = Hooks{}; }
    // Makes the combo editable or not; the line edit's user edits reach the edited hook.
    void setEditableFace(bool editable);
    // Places the line edit of an editable combo inside the face (left of the drop button).
    void placeLineEdit();

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Hooks hooks;
};

}  // namespace toolkit
