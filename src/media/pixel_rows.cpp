#include "media/pixel_rows.h"

#include <cstddef>
#include <cstring>

#include "media/color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KIT_PIXEL_ROWS_AVX2 1
#endif

namespace pixel_rows {

namespace {

// x / 255 rounded down for 0 <= x <= 255 * 255, without a division.
inline unsigned divide255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

#if defined(KIT_PIXEL_ROWS_AVX2)
// blendRow's arithmetic on eight pixels a step, where the processor has AVX2 (a translucent
// window's background is blended over the whole of it every frame); the pixels done. `a` is the
// opacity, tb, tg and tr the tint's channels times it over 255.
__attribute__((target("avx2"))) int blendRowAvx2(uint8_t* pixels, int count, short a, short tb, short tg, short tr) {
    const __m256i factor = _mm256_setr_epi16(a, a, a, 0, a, a, a, 0, a, a, a, 0, a, a, a, 0);
    const __m256i tint = _mm256_setr_epi16(tb, tg, tr, 0, tb, tg, tr, 0, tb, tg, tr, 0, tb, tg, tr, 0);
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<short>(0x8081));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        uint8_t* p = pixels + static_cast<ptrdiff_t>(i) * 4;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i low = _mm256_unpacklo_epi8(v, zero);
        const __m256i high = _mm256_unpackhi_epi8(v, zero);
        const __m256i lowQ = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(low, factor), reciprocal), 7);
        const __m256i highQ = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(high, factor), reciprocal), 7);
        const __m256i lowOut = _mm256_add_epi16(_mm256_sub_epi16(low, lowQ), tint);
        const __m256i highOut = _mm256_add_epi16(_mm256_sub_epi16(high, highQ), tint);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lowOut, highOut));
    }
    return i;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void blendPixel(uint8_t* p, uint32_t color, int alpha) {
    const auto a = static_cast<unsigned>(alpha);
    const unsigned tint[3] = {divide255(static_cast<unsigned>(colorBlue(color)) * a),
                              divide255(static_cast<unsigned>(colorGreen(color)) * a),
                              divide255(static_cast<unsigned>(colorRed(color)) * a)};
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(tint[k] + p[k] - divide255(p[k] * a));
}

void blendRow(uint8_t* pixels, int count, uint32_t color, int alpha) {
    int i = 0;
#if defined(__SSE2__)
    // Two pixels per 16-bit half: the bytes widened to words, multiplied by the opacity (0 for
    // the fourth byte, which so keeps its value), divided by 255 and subtracted, the tint added.
    const auto a = static_cast<short>(alpha);
    const auto a3 = [&](unsigned c) { return static_cast<short>(divide255(c * static_cast<unsigned>(alpha))); };
    const __m128i factor = _mm_setr_epi16(a, a, a, 0, a, a, a, 0);
    const short tb = a3(static_cast<unsigned>(colorBlue(color)));
    const short tg = a3(static_cast<unsigned>(colorGreen(color)));
    const short tr = a3(static_cast<unsigned>(colorRed(color)));
    const __m128i tint = _mm_setr_epi16(tb, tg, tr, 0, tb, tg, tr, 0);
    // x / 255 rounded down is the high word of x * 0x8081 shifted right by 7, for every 16-bit x.
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i zero = _mm_setzero_si128();
#if defined(KIT_PIXEL_ROWS_AVX2)
    if (hasAvx2()) i = blendRowAvx2(pixels, count, a, tb, tg, tr);
#endif
    auto half = [&](__m128i v) {
        const __m128i x = _mm_mullo_epi16(v, factor);
        const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(x, reciprocal), 7);
        return _mm_add_epi16(_mm_sub_epi16(v, q), tint);
    };
    for (; i + 4 <= count; i += 4) {
        uint8_t* p = pixels + static_cast<ptrdiff_t>(i) * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = half(_mm_unpacklo_epi8(v, zero));
        const __m128i high = half(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) blendPixel(pixels + static_cast<ptrdiff_t>(i) * 4, color, alpha);
}

void picturePixel(uint8_t* dst, const uint8_t* src, uint32_t key, int alpha) {
    if (pixelColor(src) == key) return;
    const auto a = static_cast<unsigned>(alpha);
    for (int k = 0; k < 3; ++k)
        dst[k] = alpha == 255 ? src[k] : static_cast<uint8_t>(divide255(src[k] * a) + dst[k] - divide255(dst[k] * a));
}

void pictureRow(uint8_t* dst, const uint8_t* src, int count, uint32_t key, int alpha) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels a step. The key as the pixels' bytes read it (blue, green, red, then the fourth
    // byte, which the comparison masks off); with no key, a value no masked pixel reads as.
    const uint32_t keyBytes = key > 0xFFFFFFu ? 0xFF000000u
                                              : static_cast<uint32_t>(colorBlue(key)) |
                                                    static_cast<uint32_t>(colorGreen(key)) << 8 |
                                                    static_cast<uint32_t>(colorRed(key)) << 16;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i keyed = _mm_set1_epi32(static_cast<int>(keyBytes));
    const auto a = static_cast<short>(alpha);
    const __m128i factor = _mm_setr_epi16(a, a, a, 0, a, a, a, 0);
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i zero = _mm_setzero_si128();
    // Each word times the opacity over 255, rounded down (0 for the fourth byte).
    const auto part = [&](__m128i v) { return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(v, factor), reciprocal), 7); };
    for (; i + 4 <= count; i += 4) {
        uint8_t* d = dst + static_cast<ptrdiff_t>(i) * 4;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + static_cast<ptrdiff_t>(i) * 4));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i left = _mm_cmpeq_epi32(_mm_and_si128(s, colour), keyed);
        __m128i over;
        if (alpha == 255) {
            over = _mm_or_si128(_mm_and_si128(s, colour), _mm_andnot_si128(colour, under));
        } else {
            // d - d*a/255 + v*a/255 stays within 0..255 (the first two grow with d to 255 - a).
            const __m128i low = _mm_unpacklo_epi8(under, zero), high = _mm_unpackhi_epi8(under, zero);
            const __m128i sourceLow = _mm_unpacklo_epi8(s, zero), sourceHigh = _mm_unpackhi_epi8(s, zero);
            over = _mm_packus_epi16(_mm_add_epi16(_mm_sub_epi16(low, part(low)), part(sourceLow)),
                                    _mm_add_epi16(_mm_sub_epi16(high, part(high)), part(sourceHigh)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(left, under), _mm_andnot_si128(left, over)));
    }
#endif
    for (; i < count; ++i) picturePixel(dst + static_cast<ptrdiff_t>(i) * 4, src + static_cast<ptrdiff_t>(i) * 4, key, alpha);
}

void orRow(uint8_t* dst, const uint8_t* src, int count) {
    const size_t bytes = static_cast<size_t>(count) * 4;
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= bytes; k += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_or_si128(d, s));
    }
#endif
    for (; k + 8 <= bytes; k += 8) {
        uint64_t d, s;
        std::memcpy(&d, dst + k, 8);
        std::memcpy(&s, src + k, 8);
        d |= s;
        std::memcpy(dst + k, &d, 8);
    }
    for (; k < bytes; ++k) dst[k] = static_cast<uint8_t>(dst[k] | src[k]);
}

}  // namespace pixel_rows
