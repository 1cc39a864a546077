#pragma once
// Combo boxes. ComboBox: a COMBOBOX (a QComboBox bound to the object) painted in the toolkit's
// flat style, with a 32-bit value per item, a drop-down list at least as wide as its widest
// text, and NM_RETURN for Enter in an editable combo. ComboBoxLight: a combo whose items live in
// a list adapter; the native list reads the adapter and is filled only when the user opens
// it, turns the wheel over it or gives it a key, so long lists cost nothing until shown.
//
// Geometry: the closed face is 20 pixels high; the height given to create (plus 120) or
// setBounds is face and opened list together, so the list shows at most (height - 20) / item
// height items, at least one.
//
// Notifications to the parent (WM_COMMAND, the combo's id in the low word, its handle in
// lparam): CBN_DROPDOWN before the list opens (after WM_CTLCOLORLISTBOX reached the combo); a
// pick from the list CBN_SELCHANGE (when the selection changed), CBN_SELENDOK, CBN_CLOSEUP; a
// dismissed list CBN_SELENDCANCEL, CBN_CLOSEUP; keys or the wheel on the closed box
// CBN_SELCHANGE; typing in an editable combo CBN_EDITCHANGE. The item operations notify
// nothing. The CB_ messages sent to the combo answer through the same operations.
#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "toolkit/adapter.h"
#include "toolkit/combo_list_model.h"
#include "toolkit/component.h"

class QComboBox;

namespace toolkit {

class ComboWidget;

class ComboBox : public Component {
public:
    // The edit of an editable combo (the QComboBox's line edit, class "EDIT"): Enter and Tab
    // move the focus on from the combo (back with Shift), Enter's character notifies the combo
    // with NM_RETURN, Ctrl+A selects all; before it paints it asks the combo for its colours
    // with WM_CTLCOLOREDIT.
    class ComboTextField : public BaseWindow {
    public:
        ~ComboTextField() override;
        void attach(ComboBox* combo, HWND edit);
        LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
        ComboBox* getComboBox() const { return comboBox; }

    private:
        ComboBox* comboBox = nullptr;
    };

    static constexpr int kFaceHeight = 20;
    // The drop button's strip at the right of the face; the choice is drawn from 4 pixels in up
    // to it.
    static constexpr int kButtonWidth = 20;

    ComboBox();
    ~ComboBox() override;

    using Component::create;
    virtual bool create(HWND parent, int id, int x, int y, int width, int height);
    // Whole-text search (ignoring case) from start (-1: 0) to the end, then from the first item.
    virtual int findString(const std::string& text, int start);
    // Empty for an index outside the list.
    virtual std::string getItemText(int index);
    virtual int getComboStyle() const;
    // Called as the list opens: remembers the list, measures the items once per filling and
    // sets the list's row limit and least width (the scroll bar plus the widest text).
    virtual void adjustDropDownList(HWND list);

    void setBackgroundColor(COLORREF color) override;
    void setForegroundColor(COLORREF color) override;
    // The edit's text for an editable combo, else the selected item's text.
    std::string getText() const override;
    void destroy() override;
    bool createPane(HWND parent, int x, int y, int width, int height) override;
    std::string getName() const override;
    // height is face and list together; the window itself is the 20-pixel face.
    void setBounds(int x, int y, int width, int height) override;
    void setSize(int width, int height) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint(Graphics& g) override;
    bool onKeyDown(WPARAM key, LPARAM lParam) override;

    // Item operations (the CB_ messages). Indexes outside the list answer CB_ERR (-1).
    virtual int addItem(const std::string& text);
    // index -1 appends.
    virtual int insertItem(const std::string& text, int index);
    // The number of items left.
    virtual int deleteItem(int index);
    virtual void removeAllItems();
    virtual int getItemCount();
    // -1 when nothing is selected (nothing is selected for the caller either).
    virtual int getSelectedIndex();
    // An index outside the list leaves nothing selected.
    virtual void setSelectedIndex(int index);
    // The first item whose whole text equals text, ignoring case; -1 when none.
    virtual int findStringExact(const std::string& text);
    // Selects findStringExact's item; the selection stays when there is none.
    bool selectString(const std::string& text);
    virtual bool setItemData(int index, int32_t value);
    // 0 for an item whose value was never set; CB_ERR for an index outside the list.
    virtual int32_t getItemData(int index);
    int32_t getSelectedItemData();
    int findItemData(int32_t value);

    bool isEditable() const { return editable; }
    void setEditable(bool value);
    bool isDropDownList() const;
    void computeDropDownWidth();
    int getDropDownWidth() const { return dropDownWidth; }
    HWND getListWindow() const { return listWindow; }
    // The face's widget, null before create.
    QComboBox* getComboWidget() const;
    ComboTextField& getTextField() { return textField; }
    bool isListShown() const;
    // The focus is on the combo or its edit.
    bool isFocusWithin() const;

protected:
    ComboWidget* widget() const;
    void notifyParentCommand(int code);
    ControlColors ownColors() const;
    // Sends WM_CTLCOLORLISTBOX for the list and the CBN_DROPDOWN notification.
    virtual void beforeListOpens();

    ComboTextField textField;
    HWND listWindow = nullptr;
    int dropDownWidth = 0;
    bool editable = false;
    int totalHeight = kFaceHeight;
    int leastListWidth = 0;

private:
    void connectWidget();
    void afterListOpened();
    void onListHidden();
    void onActivated(int index);
    void finishPick();
    void finishCancel();

    bool listOpen = false;
    bool picked = false;
    bool awaitingPick = false;
    int indexAtOpen = -1;
};

// A combo box over a list adapter (owned). The native list is the adapter's rows, filled on
// demand; while the adapter changed since the last filling ("dirty") the combo answers from
// the adapter and keeps its selection itself.
class ComboBoxLight : public ComboBox {
public:
    ComboBoxLight();
    ~ComboBoxLight() override;

    bool create(HWND parent, int id, int x, int y, int width, int height) override;
    void destroy() override;
    // Substring search (case-sensitive) from start (negative: 0) to the end, then from the
    // first item up to start.
    int findString(const std::string& text, int start) override;
    std::string getItemText(int index) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Appends to a DefaultListAdapter and answers the new index; any other adapter refuses
    // (CB_ERR, one log line, the adapter unchanged).
    int addItem(const std::string& text) override;
    // Ignored (the adapter's owner changes it): answer 0.
    int insertItem(const std::string& text, int index) override;
    int deleteItem(int index) override;
    void removeAllItems() override;
    int getItemCount() override;
    int getSelectedIndex() override;
    // An index outside the adapter (also -1) leaves the selection as it is.
    void setSelectedIndex(int index) override;
    int findStringExact(const std::string& text) override;
    bool setItemData(int index, int32_t value) override;
    int32_t getItemData(int index) override;

    // Takes the adapter (owned; null keeps the current one) and deletes the previous one.
    void setListAdapter(Adapter* adapter);
    Adapter* getListAdapter() const { return adapter.get(); }
    bool isDirty() const { return dirty; }
    // Fills the native list from the adapter, only while dirty.
    void fillNativeList();

private:
    void markDirty();

    std::unique_ptr<Adapter> adapter;
    QPointer<AdapterListModel> model;  // owned by the combo's widget, which may go first
    bool dirty = false;
    int selected = -1;
    std::map<int, int32_t> itemData;
};

}  // namespace toolkit
