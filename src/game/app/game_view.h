#pragma once
// The client area of the game's main window: shows the last back buffer on paint, keeps the
// held-key table from key and mouse events, turns key presses into the game's key codes, and
// takes dropped files. It never draws a frame of its own: a paint outside the frame step shows
// the last back buffer.
#include <QList>
#include <QUrl>
#include <QWidget>

namespace game::app {

class GameApp;

class GameView : public QWidget {
public:
    GameView(GameApp& app, QWidget* parent);

    // The WM_KEYDOWN lParam of a key event: bit 24 for extended keys, bits 16-23 the sided
    // modifier code (0xA0-0xA5) of Shift, Ctrl and Alt.
    static uint32_t keyMessageParam(int qtKey, bool keypad, bool rightSide);
    // The sided codes of a modifier key event (left unless the native symbol is a right one).
    static int sidedModifierCode(int qtKey, bool rightSide);
    // Files dropped on the window: handled at the start of the next frame.
    void dropUrls(const QList<QUrl>& urls);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether a press is the key's auto-repeat: flagged so, or (when the events came apart and
    // the pairing was missed) a press with the time stamp of the same key's last release, which
    // is how the X server sends its repeat. A held key acts once; the game repeats what it means
    // to repeat (cursor moves) from the held-key table.
    bool isRepeatPress(const QKeyEvent& event) const;

    GameApp& app;
    int releasedKey = 0;
    unsigned long releasedAt = 0;
};

}  // namespace game::app
