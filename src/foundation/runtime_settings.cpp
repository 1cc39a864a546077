/*
 * Builds both settings singletons on first use; C++ guarantees one construction even under
 * concurrent calls.
 */
#include "foundation/language_setting.h"
#include "foundation/runtime_settings.h"

RuntimeSettings& RuntimeSettings::getInstance() {
    static RuntimeSettings instance;
    return instance;
}

LanguageSetting& LanguageSetting::getInstance() {
    static LanguageSetting instance;
    return instance;
}
