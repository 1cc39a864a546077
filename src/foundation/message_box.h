#pragma once
// The message box through which both programs tell the user something: an OK box titled
// "Quarnix", shown by the current notifier (a real box in the Qt programs, stderr headless).
#include <string_view>

// Shows the text; `owner` is an opaque window the Qt notifier may place the box over.
// Always returns 0.
int showMessage(std::u16string_view text, void* owner = nullptr);
int showMessage(std::string_view text, void* owner = nullptr);  // UTF-8
// Shows the decimal text of a number.
int showNumber(int value);
// The text shown for something that has no name.
const char* getUnknownText();
