#pragma once
// The project's system record (record 0 of SystemDatabase) as the System Settings dialog and
// `dkit editor system` edit it. Without a record the getters answer the fallbacks and the
// setters do nothing. Headless.
#include <optional>
#include <string>

namespace editor {

bool loadSystemDatabase(const std::string& path, int minimum);
// False when the file could not be written, or is kept because it could not be read.
bool saveSystemDatabase();

std::u16string getSystemTitle();
// Sets the first-language name whatever the current data language is.
void setSystemTitle(const std::u16string& text);
std::u16string getSystemVersion();
void setSystemVersion(const std::u16string& text);
void setItemLimit(int value);
void setDefaultVisibleDistance(int value);
bool isSecondLanguageSupported();
void setSecondLanguageSupported(bool on);
// Kind 0 ("Camp") is bit 0 of the auto-save flags; other kinds are not stored.
bool isAutoSaveEnabled(int kind);
void setAutoSaveEnabled(int kind, bool on);
int getSellingPriceFormulaId();
void setSellingPriceFormulaId(int id);

// What the dialog's controls hold; OK stores them in this order and saves.
struct SystemValues {
    std::u16string title;
    std::u16string version;
    int itemLimit = 8;
    bool secondLanguage = false;
    int visibleDistance = 1;
    int sellingPriceFormulaId = -1;
    bool autoSave = false;

    bool operator==(const SystemValues&) const = default;
};
constexpr int kItemLimitMin = 8, kItemLimitMax = 16;
constexpr int kVisibleDistanceMin = 1, kVisibleDistanceMax = 5;

// The values the dialog shows for the record now.
SystemValues currentSystemValues();
// Stores the values (the spin values clamped to their ranges) and saves when they changed the
// record (an unchanged record leaves the file untouched); false when the save failed or was refused.
bool storeSystemValues(const SystemValues& values);
// The refusal text when Data/System.xml exists but could not be read (saving is then refused).
std::optional<std::string> systemFileProblem();

}  // namespace editor
