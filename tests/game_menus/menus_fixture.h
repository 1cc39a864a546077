#pragma once
// A small party in memory for the menu window tests: two spell types, a fighter and a priest
// class, a few states, spells and items, and the party Ilsa (priest), Gorm and Tam (fighters),
// with Pip in no party. The window fakes (keys, clock, fixed-width text, recorded sounds) are the
// game windows' own.
#include <string>
#include <utility>
#include <vector>

#include "database/character.h"
#include "database/party.h"
#include "game_test_support.h"
#include "game/windows/play_events.h"
#include "media/graphics.h"

namespace menus_test {

// Records the transcript events of the menus, one "word payload" line each.
class RecordingSink : public game::PlayEventSink {
public:
    void onPlayEvent(std::string_view word, std::u16string_view payload) override {
        lines.push_back(std::string(word) + " " + game::escapePlayPayload(payload));
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

// Records the texts a paint draws, with their place and colour.
class TextRecordingGraphics : public Graphics {
public:
    struct Text {
        std::u16string text;
        int x = 0;
        int y = 0;
        COLORREF color = 0;
    };
    TextRecordingGraphics() : Graphics(640, 480) {}
    void drawString(std::u16string_view text, int x, int y) override {
        texts.push_back(Text{std::u16string(text), x, y, getTextColor()});
    }
    // The first text that starts with the prefix, or null.
    const Text* find(std::u16string_view prefix) const {
        for (const Text& t : texts)
            if (t.text.starts_with(prefix)) return &t;
        return nullptr;
    }
    std::vector<Text> texts;
};

// Frames driven by hand with the transcript events recorded: the base of the menu and the
// town fixtures.
class SteppedTest : public game_test::WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame with keys, then the window's update.
    template <class Window>
    void step(Window& window, std::initializer_list<int> pressed = {}) {
        nextFrame(pressed);
        window.update();
    }
    // Frames without keys until the condition holds (at most n).
    template <class Window, class Condition>
    void stepUntil(Window& window, Condition condition, int n = 100) {
        for (int i = 0; i < n && !condition(); ++i) step(window);
    }
    // Whether a line is among the recorded events.
    bool sawEvent(const std::string& line) const;
    // The recorded events, one a line (for failure messages).
    std::string events() const;

    RecordingSink sink;
};

class MenuTest : public SteppedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ilsa 0, Gorm 1, Tam 2, Pip 3.
    static MyrCharacter& character(int id) { return *MyrCharacterList::getInstance().getById(id); }
    static MyrParty& party() { return *getActiveParty(); }
};

}  // namespace menus_test

namespace menus_test {

// The log's lines while it lives (ASCII texts only), from a file in the test's temporary folder.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // The lines written so far, each "LEVEL: text".
    std::vector<std::string> lines();

private:
    std::string path;
};

}  // namespace menus_test
