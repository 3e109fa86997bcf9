// The span loops: four pixels at a time with SSE2, the rest (and every pixel
// on other processors) one at a time through the formula of draw_state.h.
//
// The four-pixel step puts each channel in a 16-bit lane and uses the one
// formula for every alpha: Mix with alpha 255 gives the source and with alpha
// 0 the frame pixel exactly, so no pixel needs a branch of its own.
#include "kit/draw_spans.h"

#include <cstring>

#include "kit/draw_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIT_SPANS_SSE2 1
#endif

namespace kitdraw {

namespace {

constexpr uint32_t RgbMask = 0x00FFFFFFu;

inline bool Shading() {
    return !Settings.fullBright;
}

#if KIT_SPANS_SSE2

// Channels of two pixels as 16-bit lanes: B G R A B G R A.
inline __m128i Low(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i High(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// x / 255 rounded, per lane, for 0 <= x <= 255 * 255.
inline __m128i Div255Lanes(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha lane copied into its four lanes.
inline __m128i SpreadAlpha(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF);
}

// colour * alpha + frame * (255 - alpha), / 255 rounded, per lane.
inline __m128i MixLanes(__m128i colour, __m128i frame, __m128i alpha) {
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(colour, alpha), _mm_mullo_epi16(frame, inverse)));
}

// The brightness as lanes for B G R, 0 for the alpha lane (so shading clears it).
inline __m128i BrightLanes() {
    const short b = short(Settings.brightB), g = short(Settings.brightG), r = short(Settings.brightR);
    return _mm_set_epi16(0, r, g, b, 0, r, g, b);
}

inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m128i RgbOnly() { return _mm_set1_epi32(int(RgbMask)); }

// Two pixels' coverage bytes spread to their lanes: c0 x4, c1 x4.
inline __m128i CoverageLanes(uint32_t c0, uint32_t c1) {
    return _mm_set_epi16(short(c1), short(c1), short(c1), short(c1), short(c0), short(c0), short(c0), short(c0));
}

#endif

#if KIT_SPANS_SSE2
// Runs step (dst, src, coverage) over four pixels at a time; a last one to
// three pixels go through the same step on copies, so that they too get the
// four-pixel arithmetic and no pixel outside the span is read or written.
template <typename Step>
inline void Spans4(uint32_t* dst, const uint32_t* src, const uint8_t* coverage, int n, Step step) {
    int i = 0;
    for (; i + 4 <= n; i += 4) step(dst + i, src ? src + i : nullptr, coverage ? coverage + i : nullptr);
    const int rest = n - i;
    if (rest == 0) return;
    uint32_t d[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
    uint8_t c[4] = {0, 0, 0, 0};
    for (int k = 0; k < rest; k++) {
        d[k] = dst[i + k];
        if (src) s[k] = src[i + k];
        if (coverage) c[k] = coverage[i + k];
    }
    step(d, src ? s : nullptr, coverage ? c : nullptr);
    for (int k = 0; k < rest; k++) dst[i + k] = d[k];
}
#endif

}  // namespace

void OpaqueSpan(uint32_t* dst, const uint32_t* src, int n) {
    const uint32_t alpha = BlendAlpha(255);
    if (alpha == 0) return;
    const bool shading = Shading();
    if (!shading && alpha == 255) {
        // A plain copy (the background of most frames): stated with SSE2 so
        // that it is four pixels a step in every build, not only where the
        // compiler's cost model chooses to vectorise it.
        int i = 0;
#if KIT_SPANS_SSE2
        for (; i + 4 <= n; i += 4) Store(dst + i, _mm_and_si128(Load(src + i), RgbOnly()));
#endif
        for (; i < n; i++) dst[i] = src[i] & RgbMask;
        return;
    }
#if KIT_SPANS_SSE2
    const __m128i bright = BrightLanes();
    const __m128i alphaLanes = _mm_set1_epi16(short(alpha));
    Spans4(dst, src, nullptr, n, [&](uint32_t* d4, const uint32_t* s4, const uint8_t*) {
        const __m128i s = Load(s4);
        __m128i lo = Low(s), hi = High(s);
        if (shading) {
            lo = Div255Lanes(_mm_mullo_epi16(lo, bright));
            hi = Div255Lanes(_mm_mullo_epi16(hi, bright));
        }
        if (alpha != 255) {
            const __m128i d = Load(d4);
            lo = MixLanes(lo, Low(d), alphaLanes);
            hi = MixLanes(hi, High(d), alphaLanes);
        }
        Store(d4, _mm_and_si128(_mm_packus_epi16(lo, hi), RgbOnly()));
    });
#else
    for (int i = 0; i < n; i++) {
        const uint32_t colour = shading ? Shade(src[i]) : src[i] & RgbMask;
        dst[i] = alpha == 255 ? colour : Mix(colour, dst[i], alpha);
    }
#endif
}

void AlphaSpan(uint32_t* dst, const uint32_t* src, int n) {
    const bool shading = Shading(), blending = Settings.blending;
#if KIT_SPANS_SSE2
    const __m128i bright = BrightLanes();
    const __m128i blend = _mm_set1_epi16(short(Settings.blendParam));
    const bool plain = !shading && !blending;
    Spans4(dst, src, nullptr, n, [&](uint32_t* d4, const uint32_t* s4, const uint8_t*) {
        const __m128i s = Load(s4);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128()));
        if (clear == 0xFFFF) return;  // four pixels of alpha 0 leave the frame as it is
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_set1_epi32(255))) == 0xFFFF) {
            Store(d4, _mm_and_si128(s, RgbOnly()));  // four opaque pixels: a copy
            return;
        }
        __m128i lo = Low(s), hi = High(s);
        __m128i alphaLo = SpreadAlpha(lo), alphaHi = SpreadAlpha(hi);
        if (blending) {
            alphaLo = Div255Lanes(_mm_mullo_epi16(alphaLo, blend));
            alphaHi = Div255Lanes(_mm_mullo_epi16(alphaHi, blend));
        }
        if (shading) {
            lo = Div255Lanes(_mm_mullo_epi16(lo, bright));
            hi = Div255Lanes(_mm_mullo_epi16(hi, bright));
        }
        const __m128i d = Load(d4);
        lo = MixLanes(lo, Low(d), alphaLo);
        hi = MixLanes(hi, High(d), alphaHi);
        Store(d4, _mm_and_si128(_mm_packus_epi16(lo, hi), RgbOnly()));
    });
