/*
 * Finds a word's code in a constant table shared by narrow and UTF-16 callers. Table indexes are
 * chained by word length and first letter during compilation, and both public lookups run one
 * template over these chains. Nothing is written at run time, so no call has to come first.
 */
#include "script/reserved_words.h"

#include <array>

namespace {

constexpr std::array<ReservedWord, 40> kTable = {{
    {"break", 277},    {"for", 271},       {"switch", 274},     {"include", 258},
    {"case", 275},     {"function", 262},  {"this", 295},       {"virtual", 290},
    {"catch", 281},    {"class", 261},     {"throw", 279},      {"private", 287},
    {"continue", 278}, {"if", 266},        {"try", 280},        {"protected", 288},
    {"default", 276},  {"in", 293},        {"typeof", 284},     {"public", 289},
    {"delete", 294},   {"instanceof", 283}, {"var", 264},       {"abstract", 291},
    {"do", 273},       {"is", 285},        {"void", 318},       {"interface", 292},
    {"else", 267},     {"new", 296},       {"while", 272},      {"true", 297},
    {"finally", 282},  {"return", 268},    {"with", 270},       {"false", 298},
    {"null", 306},     {"EOF", -1},        {"IDENT", 305},      {"import", 259},
}};

// The length of "instanceof", the longest entry. A longer word in the table needs a larger value
// here, as the length indexes the buckets.
constexpr size_t kMaxLength = 10;

// Entries bucketed by (length, first letter), built at compile time: a lookup compares at
// most a handful of words of the right length.
struct Buckets {
    // For each length 0..kMaxLength and each byte: first table index, chained through next.
    std::array<std::array<signed char, 128>, kMaxLength + 1> head{};
    // Indexes are stored as signed char with -1 ending a chain, which leaves room for 128 entries.
    std::array<signed char, kTable.size()> next{};
    constexpr Buckets() {
        for (auto& row : head) row.fill(-1);
        next.fill(-1);
        // Walking backwards and pushing at the head leaves each chain in table order: "class" (9)
        // goes in first, then "catch" (8), so length 5 and 'c' reads 8, 9, -1.
        for (size_t i = kTable.size(); i-- > 0;) {
            const auto& word = kTable[i].text;
            const auto first = static_cast<unsigned char>(word[0]);
            next[i] = head[word.size()][first];
            head[word.size()][first] = static_cast<signed char>(i);
        }
    }
};
constexpr Buckets kBuckets;

template <typename Char>
int lookup(std::basic_string_view<Char> word) {
    if (word.empty() || word.size() > kMaxLength) return -1;
    const auto first = static_cast<unsigned>(word[0]);
    // Keeps the index inside the row; a negative char converts to a huge unsigned value and is
    // turned away too.
    if (first >= 128) return -1;
    for (int i = kBuckets.head[word.size()][first]; i >= 0; i = kBuckets.next[static_cast<size_t>(i)]) {
        const std::string_view text = kTable[static_cast<size_t>(i)].text;
        bool same = true;
        // Starts at 1 because the bucket already fixed the length and first letter. Whole units
        // are compared, so U+0161 does not pass for 'a' (0x61).
        for (size_t k = 1; k < text.size(); ++k)
            if (static_cast<unsigned>(word[k]) != static_cast<unsigned char>(text[k])) { same = false; break; }
        if (same) return kTable[static_cast<size_t>(i)].code;
    }
    return -1;
}

}  // namespace

std::vector<std::string> getReservedWords() {
    std::vector<std::string> words;
    words.reserve(kTable.size());
    for (const auto& entry : kTable) words.emplace_back(entry.text);
    return words;
}

void initReservedWordTable() {}

int lookupReservedWord(std::string_view word) { return lookup(word); }
int lookupReservedWord(std::u16string_view word) { return lookup(word); }
