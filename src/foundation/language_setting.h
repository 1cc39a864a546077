#pragma once
// The current data language: 0 primary, 1 second. Records choose between their first- and
// second-language texts through isSecondLanguage().
#include <atomic>
#include <cstdint>

class LanguageSetting {
public:
    static LanguageSetting& getInstance();

    int32_t getCurrentLanguage() const { return current.load(std::memory_order_relaxed); }
    LanguageSetting& setCurrentLanguage(int32_t index) {
        current.store(index, std::memory_order_relaxed);
        return *this;
    }
    bool isSecondLanguageSupported() const { return secondLanguageSupported; }
    static constexpr int32_t getLanguageCount() { return 2; }
    bool isSecondLanguage() const { return secondLanguageSupported && getCurrentLanguage() == 1; }

private:
    LanguageSetting() = default;
    std::atomic<int32_t> current{0};
    bool secondLanguageSupported = true;
};
