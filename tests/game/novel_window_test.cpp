/*
 * Runs scenes made of tags such as messages, menus, jumps, sounds and scripts, and checks what the
 * player sees, which steps are recorded and how faults end a scene. A test hands the scene to
 * setScript and then calls frame or read; an update runs tags until one has to wait, so several
 * can take effect in one frame. The steps taken form the choice record, from which getLog rebuilds
 * the text of the scene. The fixture fills shared databases and records audio calls and script
 * starts, and undoes its changes after the test. The last test covers length parsing apart from
 * the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/game_settings.h"
#include "game/windows/menu_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/npc_message_window.h"
#include "game_test_support.h"
#include "media/script_threads.h"
#include "script/formula_calculator.h"

namespace {

using game::NovelWindow;

using game_test::kCancel;
using game_test::kOk;

// Record entries point at tags by their index in the scene, and menu items are not counted: "Pick"
// is 0, the menu 1, label L 2, "You went left" 3, the goto 4, label R 5 and "You went right" 6.
const std::u16string kChoiceScene =
    u"<msg text=\"Pick\"/><menu title=\"Where?\"><menuitem text=\"Left\" target=\"L\"/>"
    u"<menuitem text=\"Right\" target=\"R\"/></menu><label id=\"L\"/><msg text=\"You went left\"/>"
    u"<goto target=\"end\"/><label id=\"R\"/><msg text=\"You went right\"/><label id=\"end\"/>";

// The stop tags are recorded too.
class StopRecordingAudio : public game_test::RecordingGameAudio {
public:
    void stopMusic() override { calls.push_back(u"stop:bgm"); }
    void stopBGS() override { calls.push_back(u"stop:bgs"); }
    void stopSound() override { calls.push_back(u"stop:se"); }
};

// Model is named by the caller because the setter's text field differs per record type; List is
// deduced. The record is appended, so its list index is independent of its id.
template <class Model, class List>
void addRecord(List& list, int id, std::u16string name, void (Model::*set)(std::u16string), std::u16string text) {
    auto record = std::make_unique<Model>();
    record->setId(id);
    record->setName(std::move(name));
    ((*record).*set)(std::move(text));
    list.insert(std::move(record), list.size());
}

class NovelWindowTest : public game_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // This member hides the base fixture's audio of the same name. It is installed after the
        // base SetUp, so that the window plays through the recorder that also notes stops.
        audio = std::make_shared<StopRecordingAudio>();
        game::setGameAudio(audio);
        previousSpeed = game::GameSettings::getInstance().getTextSpeed();
        // Speed 10 reveals a line about every millisecond, so the ten quiet frames in read are
        // enough for these short messages.
        game::GameSettings::getInstance().setTextSpeed(10);
        // Conditions can name a formula by name or by id: "@formula/always" is this one, and
        // "@formula/2" is the one below.
        addRecord<FormulaData>(FormulaDatabase::getInstance(), 1, u"always", &FormulaData::setFormula, u"1");
        addRecord<FormulaData>(FormulaDatabase::getInstance(), 2, u"never", &FormulaData::setFormula, u"0");
        auto message = std::make_unique<MessageTableData>();
        message->setId(1);
        message->setName(u"door");
        message->setMessage(0, u"The door is locked.");
        message->setMessage(1, u"扉は閉まっている。");
        MessageTable::getInstance().insert(std::move(message), 0);
        window.setFocused(true);
        // Stands in for running a script: it notes the text and returns nextScript. A null result
        // means that the script has already ended, and the scene does not wait.
        window.setScriptStarter([this](const std::u16string& text) {
            started.push_back(text);
            return nextScript;
        });
    }
    void TearDown() override {
        // The window lets go of its scene before the databases that scenes read from are emptied.
        // They are shared by the whole process, so records left behind would be found by later
        // tests.
        window.reset();
        FormulaDatabase::getInstance().clear();
        MessageTable::getInstance().clear();
        ScriptDatabase::getInstance().clear();
        CalculatorManager::getInstance().clear();
        LanguageSetting::getInstance().setCurrentLanguage(0);
        game::GameSettings::getInstance().setTextSpeed(previousSpeed);
        WindowTest::TearDown();
    }
    void frame(std::initializer_list<int> pressed = {}) {
        nextFrame(pressed);
        window.update();
    }
    // Quiet frames (the message reveals), then OK.
    void read(int quietFrames = 10) {
        for (int i = 0; i < quietFrames; ++i) frame();
        frame({kOk});
    }
    std::string record() const { return toMultiByte(NovelWindow::formatChoiceRecord(window.getChoiceRecord())); }
    // Taking the calls empties the notifier, so a result covers just the boxes since the previous
    // call.
    std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& call : notifier->takeCalls()) texts.push_back(call.text);
        return texts;
    }
    std::u16string shownMessage() {
        game::NPCMessageWindow* message = window.findMessageWindow();
        if (!message) return u"(none)";
        std::u16string text = message->document.getAllText();
        // getAllText ends a page with a line break; it is cut off so that tests can compare the
        // bare message.
        if (text.ends_with(u"\r\n")) text.resize(text.size() - 2);
        return text;
    }

    NovelWindow window;
    std::shared_ptr<StopRecordingAudio> audio;
    std::vector<std::u16string> started;
    std::shared_ptr<Script> nextScript;
    int previousSpeed = 0;
};

TEST_F(NovelWindowTest, MessagesWaitForOkAndAreRecorded) {
    ASSERT_TRUE(window.setScript(u"text before <msg text=\"Hello\" text2=\"こんにちは\"/><msg text=\"@message/door\"/>"));
    frame();
    EXPECT_EQ(window.getState(), NovelWindow::kStateMessage);
    EXPECT_EQ(shownMessage(), u"Hello");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(window.isClosed()) << "a message waits for OK";
    frame({kOk});
    EXPECT_EQ(shownMessage(), u"The door is locked.");
    read();
    EXPECT_TRUE(window.isClosed());
    // An entry is kind:choice:tag index, with kind 0 for a message and 1 for a menu. The loose
    // text in front is node 0 of the scene, so the two messages are 1 and 2.
    EXPECT_EQ(record(), "0:0:1,0:0:2");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(NovelWindowTest, MenuChoiceJumpsAndTheLogFollowsTheRecord) {
    ASSERT_TRUE(window.setScript(kChoiceScene));
    read();
    game::MenuWindow* menu = window.findMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getItemCount(), 2);
    frame({ScriptInputState::kVkDown});
    // The choice, the jump and the opening of the next message happen within this one frame.
    frame({kOk});
    EXPECT_EQ(window.findMenu(), nullptr);
    EXPECT_EQ(shownMessage(), u"You went right");
    read();
    EXPECT_TRUE(window.isClosed());
    // Menu 1 was left with choice 1, counted from zero, and the jump to R led to message 6. The
    // log numbers items from one, hence "2. Right".
    EXPECT_EQ(record(), "0:0:0,1:1:1,0:0:6");
    EXPECT_EQ(window.getLog(),
              u"Pick\r\n\t-------------\r\n\tWhere?\r\n\t2. Right\r\n\t-------------\r\nYou went right\r\n");
}

TEST_F(NovelWindowTest, CancellingAMenuChoosesTheLastItem) {
    ASSERT_TRUE(window.setScript(kChoiceScene));
    read();
    // With two items the last one has index 1, so the record is the same as for choosing "Right"
    // by hand.
    frame({kCancel});
    read();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(record(), "0:0:0,1:1:1,0:0:6");
}

TEST_F(NovelWindowTest, ConditionsSkipTheirTagsAndAreTestedAgainWhileWaiting) {
    ASSERT_TRUE(window.setScript(u"<msg text=\"A\" cond=\"0\"/><msg text=\"B\" cond=\"1\"/><msg text=\"C\" "
                                 u"cond=\"@formula/always\"/><msg text=\"D\" cond=\"@formula/2\"/>"));
    frame();
    EXPECT_EQ(shownMessage(), u"B");
    read();
    EXPECT_EQ(shownMessage(), u"C");
    read();
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(record(), "0:0:1,0:0:2");
    // A waiting message whose condition turns false is left.
    ASSERT_TRUE(window.setScript(u"<msg text=\"E\" cond=\"@formula/always\"/><msg text=\"F\"/>"));
    frame();
    // get takes a list index, not an id: 0 is "always". The next frame tests the condition again
    // and leaves "E" without a key.
    FormulaDatabase::getInstance().get(0)->setFormula(u"0");
    frame();
    EXPECT_EQ(shownMessage(), u"F");
}

TEST_F(NovelWindowTest, FaultsEndTheSceneWithOneBox) {
    struct Case {
        const char16_t* scene;
        const char* box;
        const char* record;
    };
    // A "-" is an empty record. The message with an unknown table name is recorded although its
    // text fails, so its entry is made before the lookup; a failed condition leaves no entry.
    const Case cases[] = {
        {u"<msg text=\"A\" cond=\"1\"/><dance/>", "This tag is undefined -> dance", "0:0:0"},
        {u"<goto target=\"nowhere\"/>", "nowhere <- Exception: No label found for the target.", "-"},
        {u"<script src=\"nosuch\"/>", "nosuch <- Coundn't find this novel id.", "-"},
        {u"<msg text=\"x\" cond=\"@formula/sometimes\"/>", "sometimes <- Coundn't find this id.", "-"},
        {u"<msg text=\"@message/nothing\"/>", "nothing <- Coundn't find this id.", "0:0:0"},
        // A jump cycle that never waits (a frame runs a bounded number of tags).
        {u"<label id=\"a\"/><stopse/><goto target=\"a\"/>",
         "This novel script runs without waiting (10000 steps in one frame).", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.scene));
        ASSERT_TRUE(window.setScript(c.scene));
        window.setFocused(true);
        // read(0) presses OK in a single frame without quiet ones. The limit of 12 keeps a scene
        // that does not close from hanging the test.
        for (int i = 0; i < 12 && !window.isClosed(); ++i) read(0);
        EXPECT_TRUE(window.isClosed());
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(record(), c.record);
    }
}

TEST_F(NovelWindowTest, SoundTagsAndASyncedSoundThatHoldsTheScene) {
    ASSERT_TRUE(window.setScript(u"<playbgm src=\"boss\"/><playbgs src=\"rain\"/><stopbgm/><stopbgs/><stopse/>"
                                 u"<playse src=\"door\" sync=\"\"/><playse src=\"step\"/><msg text=\"after\"/>"));
    audio->playing = true;
    frame();
    // One frame runs the tags up to the synced effect. Its sync attribute is empty and still
    // counts, so "step" must not sound yet.
    EXPECT_EQ(audio->take(), (std::vector<std::u16string>{u"bgm:boss:1", u"bgs:rain:1", u"stop:bgm", u"stop:bgs",
                                                          u"stop:se", u"se:door"}));
    frame();
    EXPECT_TRUE(audio->take().empty()) << "held while the effect sounds";
    audio->playing = false;
    frame();
    EXPECT_EQ(audio->take(), std::vector<std::u16string>{u"se:step"});
    EXPECT_EQ(shownMessage(), u"after");
    // A sound that never ends holds the scene for three seconds at most.
    ASSERT_TRUE(window.setScript(u"<playse src=\"long\" sync=\"1\"/><msg text=\"later\"/>"));
    audio->playing = true;
    frame();
    // The sound is still playing. 20 ms short of the limit there is no message; the two frames
    // that follow pass it, and the scene goes on although playing has not changed.
    nextFrame({}, NovelWindow::kSyncSoundLimitMs - 20);
    window.update();
    EXPECT_EQ(window.findMessageWindow(), nullptr);
    frame();
    frame();
    EXPECT_EQ(shownMessage(), u"later");
}

TEST_F(NovelWindowTest, ScriptTagsWaitWhileTheirScriptIsListed) {
    auto& scripts = ScriptDatabase::getInstance();
    addRecord<ScriptData>(scripts, 4, u"speaker", &ScriptData::setScript, u"speak();");
    ASSERT_TRUE(window.setScript(u"<script><![CDATA[waitFrame(2);]]></script><script src=\"4\"/><msg text=\"m\"/>"));
    nextScript = std::make_shared<Script>();
    // The starter returns this script, and the scene waits for as long as the thread list holds
    // it. It is therefore listed before the frame that starts it.
    ScriptThreadList::getInstance().append(nextScript);
    frame();
    EXPECT_EQ(started, std::vector<std::u16string>{u"waitFrame(2);"});
    EXPECT_EQ(window.getState(), NovelWindow::kStateRunning);
    frame();
    EXPECT_EQ(started.size(), 1u) << "the scene waits while the script is listed";
    ScriptThreadList::getInstance().erase(0);
    nextScript = nullptr;  // the record's script ends at once: the scene goes on in the same frame
    frame();
    EXPECT_EQ(started, (std::vector<std::u16string>{u"waitFrame(2);", u"speak();"}));
    EXPECT_EQ(shownMessage(), u"m");
}

TEST_F(NovelWindowTest, ALanguageSwitchShowsTheWaitingMessageAgain) {
    ASSERT_TRUE(window.setScript(u"<msg text=\"Hello\" text2=\"こんにちは\"/><menu><i text=\"a\" target=\"\"/>"
                                 u"<i text=\"b\" text2=\"び\" target=\"\"/></menu><label/>"));
    frame();
    LanguageSetting::getInstance().setCurrentLanguage(1);
    window.refreshTexts();
    frame();
    EXPECT_EQ(shownMessage(), u"こんにちは");
    EXPECT_EQ(record(), "0:0:0") << "the entry is kept once";
    read();
    ASSERT_NE(window.findMenu(), nullptr);
    window.refreshTexts();
    frame();
    // The menu is looked up again after the refresh, and no pointer from before it is used.
    game::MenuWindow* menu = window.findMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getItemCount(), 2);
    EXPECT_EQ(menu->getComponents()[1]->getRawText(), u"び");
    frame({ScriptInputState::kVkDown});
    frame({kOk});
    // Items without a target jump to the label without id or name.
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(record(), "0:0:0,1:1:1");
}

TEST_F(NovelWindowTest, TheLogOfTwoMenusAndOfACycleEnds) {
    ASSERT_TRUE(window.setScript(u"<msg text=\"Q1\"/><menu><i text=\"x\" target=\"a\"/><i text=\"y\" target=\"a\"/></menu>"
                                 u"<label id=\"a\"/><menu title=\"T\"><i text=\"z\" target=\"b\"/></menu><label id=\"b\"/>"
                                 u"<msg text=\"end\"/>"));
    // Entries are kind, choice and tag index, here with menus at 1 and 3. The log can be built
    // from a given record without playing the scene. A menu without a title gets its two rules and
    // no title line.
    window.setChoiceRecord({{0, 0, 0}, {1, 1, 1}, {1, 0, 3}, {0, 0, 5}});
    EXPECT_EQ(window.getLog(), u"Q1\r\n\t-------------\r\n\t2. y\r\n\t-------------\r\n\t-------------\r\n\tT\r\n"
                               u"\t1. z\r\n\t-------------\r\nend\r\n");
    ASSERT_TRUE(window.setScript(u"<label id=\"a\"/><msg text=\"m\"/><goto target=\"b\"/><label id=\"b\"/>"
                                 u"<goto target=\"a\"/>"));
    // setScript emptied the record, so the log follows the jumps alone. Coming back to label "a"
    // ends the walk, and "m" is written once.
    EXPECT_EQ(window.getLog(), u"m\r\n");
}

TEST(NovelLengthTest, UnitsAndOddValues) {
    game::setWindowSettings(nullptr);
    struct Case {
        const char16_t* text;
        int reference;
        int expected;
    };
    // Without settings one em is 20, so 1.5em is 30. Percentages are taken of the reference: 50%
    // of 640 is 320. A unit is ignored when it is unknown or the number is negative. In "1e999"
    // the number stops before the "e", which leaves 1; fractions are cut off, and too large a
    // value becomes the largest int.
    const Case cases[] = {
        {u"12", 640, 12},    {u"12px", 640, 12},  {u"12qq", 640, 12}, {u"2em", 640, 40},
        {u"50%", 640, 320},  {u"1.5em", 0, 30},   {u"-3em", 640, -3}, {u"0%", 640, 0},
        {u"abc", 640, 0},    {u"1e999", 640, 1},  {u"25.9", 0, 25},   {u"99999999999", 0, 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(game::parseLength(c.text, c.reference), c.expected) << toMultiByte(c.text);
}

}  // namespace
