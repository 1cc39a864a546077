#pragma once
// Process-wide settings fixed at start-up: the code page of stored narrow text and whether the
// game runs from its packed archive. The code page is 0 at start; the editor sets 932 when it
// starts and the game keeps 0, which every conversion takes as 932 (platform/code_page), so
// both programs read and write narrow text alike. Written once before other threads exist,
// read afterwards.
#include <atomic>
#include <cstdint>

class RuntimeSettings {
public:
    static RuntimeSettings& getInstance();

    uint32_t getCodePage() const { return codePage.load(std::memory_order_relaxed); }
    // Start-up only.
    void setCodePage(uint32_t value) { codePage.store(value, std::memory_order_relaxed); }

    bool isArchiveMode() const { return archiveMode.load(std::memory_order_relaxed); }
    void setArchiveMode(bool value) { archiveMode.store(value, std::memory_order_relaxed); }

private:
    RuntimeSettings() = default;
    std::atomic<uint32_t> codePage{0};
    std::atomic<bool> archiveMode{false};
};
