#pragma once
// "Tile Settings": the page that edits the event-floor kinds (Data/EventFloor.xml). A palette
// of the kinds' icons picks the kind; the controls show its name, flags, display position,
// texture, script type and its header and footer scripts. The page edits a copy of the list of
// its own: OK and Apply write it (the map editor's list then takes the kinds), Cancel drops it.
// A list the author left as read is not written, so the file keeps its bytes.
// A kind is written back exactly as read except for the fields whose controls the author
// operated, so values the controls cannot show (a treasure box, warp with the edit dialog, an
// unlisted texture, a position outside floor/wall/ceiling) survive.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "database/event_floor_list.h"
#include "editor/database/record_save.h"
#include "editor/frame/editor_extensions.h"
#include "editor/grid/map_tile_pane.h"
#include "editor/map/resource_list_adapter.h"
#include "editor/text/script_editor.h"
#include "media/bitmap.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/dialog.h"
#include "toolkit/label.h"
#include "toolkit/radio_button.h"
#include "toolkit/text_area.h"

namespace editor {

class BaseEventTileDialog : public toolkit::Dialog, private MapTilePaneListener {
public:
    enum ScriptType { DefaultScript, NormalScript, WarpFloor, TreasureBox };
    static constexpr int kFlagCount = 5;
    static constexpr int kCellSize = 16;

    // The texture picker: "Texture", a drop-down of the catalogue's files of one kind (always
    // with "None" first) and "..." for the resource manager.
    class GameResourcePane : public toolkit::GroupComponent, public ResourceListAdapter::Listener {
    public:
        GameResourcePane();
        ~GameResourcePane() override;
        bool onCreate() override;
        toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
        void forwardCommand(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
        bool showsNoneFor(int kind) const override;

        void setKind(int value);
        int getKind() const { return kind; }
        // Rebuilds the rows and selects the path chosen before.
        void reload();
        // "" for "None" or without rows.
        std::string getPath() const;
        // Selects the path's row (row 0 when it is not listed); the found row or -1.
        int setPath(const std::string& path);
        toolkit::ComboBoxLight& getFileBox() { return fileBox; }
        // Heard when the author picks a row.
        void setPickListener(std::function<void()> listener) { picked = std::move(listener); }

    private:
        ResourceListAdapter* adapter() const;
        std::string caption;
        toolkit::Label label;
        int labelWidth = 40;
        toolkit::ComboBoxLight fileBox;
        toolkit::Button browseButton;
        int kind = 6;
        std::function<void()> picked;
        // Raised while the pane itself selects a row (no pick of the author's).
        bool selecting = false;
    };

    BaseEventTileDialog();
    ~BaseEventTileDialog() override;

    bool onInitDialog() override;
    bool save() override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // Stores the shown kind (in the page's list) and shows the one chosen in the palette.
    virtual void selectKind();
    // The shown kind as the controls have it: the stored kind with the operated fields.
    std::unique_ptr<MyrFloorData> readKind() const;
    void updateTextureKind();

    // The kinds the page edits (its own copy of Data/EventFloor.xml).
    MyrFloorList& getKinds() { return kinds; }
    int getCurrentIndex() const { return currentIndex; }
    bool isShowingKind() const { return currentIndex >= 0 && currentIndex < kinds.size(); }
    int getScriptType() const;
    // The palette's picture fell back to numbered grey cells (the file is missing or bad).
    bool usesFallbackPicture() const { return fallbackPicture; }

    toolkit::TextField& getNameField() { return nameField; }
    toolkit::CheckBox& getFlagBox(int i) { return flagBoxes[static_cast<size_t>(i)]; }
    toolkit::ComboBox& getDisplayPositionBox() { return displayPositionBox; }
    toolkit::RadioButton& getScriptTypeButton(int i) { return scriptTypeButtons[static_cast<size_t>(i)]; }
    ScriptEditor& getHeaderEditor() { return headerEditor; }
    ScriptEditor& getFooterEditor() { return footerEditor; }
    MapTilePane& getPalette() { return palette; }
    GameResourcePane& getTexturePane() { return texturePane; }
    toolkit::ComboBox& getSpriteBox() { return spriteBox; }

protected:
    void onTileChosen(int index) override;

private:
    // What the author operated since the shown kind was shown.
    struct Touched {
        bool name = false;
        std::array<bool, kFlagCount> flags{};
        bool position = false;
        bool texture = false;
        bool type = false;
        bool sprite = false;
    };
    void loadPicture();
    void showKind(const MyrFloorData& kind);
    void checkScriptType(int type);
    void setControlsEnabled(bool enabled);

    GameResourcePane texturePane;
    toolkit::ComboBox displayPositionBox;
    std::array<toolkit::CheckBox, kFlagCount> flagBoxes;
    std::array<toolkit::RadioButton, 4> scriptTypeButtons;
    toolkit::TextField nameField;
    ScriptEditor headerEditor;
    ScriptEditor footerEditor;
    MapTilePane palette;
    Image kindPicture;
    int currentIndex = -1;
    toolkit::ComboBox spriteBox;

    MyrFloorList kinds;
    Touched touched;
    bool showing = false;
    bool fallbackPicture = false;
    SavedListText savedText;
    // The script texts as the boxes showed them (a box may change line ends).
    std::u16string shownHeader;
    std::u16string shownFooter;
};

// The editor's page: the treasure-box type and the sprite stay hidden.
class MyrEventTileDialog : public BaseEventTileDialog {
public:
    MyrEventTileDialog();
    ~MyrEventTileDialog() override;
    bool onInitDialog() override;
};

// The main window's command: the sheet "Tile Settings" with the page "EventFloor", run
// modally over owner; true when it ended with OK.
bool openTileSettings(toolkit::HWND owner);

}  // namespace editor
