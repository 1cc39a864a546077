#pragma once
// Process-wide settings fixed at start-up: the code page of stored narrow text (0 at start,
// both programs set 932; 0 behaves as 932) and whether the game runs from its packed archive.
// Written once before other threads exist, read afterwards.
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
