/*
 * Converts between EUC-JP bytes and UTF-16 with no character table here: byte pairs are rewritten
 * by arithmetic to or from CP932, and the code-page functions do the rest. Decoding gathers
 * rewritten bytes and converts them in runs, broken by input it cannot read. Encoding makes CP932
 * first, then rewrites it while stepping through the text, so a lost character is reported by its
 * index.
 */
#include "platform/euc_jp.h"

#include "platform/code_page.h"

namespace platform {

namespace {

bool inRange(unsigned char b, int lo, int hi) { return b >= lo && b <= hi; }

// Must run before anything is appended to out directly, or the characters come out of order.
void appendCp932(std::u16string& out, std::string& pending) {
    if (pending.empty()) return;
    if (std::optional<std::u16string> part = decodeCodePage(pending, CodePage::ShiftJis)) out += *part;
    pending.clear();
}

// The EUC-JP pair of a Shift_JIS pair, or false when the row lies outside JIS X 0208's 94.
bool shiftJisToEuc(unsigned char s1, unsigned char s2, std::string& out) {
    // A lead byte covers two rows and the trail byte picks one: 82 A0 gives t = 18, row 36 and
    // cell 34, written as A4 A2.
    int t = s1 - 112;
    if (s1 >= 0xE0) t -= 64;
    int j1, j2;
    if (s2 >= 0x9F) {
        j1 = 2 * t;
        j2 = s2 - 126;
    } else {
        j1 = 2 * t - 1;
        j2 = s2 > 127 ? s2 - 32 : s2 - 31;
    }
    // Leads F0..FC give rows from 127 up and stop here, with out still untouched.
    if (j1 < 33 || j1 > 126 || j2 < 33 || j2 > 126) return false;
    out.push_back(static_cast<char>(j1 + 128));
    out.push_back(static_cast<char>(j2 + 128));
    return true;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string decodeEucJp(std::string_view bytes) {
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    std::u16string out;
    std::string pending;
    pending.reserve(n);
    size_t i = 0;
    while (i < n) {
        const unsigned char b = d[i];
        if (b < 0x80) {
            pending.push_back(static_cast<char>(b));
            ++i;
        } else if (inRange(b, 161, 254) && i + 1 < n && inRange(d[i + 1], 161, 254)) {
            const int j1 = b - 128, j2 = d[i + 1] - 128;
            int s1 = (j1 + 1) / 2 + 112;
            if ((j1 + 1) / 2 > 47) s1 += 64;
            int s2;
            if (j1 % 2 == 1) {
                s2 = j2 + 31;
                // Shift_JIS has no trail byte 7F, so cells from 96 on move up by one.
                if (s2 >= 127) ++s2;
            } else {
                s2 = j2 + 126;
            }
            pending.push_back(static_cast<char>(s1));
            pending.push_back(static_cast<char>(s2));
            i += 2;
        } else if (b == 0x8E && i + 1 < n && inRange(d[i + 1], 161, 223)) {
            pending.push_back(static_cast<char>(d[i + 1]));
            i += 2;
        } else {
            const bool triple =
                b == 0x8F && i + 2 < n && inRange(d[i + 1], 161, 254) && inRange(d[i + 2], 161, 254);
            appendCp932(out, pending);
            out.push_back(u'\uFFFD');
            // A broken sequence uses up one byte only: A4 41 reads as U+FFFD, then 'A'.
            i += triple ? 3 : 1;
        }
    }
    appendCp932(out, pending);
    return out;
}

std::string encodeEucJp(std::u16string_view text, const std::function<void(size_t)>& unheld) {
    // CP932 gives exactly one byte or pair (or one '?') per character, so the bytes and the
    // characters are walked side by side.
    const std::string sjis = encodeCodePage(text, CodePage::ShiftJis).value_or(std::string());
    std::string out;
    out.reserve(sjis.size() + 8);
    size_t i = 0;
    for (size_t j = 0; j < sjis.size() && i < text.size(); ++j) {
        const auto b = static_cast<unsigned char>(sjis[j]);
        bool held = true;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            // A '?' that the text lacks at i is CP932's substitute; it is already in out, so none
            // is added below.
            held = !(b == '?' && text[i] != u'?');
        } else if (inRange(b, 0xA1, 0xDF)) {
            out.push_back(static_cast<char>(0x8E));
            out.push_back(static_cast<char>(b));
        } else if ((inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC)) && j + 1 < sjis.size()) {
            // The trail byte is consumed even when the pair has no EUC-JP form, which keeps j in
            // step with i.
            held = shiftJisToEuc(b, static_cast<unsigned char>(sjis[++j]), out);
        } else {
            held = false;  // the single CP932 bytes 80, A0, FD..FF
        }
        if (!held) {
            if (b >= 0x80) out.push_back('?');
            unheld(i);
        }
        // A surrogate pair gave one '?' in CP932, so both its units are passed together.
        i += (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ? 2 : 1;
    }
    return out;
}

}  // namespace platform
