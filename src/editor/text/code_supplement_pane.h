#pragma once
// The completion pop-up of the script editor: a list of names (a toolkit tree with root-level
// items only) that narrows with the typed prefix and keeps its selection highlighted without
// the focus, and a second pop-up with the class reference's documentation of the selected or
// hovered name.
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "editor/text/popup_window.h"
#include "editor/text/text_editor.h"
#include "text/builtin_class_reference.h"
#include "toolkit/tree_view.h"

namespace editor {

// The reference read from path, shared read-only by every script editor of the process; read
// again only when the file's time changes. Null when it cannot be read.
std::shared_ptr<const text::BuiltinClassReference> loadSharedReference(const std::string& path);

class CodeSupplementPane : public PopupWindow {
public:
    class HintPopupPane : public PopupWindow {
    public:
        HintPopupPane();
        ~HintPopupPane() override;
        bool onCreate() override;
        LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
        // Shows text in the hint editor and sizes the pop-up to it (position kept).
        void setHint(const std::string& text);
        void clear();
        TextEditor& getHintEditor() { return hintEditor; }

    private:
        TextEditor hintEditor;
    };

    // The list notifications the pane hands to its owner (a click on the list).
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void onListClicked(const std::string& name) = 0;
    };

    static constexpr int kWidth = 200;
    static constexpr int kRowHeight = 18;
    static constexpr int kMaxRows = 15;

    CodeSupplementPane();
    ~CodeSupplementPane() override;

    bool onCreate() override;
    void setVisible(bool visible) override;
    bool hasFocus() const override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    void setOwnerListener(Owner* listener) { ownerListener = listener; }
    // Stores the candidates, receiver and anchor and filters by prefix; the first shown name or
    // an empty string.
    std::string setCandidates(std::vector<std::string> candidates, const std::string& receiver,
                              const std::string& prefix, int anchor);
    void filter(const std::string& prefix);
    void moveSelection(int delta);
    // Screen coordinates; the pane and the hint are kept inside the screen's available area.
    void placeAt(int x, int y);
    void close();

    bool loadReference(const std::string& path);
    void setReference(std::shared_ptr<const text::BuiltinClassReference> value) { reference = std::move(value); }
    std::string buildHint(const std::string& name, const std::string& receiver) const;
    void showHintForSelection(const std::string& receiver, const std::string& name);
    // The hint of the item under the point (the list's client coordinates).
    void showHintAt(int x, int y);
    // The text of the item under the point, or empty.
    std::string itemTextAt(int x, int y) const;
    std::string getSelectedItemText() const;

    const std::vector<std::string>& getCandidates() const { return candidates; }
    const std::vector<std::string>& getShownItems() const { return shownItems; }
    const std::string& getReceiverName() const { return receiverName; }
    const std::string& getHintText() const { return hintText; }
    int getSelectedIndex() const { return selectedIndex; }
    int getAnchorIndex() const { return anchorIndex; }
    toolkit::TreeView& getList() { return list; }
    HintPopupPane& getHintPopup() { return hintPopup; }

private:
    class HoverFilter;

    std::vector<std::string> candidates;
    std::vector<std::string> shownItems;
    std::string receiverName;
    std::string hintText;
    int selectedIndex = -1;
    int anchorIndex = 0;
    std::shared_ptr<const text::BuiltinClassReference> reference;
    HintPopupPane hintPopup;
    toolkit::TreeView list;
    Owner* ownerListener = nullptr;
    std::unique_ptr<QObject> hoverFilter;
};

// The look of script text: dark colours, line-number colours and the keyword table filled from
// the live class registry.
void applyScriptEditorStyle(TextEditor& editor);

}  // namespace editor
