#pragma once
// Icons of rule records: numbers into the project's icon sheet "Graphics/System/icons.png", 16
// square icons to a row; -1 is no icon. SystemIconManager holds the sheet (loaded once per
// project folder); GameIconPane is the button that shows a record's icon and opens the
// "Select Icon" dialog, a palette of the whole sheet with a "No icon" button.
#include <filesystem>
#include <memory>

#include "editor/frame/editor_extensions.h"
#include "toolkit/button.h"
#include "toolkit/component.h"
#include "toolkit/dialog.h"

class Image;

namespace editor {

class MapTilePane;

class SystemIconManager {
public:
    static constexpr int kColumns = 16;
    static constexpr const char16_t* kPath = u"Graphics/System/icons.png";

    // The sheet of the current project folder (read on first use there).
    static SystemIconManager& getInstance();
    // Forgets the loaded sheet, so that the next getInstance reads it again.
    static void reset();

    int getIconSize() const { return iconSize; }
    bool isDrawable(int icon) const { return icon >= 0 && iconSize >= 4; }
    // The icon stretched into the destination; nothing when it is not drawable.
    void drawIcon(Graphics& g, int icon, const Rect& destination);
    // The sheet, null when none was read.
    Image* getImage() const;

private:
    SystemIconManager();
    std::unique_ptr<Image> image;
    std::filesystem::path folder;
    int iconSize = 0;
};

// The "Select Icon" dialog: OK answers the picked icon (0 when it opened without one), "No
// icon" (the Apply button) answers -1 and closes as OK.
class IconChoiceDialog : public toolkit::Dialog, public MapTilePaneListener {
public:
    explicit IconChoiceDialog(int icon);
    ~IconChoiceDialog() override;

    bool onInitDialog() override;
    bool onApply() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    virtual void tileSelected(int icon);
    void onTileChosen(int index) override { tileSelected(index); }
    int getSelectedIcon() const { return selected; }
    MapTilePane& getPalette() { return *palette; }

private:
    std::unique_ptr<MapTilePane> palette;
    int selected;
    int paletteWidth = 0;
};

class GameIconPane : public toolkit::Component, public toolkit::ActionListener {
public:
    class GameIconButton : public toolkit::Button {
    public:
        void paint(Graphics& g) override;
        void setIcon(int value);
        int getIcon() const { return icon; }

    private:
        int icon = -1;
    };

    GameIconPane();
    ~GameIconPane() override;

    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // The button was clicked: the dialog; a choice fires a ChangeEvent with the icon as id.
    void actionPerformed(toolkit::ActionEvent& event) override;
    // Shows the icon; fires nothing.
    void setIcon(int icon);
    int getIcon() const { return button.getIcon(); }
    GameIconButton& getButton() { return button; }

private:
    GameIconButton button;
};

}  // namespace editor
