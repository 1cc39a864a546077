#pragma once
// The in-game settings window: one row per setting (volumes, text speed, window opacity,
// party and battle window styles), each a label and its values side by side with the current
// one marked. Left and Right change a value, OK steps to the next one; a change applies at
// once. Cancel or OK on "Close" writes the volumes and closes the window.
#include <string>
#include <vector>

#include "game/windows/game_cursor.h"
#include "game/windows/game_window.h"
#include "game/windows/game_window_container.h"

namespace game {

// One row: a label and its values. Tells its listener of event 8 (the value changed through
// Left or Right) and event 9 (OK on the row), with the row number and the current index.
class VerticalListView : public GameWindow {
public:
    static constexpr int kEventChanged = 8;
    static constexpr int kEventOk = 9;

    VerticalListView(NotifyListener* listener, int rowNumber, std::u16string label, std::vector<std::u16string> values);

    void update() override;
    void paint(Graphics& g) override;

    // Kept within the values (below 0 the first, past the end the last).
    void setIndex(int value);
    int getIndex() const { return index; }
    int getValueCount() const { return static_cast<int>(values.size()); }
    int getRowNumber() const { return rowNumber; }
    // The row leaves room for the cursor beside it (set by default).
    bool hasCursorMark() const { return cursorMark; }
    void setCursorMark(bool flag) { cursorMark = flag; }

private:
    void notifyListener(int event);

    NotifyListener* listener;
    int rowNumber;
    std::vector<std::u16string> values;
    int index = 0;
    bool cursorMark = true;
};

class GameConfigWindow : public GameWindow, public GameCursor::Listener, public NotifyListener {
public:
    enum Row {
        kRowFps,
        kRowAudio,
        kRowBgm,
        kRowBgs,
        kRowSe,
        kRowWindow,
        kRowTextSpeed,
        kRowAlpha,
        kRowParty,
        kRowBattle,
        kRowClose,
        kRowCount
    };

    GameConfigWindow();

    void update() override;
    void paint(Graphics& g) override;
    bool canChoose() override;
    void notify(void* source, int row, int event, int index) override;

    VerticalListView& row(int number) const;

private:
    VerticalListView* addRow(std::u16string label, std::vector<std::u16string> values, int current);
    void apply(int row, int value);
    void close();
    void placeCursor();

    GameCursor cursor;
};

// The values "0" to "10" of the volume, speed and opacity rows.
std::vector<std::u16string> tenthValues();
// The opacity row's value of an opacity: alpha x 10 / 255 rounded up (kept within 0..10 by
// the row).
int alphaTenths(int alpha);

}  // namespace game
