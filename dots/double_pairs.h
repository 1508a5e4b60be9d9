// Two doubles at a time, and the integers they truncate to, with SSE2, for
// the renderer's per-dot arithmetic. Each lane is one IEEE product, sum or
// truncation, exactly as the scalar code does it (nothing is fused: the
// build keeps -ffp-contract=off), so the results are the same bits.
// LV_HAVE_DOUBLE_PAIRS is undefined elsewhere: the scalar code runs on
// arm64 and in the page (WebAssembly's pairs of doubles measured slower
// there than its scalar code).
#pragma once

#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define LV_HAVE_DOUBLE_PAIRS 1

using DoublePair = __m128d;
using IntLanes = __m128i;

inline DoublePair pairOf(double low, double high) { return _mm_setr_pd(low, high); }
inline DoublePair bothOf(double value) { return _mm_set1_pd(value); }
inline DoublePair added(DoublePair a, DoublePair b) { return _mm_add_pd(a, b); }
inline DoublePair multiplied(DoublePair a, DoublePair b) { return _mm_mul_pd(a, b); }
inline double lowOf(DoublePair a) { return _mm_cvtsd_f64(a); }
inline double highOf(DoublePair a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)); }
inline DoublePair lowTwice(DoublePair a) { return _mm_unpacklo_pd(a, a); }
inline DoublePair highTwice(DoublePair a) { return _mm_unpackhi_pd(a, a); }
// Both lanes truncated toward zero into 32-bit lanes 0 and 1, 2 and 3 zero.
inline IntLanes truncated(DoublePair a) { return _mm_cvttpd_epi32(a); }
// 32-bit lanes 0 and 1 as doubles.
inline DoublePair widened(IntLanes a) { return _mm_cvtepi32_pd(a); }
// Lanes 0 and 1 of a, then lanes 0 and 1 of b.
inline IntLanes joined(IntLanes a, IntLanes b) { return _mm_unpacklo_epi64(a, b); }
// Twelve 32-bit lanes of 0 .. 255 as bytes: a's four, b's four, c's four.
inline IntLanes bytesOf(IntLanes a, IntLanes b, IntLanes c)
{
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, _mm_setzero_si128()));
}
inline std::uint64_t lowWord(IntLanes a) { return static_cast<std::uint64_t>(_mm_cvtsi128_si64(a)); }
inline std::uint64_t highWord(IntLanes a)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(a, a)));
}

#endif
