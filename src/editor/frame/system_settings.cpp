/*
 * Reads and writes the system record through small functions that each look the record up again,
 * so no pointer to it is kept across a load. currentSystemValues() gathers the fields into one
 * SystemValues, and storeSystemValues() puts such a set back and decides whether the file has to
 * be written. The setters change the record in memory; the file is written by
 * saveSystemDatabase().
 */
#include "editor/frame/system_settings.h"

#include <algorithm>

#include "database/system_database.h"

namespace editor {

namespace {

// May be null, which is why the callers test it before use.
SystemDatabaseData* record() { return SystemDatabase::getInstance().getSettings(); }

}  // namespace

bool loadSystemDatabase(const std::string& path, int minimum) { return SystemDatabase::getInstance().load(path, minimum); }

bool saveSystemDatabase() { return SystemDatabase::getInstance().save(); }

std::u16string getSystemTitle() {
    const SystemDatabaseData* data = record();
    if (!data) return {};
    std::u16string title = data->getLocalizedName();
    // A record without a name in the current data language still shows a title this way.
    return title.empty() ? data->getOtherLanguageName() : title;
}

void setSystemTitle(const std::u16string& text) {
    if (SystemDatabaseData* data = record()) data->setName(text);
}

std::u16string getSystemVersion() { return record() ? record()->getVersion() : std::u16string(); }

void setSystemVersion(const std::u16string& text) {
    if (SystemDatabaseData* data = record()) data->setVersion(text);
}

void setItemLimit(int value) {
    if (SystemDatabaseData* data = record()) data->setItemLimit(value);
}

void setDefaultVisibleDistance(int value) {
    if (SystemDatabaseData* data = record()) data->setDefaultVisibleDistance(value);
}

bool isSecondLanguageSupported() { return record() && record()->isSupportSecondLanguage(); }

void setSecondLanguageSupported(bool on) {
    if (SystemDatabaseData* data = record()) data->setSupportSecondLanguage(on);
}

// Another kind answers false, as does a missing record.
bool isAutoSaveEnabled(int kind) { return kind == 0 && record() && (record()->getAutoSaveFlags() & 1) != 0; }

void setAutoSaveEnabled(int kind, bool on) {
    SystemDatabaseData* data = record();
    if (kind != 0 || !data) return;
    // Clears bit 0 and sets it again if wanted, leaving the other flags alone: flags 6 switched on
    // give 7, and 7 switched off gives 6.
    data->setAutoSaveFlags((data->getAutoSaveFlags() & ~1) | (on ? 1 : 0));
}

int getSellingPriceFormulaId() { return record() ? record()->getSellingPriceFormulaId() : -1; }

void setSellingPriceFormulaId(int id) {
    if (SystemDatabaseData* data = record()) data->setSellingPriceFormulaId(id);
}

SystemValues currentSystemValues() {
    SystemValues values;
    values.title = getSystemTitle();
    values.version = getSystemVersion();
    const SystemDatabaseData* data = record();
    // Without a record this is the lowest limit the dialog's field accepts.
    values.itemLimit = data ? data->getItemLimit() : 8;
    values.visibleDistance = getDefaultVisibleDistance();
    values.secondLanguage = isSecondLanguageSupported();
    values.sellingPriceFormulaId = getSellingPriceFormulaId();
    values.autoSave = isAutoSaveEnabled(0);
    return values;
}

bool storeSystemValues(const SystemValues& values) {
    // The text the record would be written as, taken before the first setter runs; taken later, it
    // would already hold the new values and the comparison below would find no change.
    const std::u16string before = SystemDatabase::getInstance().writeListText();
    setSystemTitle(values.title);
    setSystemVersion(values.version);
    // Callers other than the dialog's spin fields may pass numbers outside the range: 20 is stored
    // as 16 and 3 as 8.
    setItemLimit(std::clamp(values.itemLimit, kItemLimitMin, kItemLimitMax));
    setSecondLanguageSupported(values.secondLanguage);
    setDefaultVisibleDistance(std::clamp(values.visibleDistance, kVisibleDistanceMin, kVisibleDistanceMax));
    setSellingPriceFormulaId(values.sellingPriceFormulaId);
    setAutoSaveEnabled(0, values.autoSave);
    // Values the author left as they were leave the file as it is (its encoding and form).
    // A file that was not read is never passed over: its save refuses and says so.
    if (!SystemDatabase::getInstance().isUnread() && SystemDatabase::getInstance().writeListText() == before)
        return true;
    return saveSystemDatabase();
}

std::optional<std::string> systemFileProblem() {
    const SystemDatabase& database = SystemDatabase::getInstance();
    // Empty means that nothing stands against saving; a caller uses the result as a test and as
    // the text to show.
    if (!database.isUnread()) return std::nullopt;
    return database.getUnreadSource() + " could not be read; it is kept as it is and the settings cannot be saved.";
}

}  // namespace editor
