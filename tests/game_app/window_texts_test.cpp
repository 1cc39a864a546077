// The game's own dialogs in the shipped Japanese string table: every caption, title and button
// text is the table's text of its key, never the English key (the game installs no language
// file, so only the string table can translate them).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "database/party.h"
#include "foundation/text_conversion.h"
#include "game/app/character_settings_dialog.h"
#include "game/app/script_dialog.h"
#include "game/app/text_input_dialog.h"
#include "support/shipped_string_table.h"
#include "toolkit/handles.h"
#include "toolkit/table_component.h"
#include "toolkit/window_registry.h"

namespace {

using namespace game::app;

// The texts a window shows: its own (a dialog's title) and those of all windows inside it.
void collectTexts(toolkit::HWND window, std::set<std::u16string>& texts) {
    texts.insert(toolkit::getWindowTextWide(window));
    for (toolkit::HWND child : toolkit::getChildWindows(window)) collectTexts(child, texts);
}

TEST(GameWindowTexts, DialogsShowTheJapaneseTableNotTheKeys) {
    test_support::ShippedStringTable japanese("StringTable.xml");
    MyrParty party;
    ScriptDialog script;
    CharacterSettingsDialog characters(&party);
    TextInputDialog input(u"?", u"", 8, nullptr);
    std::map<std::string, std::set<std::u16string>> shown;
    for (auto [name, dialog] : {std::pair<const char*, toolkit::Dialog*>{"script", &script},
                                {"characters", &characters}, {"input", &input}}) {
        ASSERT_TRUE(toolkit::Dialog::showModeless(nullptr, *dialog)) << name;
        collectTexts(dialog->getHWND(), shown[name]);
    }
    // The skills table draws its column caption itself.
    shown["characters"].insert(characters.getSkillTable().getColumns().getColumn(0)->name);

    const struct {
        const char* window;
        const char* key;
        std::u16string text;
    } cases[] = {
        {"script", "Script Editor", u"スクリプトエディタ"}, {"script", "Script:", u"スクリプト:"},
        {"script", "Execute", u"実行"},                     {"script", "Close", u"閉じる"},
        {"characters", "Character Settings", u"キャラクター設定"},
        {"characters", "EXP", u"経験値"},                   {"characters", "Gold", u"ゴールド"},
        {"characters", "Max HP", u"最大HP"},                {"characters", "Level", u"レベル"},
        {"characters", "Age", u"年齢"},                     {"characters", "Strength", u"力"},
        {"characters", "I.Q.", u"知恵"},                    {"characters", "Luck", u"運"},
        {"characters", "Skills", u"スキル"},                {"input", "Cancel", u"キャンセル"},
    };
    for (const auto& c : cases) {
        const std::set<std::u16string>& texts = shown[c.window];
        EXPECT_TRUE(texts.count(c.text)) << c.window << ": " << c.key;
        EXPECT_FALSE(texts.count(toWide(c.key))) << c.window << " shows the key " << c.key;
    }
    script.close(0);
    characters.close(0);
    input.close(0);
}

}  // namespace
