#pragma once
// The COMBOBOX stand-in: a QComboBox whose face is painted by its toolkit object (WM_PAINT)
// instead of the style, and which tells its object just before its list opens, just after it
// opened, when it closes, when the user picked an item (keys, wheel or list) and when the user
// edited the text of an editable combo. The hooks are cleared when the object lets go.
// Its list and its edit are drawn unshaped while the face allows it and no item text or
// edited text held a mark (text_shaping.h): Qt measures every item before the list opens.
#include <QComboBox>
#include <QMetaObject>
#include <QPointer>
#include <functional>

#include "toolkit/text_shaping.h"

namespace toolkit {

class ComboWidget : public QComboBox, public TextShaping {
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

    // Every item text was looked at by the caller; `marks` when one held a mark.
    void noteItemTextsSeen(bool marks);
    // Looks at the item texts when the model changed since they were last looked at.
    void followItemTexts();

    void showPopup() override;
    void hidePopup() override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Watches the current model: any change leaves its texts unseen.
    void watchModel();

    Hooks hooks;
    QPointer<QAbstractItemModel> watchedModel;
    QList<QMetaObject::Connection> modelConnections;
    bool itemsUnseen = true;
};

}  // namespace toolkit
