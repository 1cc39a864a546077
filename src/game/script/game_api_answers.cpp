// The natives that ask for a typed answer, run a nested script and let the player pick a party
// member, and the party status window's visibility.
#include <algorithm>
#include <memory>
#include <vector>

#include "database/party.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "game/script/game_api_host.h"
#include "game/script/game_api_support.h"
#include "game/script/game_script_api.h"
#include "game/windows/game_text_field.h"
#include "game/windows/message_window.h"
#include "game/windows/script_window.h"
#include "game/windows/window_types.h"
#include "script/script_containers.h"
#include "script/script_library.h"

namespace game {

using namespace api;

namespace {

constexpr int kMinimumAnswerLength = 16;

struct Answers {
    std::vector<std::u16string> texts;
    int lengthLimit = kMinimumAnswerLength;
};

// Every answer, single or listed, raises the field's limit to its display width, so that an
// answer longer than the minimum can be typed whole.
Answers readAnswers(const OperandData& value) {
    Answers answers;
    if (value.isObject() && value.getClassName() == "Array") {
        for (const OperandData& element : static_cast<Array<OperandData>*>(value.getInstance())->elements)
            answers.texts.push_back(element.toString());
    } else {
        answers.texts.push_back(value.toString());
    }
    for (const std::u16string& text : answers.texts) answers.lengthLimit = std::max(answers.lengthLimit, halfWidthLength(text));
    return answers;
}

}  // namespace

int GameScriptApi::matchAnswer(const std::u16string& typed, const std::vector<std::u16string>& answers) {
    const std::u16string half = toHalfWidth(typed);
    const std::u16string forms[4] = {typed, half, toLowerAscii(half), foldKatakanaToHiragana(half)};
    for (size_t i = 0; i < answers.size(); ++i)
        if (std::find(std::begin(forms), std::end(forms), answers[i]) != std::end(forms)) return static_cast<int>(i);
    return -1;
}

int GameScriptApi::riddle(Interpreter& vm) {
    const int n = vm.getTop();
    GameWindowContainer& container = root();
    GameWindow* focus = container.getFocusedComponent();
    auto* field = new GameTextField();
    field->setVisible(true);
    std::u16string question = n >= 1 ? StringTable::getInstance().get(vm.getString(0)) : std::u16string();
    Answers answers;
    if (n == 2) answers = readAnswers(vm.argument(1));
    field->setMaxLength(answers.lengthLimit + answers.lengthLimit % 2);
    if (question.empty()) {
        question = u"What's your answer?";
        field->setLocalized(true);
    }
    field->setTitle(question);
    container.appendComponent(field);
    container.setFocusedComponent(field);
    if (canWait(vm)) {
        while (field->isFocused()) {
            if (!yieldFrame(vm)) break;
        }
    }
    const std::u16string typed = field->getText();
    if (n == 2) {
        vm.setReturnValue(OperandData(matchAnswer(typed, answers.texts)));
    } else {
        vm.setReturnValue(OperandData(std::u16string_view(typed)));
    }
    container.deleteComponent(field);
    container.setFocusedComponent(focus);
    return 0;
}

int GameScriptApi::runScript(Interpreter& vm) {
    GameWindowContainer& container = root();
    GameWindow* focus = container.getFocusedComponent();
    auto* window = new ScriptWindow();
    container.appendComponent(window);
    container.setFocusedComponent(nullptr);
    window->execute(vm.getTop() >= 1 ? vm.getString(0) : std::u16string());
    if (canWait(vm)) {
        for (;;) {
            window->update();
            if (window->isClosed()) break;
            if (!yieldFrame(vm)) break;
        }
    }
    container.deleteComponent(window);
    container.setFocusedComponent(focus);
    return 0;
}

int GameScriptApi::choosePlayerCharacter(Interpreter& vm) {
    vm.setReturnValue(OperandData(0));
    const int n = vm.getTop();
    GameWindowContainer& container = root();
    GameWindow* focus = container.getFocusedComponent();
    MessageWindow* prompt = nullptr;
    if (n >= 1) {
        std::unique_ptr<MessageWindow> window = std::make_unique<MessageWindow>();
        window->clear();
        window->setText(vm.getString(0));
        window->sourceText = vm.getString(0);
        const int preferred = window->getPreferredWidth();
        if (preferred != 0)
            window->setBounds(window->getAbsoluteX(), window->getAbsoluteY(), preferred, window->getContentHeight(preferred));
        window->centerOnScreen();
        int x = window->getAbsoluteX();
        int y = window->getAbsoluteY();
        int width = window->getWidth();
        if (n >= 2 && placementArg(vm, 1) >= 0) x = placementArg(vm, 1);
        if (n >= 3 && placementArg(vm, 2) >= 0) y = placementArg(vm, 2);
        if (n >= 4) width = placementArg(vm, 3);
        int height = 0;
        if (n >= 5) {
            height = placementArg(vm, 4);
        } else {
            window->fitHeight = true;
            window->setBounds(window->getAbsoluteX(), window->getAbsoluteY(), width, window->getContentHeight(width));
            height = window->getHeight();
        }
        window->setBounds(x, y, width, height);
        prompt = window.release();
        container.appendComponent(prompt);
    }
    GameApiHost& host = gameApiHost();
    // The shared party table is taken from the root, which builds it for the active party and
    // hangs it in, so the root's frame updates it; a host without the game's windows hands over
    // its own. Afterwards it goes back to the scene's window that held it (the town's or the
    // maze's), where it is drawn.
    GameWindow* shared = host.partyStatusWindow();
    GameWindow* home = shared ? shared->getParent() : nullptr;
    const bool wasVisible = shared && shared->isVisible();
    GameWindow* party = isWindowTypeRegistered(kPartyStatusWindowId) ? container.getComponent(kPartyStatusWindowId) : shared;
    if (party) {
        if (party->getParent() != &container) container.appendComponent(party);
        party->setVisible(true);
        container.setFocusedComponent(party);
    }
    if (canWait(vm)) {
        // The B that closed the window before this one, in this same frame, is not this
        // choice's cancel: B counts from the next frame on.
        for (bool firstPass = true;; firstPass = false) {
            const GameApiHost::PartyPick pick = host.partyPick();
            if (pick.state == 1 && pick.row != -1) {
                if (pick.row >= 0 && pick.row < 6 && pick.party) {
                    const int32_t id = pick.party->getCharacterId(pick.row);
                    if (MyrCharacter* character = MyrCharacterList::getInstance().getById(id))
                        vm.setReturnValue(characterValue(vm, character));
                }
                break;
            }
            if (!firstPass && scriptInputState().isButtonBTyped()) break;
            if (!yieldFrame(vm)) break;
        }
    }
    if (party) host.resetPartySelection();
    container.setFocusedComponent(focus);
    if (party) {
        // Only closed, never deleted: the table lives as long as the game.
        container.detachComponent(party);
        party->destroy();
        party->setFocused(false);
        party->setVisible(wasVisible);
        if (home && home != &container) home->appendComponent(party);
    }
    if (prompt) container.deleteComponent(prompt);
    return 0;
}

int GameScriptApi::showPartyStatus(Interpreter&) {
    if (GameWindow* party = gameApiHost().partyStatusWindow()) party->setVisible(true);
    return 0;
}

int GameScriptApi::hidePartyStatus(Interpreter&) {
    if (GameWindow* party = gameApiHost().partyStatusWindow()) party->setVisible(false);
    return 0;
}

}  // namespace game
