#pragma once
// Laying out a large text sums the table widths of nearly every unit it holds. Eight units at a
// time: which of them the editor measures apart (a line break, TAB or other control unit up to
// CR, the full-width space, a high surrogate) is one vector test, and for eight plain units the
// table reads are independent of each other and of any branch.
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editor {

#if defined(__SSE2__)
inline constexpr size_t kPlainBlockUnits = 8;

// The leading units of a block that take their width straight from the table, and that width.
struct PlainRun {
    size_t units = 0;
    int width = 0;
};

// Of units[0, 8): how many leading ones are neither measured apart nor without a width in the
// unit width table yet (those take the unit-by-unit way), and their summed table widths.
inline PlainRun plainRun(const int* table, const char16_t* units) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // The units are unsigned, the compares signed: both sides flipped at the top bit.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i control = _mm_cmplt_epi16(_mm_xor_si128(block, flip), _mm_set1_epi16(static_cast<short>(0x800E)));
    const __m128i fullWidthSpace = _mm_cmpeq_epi16(block, _mm_set1_epi16(0x3000));
    const __m128i fromHigh = _mm_xor_si128(_mm_sub_epi16(block, _mm_set1_epi16(static_cast<short>(0xD800))), flip);
    const __m128i highSurrogate = _mm_cmplt_epi16(fromHigh, _mm_set1_epi16(static_cast<short>(0x8400)));
    const unsigned apart =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, fullWidthSpace), highSurrogate)));
    PlainRun run;
    if (apart == 0) {
        // Widths are positive: one less than an unmeasured unit's 0 sets the top bit.
        int unmeasured = 0;
        for (size_t i = 0; i < kPlainBlockUnits; ++i) {
            const int entry = table[units[i]];
            run.width += entry;
            unmeasured |= entry - 1;
        }
        if (unmeasured >= 0) {
            run.units = kPlainBlockUnits;
            return run;
        }
        run.width = 0;
    }
    // Two mask bits a unit.
    const size_t plain = apart == 0 ? kPlainBlockUnits : static_cast<size_t>(std::countr_zero(apart)) / 2;
    for (; run.units < plain; ++run.units) {
        const int entry = table[units[run.units]];
        if (entry == 0) break;
        run.width += entry;
    }
    return run;
}
#endif

}  // namespace editor
