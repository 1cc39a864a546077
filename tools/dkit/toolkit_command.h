#pragma once
// The parts of `dkit toolkit` shared by its command files: the offscreen application every
// toolkit command runs in, and the bodies of `toolkit field` and `toolkit number`.
#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dkit {

// Offscreen, Fusion with its standard palette, no native dialogs, the toolkit started; it
// ends with the command, before static objects go.
std::unique_ptr<QApplication> startToolkitApplication();

// TEXT of an action (UTF-8) with the escapes \r \n \t \\ \uXXXX as UTF-16; nullopt for
// another escape, a short \u or text that is not UTF-8.
std::optional<std::u16string> unescapeActionText(std::string_view text);
// UTF-16 text as UTF-8 with the same escapes (other control characters and unpaired
// surrogates as \uXXXX).
std::string escapeActionText(std::u16string_view text);
// Key presses and releases of each character, delivered to the widget: \r and \n as Enter,
// \t as Tab, ASCII with its key, anything else (a surrogate pair as one) as the key's text.
void typeKeys(QWidget* widget, std::u16string_view text);

int toolkitFieldCommand(const std::vector<std::string>& args);
int toolkitNumberCommand(const std::vector<std::string>& args);

}  // namespace dkit
