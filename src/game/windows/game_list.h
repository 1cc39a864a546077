#pragma once
// Framed scrolling lists with a cursor, a scroll bar and a title in the top edge of the frame,
// and tables whose rows are cells of titled columns.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game/windows/list_adapter.h"

namespace game {

class GameList : public GameWindow, public GameCursor::Listener {
public:
    GameList();
    ~GameList() override;

    void update() override;
    void setFocused(bool flag) override;
    void paint(Graphics& g) override;
    void drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight) override;
    // The row under the cursor.
    int getFocusedIndex() override { return cursorIndex; }

    // Row operations; rows outside the list are ignored by setters and answer false or an empty
    // text in getters.
    virtual std::u16string getItemText(int index);
    virtual int getItemCount();
    virtual void setItemEnabled(int index, bool flag);
    virtual bool isItemEnabled(int index);
    virtual void setItemText(std::u16string value, int index);
    virtual void swapItems(int first, int second);
    virtual void addItem(std::u16string value);
    virtual void removeItem(int index);
    virtual void clear();
    // Clears the cursor's choice and ends carrying; the scroll stays.
    virtual void resetState();
    virtual int getVisibleRowCount();
    // The list title, written into the top edge of the frame.
    virtual void setTitle(std::u16string value) override;
    virtual void drawCursor(Graphics& g);
    virtual void drawTitle(Graphics& g, int titleX, int titleY);
    virtual void drawItem(Graphics& g, int itemX, int itemY, int index);
    virtual void handleKeys();
    // A row as the transcript's `list` event shows it (the item's text).
    virtual std::u16string getRowEventText(int index) { return getItemText(index); }

    bool canChoose() override { return isItemEnabled(cursorIndex); }

    // resetState, then back to the first row.
    void resetScroll();
    // A choice is pending: the cursor chose and a row is under it.
    bool hasChoice() const { return cursor.state == 1 && cursorIndex != -1; }
    const std::u16string& getListTitle() const { return listTitle; }
    DefaultListAdapter& getAdapter() { return *adapter; }

    GameCursor cursor;
    int rowHeight = 0;
    bool carrying = false;
    int carriedIndex = 0;
    int topRow = 0;
    int cursorIndex = 0;

protected:
    // The text of the rows drawn over the frame's top edge: gaps are cut under its characters.
    void cutTitleGaps(Graphics& surface, std::u16string_view value, int startX);
    std::unique_ptr<DefaultListAdapter> adapter;
    std::u16string listTitle;

private:
    // Steps a row's font is lowered to fit a width, per text and width.
    int fittedSteps(const std::u16string& value, int maxWidth);
    std::map<std::pair<std::u16string, int>, int> fitCache;
    int fitCacheFontHeight = 0;
};

class GameTable : public GameList {
public:
    struct Cell {
        std::u16string text;
        int value = 0;
        bool enabled = true;
    };
    struct Column {
        std::u16string title;
        std::vector<Cell> cells;
        int x = 0;
        int width = 0;
        int height = 0;
    };

    GameTable();

    void drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight) override;
    void onBoundsChanged(int newWidth, int newHeight) override;
    int getItemCount() override;
    void setItemEnabled(int index, bool flag) override { setRowEnabled(index, flag); }
    bool isItemEnabled(int index) override { return isRowEnabled(index); }
    void swapItems(int first, int second) override { swapRows(first, second); }
    void addItem(std::u16string value) override { addRow(std::move(value)); }
    void removeItem(int index) override { removeRow(index); }
    void clear() override;
    void drawTitle(Graphics& g, int titleX, int titleY) override;
    void drawItem(Graphics& g, int itemX, int itemY, int index) override;
    // The row's cells of the columns wider than 0, joined by TAB.
    std::u16string getRowEventText(int index) override;

    // Throws std::out_of_range for a column that does not exist.
    virtual void setColumnTitle(std::u16string value, int column);
    virtual std::u16string getCell(int row, int column);
    virtual void setCell(std::u16string value, int row, int column);

    void addColumn(std::u16string columnTitle, int columnWidth);
    void addRow(std::u16string value);
    void setRowEnabled(int row, bool flag);
    bool isRowEnabled(int row);
    void swapRows(int first, int second);
    void removeRow(int row);
    const std::vector<Column>& getColumns() const { return columns; }

private:
    Column& columnAt(int column, const char* operation);
    static bool hasCell(const Column& column, int row) {
        return row >= 0 && row < static_cast<int>(column.cells.size());
    }
    std::vector<Column> columns;
};

}  // namespace game
