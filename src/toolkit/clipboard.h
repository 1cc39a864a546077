#pragma once
// Program data on the desktop's clipboard, by the system's clipboard format numbers: text (1,
// the program's narrow text, UTF-8), UTF-16LE text (13) and any other format as bytes under a
// private type ("application/x-kit-clipboard-<format>"). The text formats end at their first NUL,
// so a terminated text and its bare characters copy alike. Calls from other threads are carried
// out on the main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

constexpr uint32_t kClipboardText = 1;
constexpr uint32_t kClipboardUnicodeText = 13;

// The type under which data of a format other than the two texts is kept.
std::string clipboardMimeType(uint32_t format);

// Replaces what the clipboard holds by size bytes of data in the format. False when there is no
// clipboard (no application) or no data pointer for a non-empty size.
bool copyToClipboard(const void* data, size_t size, uint32_t format);

// copyToClipboard of the text with its terminating NUL as text (format 1).
bool setClipboardData(std::string_view text);

}  // namespace toolkit
