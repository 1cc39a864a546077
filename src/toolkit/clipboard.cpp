/*
 * Turns raw bytes and a format number into one QMimeData and hands it to Qt's clipboard on the
 * main thread. The bytes are decoded on the calling thread; only the hand-over switches threads.
 * setClipboardData goes through copyToClipboard too.
 */
#include "toolkit/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include "platform/main_thread.h"

namespace toolkit {

std::string clipboardMimeType(uint32_t format) { return "application/x-kit-clipboard-" + std::to_string(format); }

bool copyToClipboard(const void* data, size_t size, uint32_t format) {
    if (!data && size > 0) return false;
    const char* bytes = static_cast<const char*>(data);
    auto* mime = new QMimeData;
    if (format == kClipboardText) {
        const std::string_view text(bytes, size);
        mime->setText(QString::fromUtf8(text.substr(0, text.find('\0'))));
    } else if (format == kClipboardUnicodeText) {
        std::u16string text;
        // Pairs the bytes low first, so 0x41 0x00 gives U+0041; an odd last byte is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
            if (unit == 0) break;
            text += unit;
        }
        mime->setText(QString::fromStdU16String(text));
    } else {
        mime->setData(QString::fromStdString(clipboardMimeType(format)), QByteArray(bytes, static_cast<qsizetype>(size)));
    }
    bool done = false;
    auto put = [&] {
        // Without a QGuiApplication there is no clipboard; put then leaves mime set and done
        // false.
        QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
        if (!clipboard) return;
        clipboard->setMimeData(mime);  // the clipboard owns it from here
        mime = nullptr;
        done = true;
    };
    // put works on this function's locals by reference, so it must have finished before they are
    // read below.
    if (platform::MainThread::isMainThread()) put();
    else platform::MainThread::call(put);
    delete mime;  // not taken
    return done;
}

bool setClipboardData(std::string_view text) {
    std::string terminated(text);
    terminated += '\0';
    return copyToClipboard(terminated.data(), terminated.size(), kClipboardText);
}

}  // namespace toolkit