#else
    for (int i = 0; i < n; i++) {
        const uint32_t v = src[i];
        const uint32_t colour = shading ? Shade(v) : v & RgbMask;
        PutPixel(dst + i, colour, blending ? BlendAlpha(v >> 24) : v >> 24);
    }
#endif
}

void CoverageSpan(uint32_t* dst, const uint8_t* coverage, int n, uint32_t colour) {
    const bool blending = Settings.blending;
#if KIT_SPANS_SSE2
    const __m128i colourLanes = Low(_mm_set1_epi32(int(colour & RgbMask)));
    const __m128i blend = _mm_set1_epi16(short(Settings.blendParam));
    Spans4(dst, nullptr, coverage, n, [&](uint32_t* d4, const uint32_t*, const uint8_t* c) {
        uint32_t four;
        std::memcpy(&four, c, 4);
        if (four == 0) return;
        // Each coverage byte spread over its pixel's four lanes.
        const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), _mm_setzero_si128());
        const __m128i pairs = _mm_unpacklo_epi16(bytes, bytes);
        __m128i alphaLo = _mm_unpacklo_epi32(pairs, pairs), alphaHi = _mm_unpackhi_epi32(pairs, pairs);
        if (blending) {
            alphaLo = Div255Lanes(_mm_mullo_epi16(alphaLo, blend));
            alphaHi = Div255Lanes(_mm_mullo_epi16(alphaHi, blend));
        }
        const __m128i d = Load(d4);
        const __m128i lo = MixLanes(colourLanes, Low(d), alphaLo);
        const __m128i hi = MixLanes(colourLanes, High(d), alphaHi);
        Store(d4, _mm_and_si128(_mm_packus_epi16(lo, hi), RgbOnly()));
    });
#else
    for (int i = 0; i < n; i++) {
        if (coverage[i]) PutPixel(dst + i, colour, blending ? BlendAlpha(coverage[i]) : coverage[i]);
    }
#endif
}

void FillSpan(uint32_t* dst, int n, uint32_t colour, uint32_t alpha) {
    if (alpha == 0) return;
    if (alpha >= 255) {
        for (int i = 0; i < n; i++) dst[i] = colour;
        return;
    }
#if KIT_SPANS_SSE2
    const __m128i colourLanes = Low(_mm_set1_epi32(int(colour & RgbMask)));
    const __m128i alphaLanes = _mm_set1_epi16(short(alpha));
    Spans4(dst, nullptr, nullptr, n, [&](uint32_t* d4, const uint32_t*, const uint8_t*) {
        const __m128i d = Load(d4);
        const __m128i mixed = _mm_packus_epi16(MixLanes(colourLanes, Low(d), alphaLanes),
                                               MixLanes(colourLanes, High(d), alphaLanes));
        Store(d4, _mm_and_si128(mixed, RgbOnly()));
    });
#else
    for (int i = 0; i < n; i++) dst[i] = Mix(colour, dst[i], alpha);
#endif
}

}  // namespace kitdraw
