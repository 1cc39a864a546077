#pragma once
// Where the game's text field asks for a text typed on the real keyboard: a small modal dialog
// in the game program, a scripted answer list in dkit and tests. The default answers
// "cancelled", so a headless run never opens a dialog.
#include <memory>
#include <optional>
#include <string>

namespace game {

class TextInputDialogHost {
public:
    virtual ~TextInputDialogHost() = default;
    // Shows the dialog with the prompt and the initial text; the typed text on OK, nothing
    // when cancelled. maxLength counts half-width units.
    virtual std::optional<std::u16string> ask(const std::u16string& prompt, const std::u16string& initialText,
                                              int maxLength) = 0;
};

class CancellingTextInputDialogHost : public TextInputDialogHost {
public:
    std::optional<std::u16string> ask(const std::u16string&, const std::u16string&, int) override { return std::nullopt; }
};

TextInputDialogHost& textInputDialogHost();
// Null restores the cancelling one. Returns the previous one.
std::shared_ptr<TextInputDialogHost> setTextInputDialogHost(std::shared_ptr<TextInputDialogHost> host);

}  // namespace game
