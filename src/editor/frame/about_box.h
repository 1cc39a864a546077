#pragma once
// The About box: a dark 320 x 240 pane with the program's name, build, date, author and the
// maker's notice, an OK button, and the toy shooting game on a 20 ms timer.
#include <QIcon>

#include "editor/frame/shooting.h"
#include "toolkit/button.h"
#include "toolkit/component.h"
#include "toolkit/dialog.h"

namespace editor {

class VersionPane : public toolkit::Component {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr uintptr_t kTimerId = 1;

    VersionPane();
    bool onCreate() override;
    toolkit::LRESULT windowProc(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                toolkit::LPARAM lParam) override;
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onKeyUp(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    void paint(Graphics& g) override;
    // One tick of the game, then a repaint.
    void update() override;

    void setIcon(QIcon icon) { player.setIcon(std::move(icon)); }
    shooting::ShootingKeys& getKeys() { return keys; }
    const shooting::Player& getPlayer() const { return player; }
    const shooting::Game& getGame() const { return game; }

private:
    shooting::ShootingKeys keys;
    shooting::Player player;
    shooting::Game game;
    std::u16string productName = u"Vorn's DedOzozor";
    std::u16string buildText = u"Unicode build";
    std::u16string lastUpdateText = u"LastUpdate: 01.07";
    std::u16string authorText = u"Vorn";
    std::u16string noticeText = u"Quarnix";
};

class VersionDialog : public toolkit::Dialog {
public:
    bool onInitDialog() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    VersionPane& getPane() { return pane; }

private:
    VersionPane pane;
    toolkit::Button okButton;
};

// Shows the About box modally over the owner.
void showAboutBox(toolkit::HWND owner);
// The program's icon: the one built into the program, else one drawn in code.
QIcon editorIcon();

}  // namespace editor
