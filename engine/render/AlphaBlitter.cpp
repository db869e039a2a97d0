#include "engine/render/AlphaBlitter.h"

#include <algorithm>

#include "engine/render/Avx2.h"

#include "engine/render/FillPixels.h"


namespace engine {

namespace {

#if defined(SANDFORGE_AVX2)
// Four pixels' channels in 16-bit lanes (B, G, R, A, ...), mixed.
__attribute__((target("avx2"))) inline __m256i MixLanesAvx2(__m256i s16, __m256i d16) {
    const __m256i alphaLanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i bytes = _mm256_set1_epi16(255);
    __m256i a = _mm256_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i fromSource = _mm256_srli_epi16(_mm256_mullo_epi16(s16, _mm256_or_si256(a, alphaLanes)), 8);
    const __m256i fromTarget = _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_xor_si256(a, bytes)), 8);
    return _mm256_add_epi16(fromSource, fromTarget);
}

// Eight pixels mixed with eight of the target.
__attribute__((target("avx2"))) inline __m256i MixEightAvx2(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i alpha = _mm256_and_si256(s, full);
    const __m256i low = MixLanesAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i high = MixLanesAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    __m256i mixed = _mm256_packus_epi16(low, high);
    // Alpha 255 copies, alpha 0 keeps the target.
    mixed = _mm256_blendv_epi8(mixed, s, _mm256_cmpeq_epi32(alpha, full));
    return _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi32(alpha, zero));
}

// Eight pixels at a time where the processor has AVX2, the last few through masked loads.
__attribute__((target("avx2"))) void MixRowAvx2(const std::uint32_t* source, std::uint32_t* target, int count) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i alpha = _mm256_and_si256(s, full);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) {
            continue;
        }
        auto* out = reinterpret_cast<__m256i*>(target + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, full)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        _mm256_storeu_si256(out, MixEightAvx2(s, _mm256_loadu_si256(out)));
    }
    if (i < count) {
        const __m256i mask = TailMaskAvx2(count - i);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(source + i), mask);
        int* out = reinterpret_cast<int*>(target + i);
        _mm256_maskstore_epi32(out, mask, MixEightAvx2(s, _mm256_maskload_epi32(out, mask)));
    }
}
#endif

void MixRow(const std::uint32_t* source, std::uint32_t* target, int count) {
#if defined(SANDFORGE_AVX2)
    if (HasAvx2()) {
        MixRowAvx2(source, target, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) {
        target[i] = AlphaBlitter::Mix(source[i], target[i]);
    }
}

#if defined(SANDFORGE_AVX2)
// One pixel mixed into `count` target pixels, eight at a time.
__attribute__((target("avx2"))) void MixPixelAvx2(std::uint32_t pixel, std::uint32_t* target, int count) {
    const __m256i s = _mm256_set1_epi32(static_cast<int>(pixel));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* out = reinterpret_cast<__m256i*>(target + i);
        _mm256_storeu_si256(out, MixEightAvx2(s, _mm256_loadu_si256(out)));
    }
    if (i < count) {
        const __m256i mask = TailMaskAvx2(count - i);
        int* out = reinterpret_cast<int*>(target + i);
        _mm256_maskstore_epi32(out, mask, MixEightAvx2(s, _mm256_maskload_epi32(out, mask)));
    }
}
#endif

// `count` target pixels mixed with one source pixel: what MixRow does with a row of it.
void MixPixel(std::uint32_t pixel, std::uint32_t* target, int count) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0) {
        return;
    }
    if (alpha == 255) {
        FillPixels(target, count, pixel);
        return;
    }
#if defined(SANDFORGE_AVX2)
    if (HasAvx2()) {
        MixPixelAvx2(pixel, target, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) {
        target[i] = AlphaBlitter::Mix(pixel, target[i]);
    }
}

// True when the `count` pixels from `row` are all the same, as a panel piece's straight strips
// are along their length: the repeats of such a strip are one run of a single pixel.
bool OnePixel(const std::uint32_t* row, int count) {
    for (int i = 1; i < count; ++i) {
        if (row[i] != row[0]) {
            return false;
        }
    }
    return true;
}

// The columns [first, last) of row `y` that `cover` covers; empty when first >= last. Of two
// pieces that do not touch, only the wider is taken: leaving covered pixels in is harmless.
void CoveredColumns(const AlphaBlitter::Cover& cover, int y, int& first, int& last) {
    first = 0;
    last = 0;
    const auto add = [&](const SDL_Rect& r) {
        if (y < r.y || y >= r.y + r.h || r.w <= 0) {
            return;
        }
        const int a = r.x;
        const int b = r.x + r.w;
        if (first >= last) {
            first = a;
            last = b;
        } else if (a <= last && b >= first) {
            first = std::min(first, a);
            last = std::max(last, b);
        } else if (b - a > last - first) {
            first = a;
            last = b;
        }
    };
    add(cover.across);
    add(cover.down);
}

// Runs `mix(a, b)` over the target columns [a, b) of [x, x + w) that lie in [left, right) and
// outside [skipFrom, skipTo).
template <typename Mix>
void ForSpan(int x, int w, int left, int right, int skipFrom, int skipTo, Mix mix) {
    const auto part = [&](int a, int b) {
        a = std::max(a, left);
        b = std::min(b, right);
        if (a < b) {
            mix(a, b);
        }
    };
    if (skipFrom < skipTo) {
        part(x, std::min(x + w, skipFrom));
        part(std::max(x, skipTo), x + w);
    } else {
        part(x, x + w);
    }
}

// Mixes the `w` target columns from `x` of one row with the source row's columns from `sx`,
// leaving out [skipFrom, skipTo) and anything outside [left, right).
void MixSpan(const std::uint32_t* sourceRow, int sx, std::uint32_t* targetRow, int x, int w, int left, int right,
             int skipFrom, int skipTo) {
    ForSpan(x, w, left, right, skipFrom, skipTo,
            [&](int a, int b) { MixRow(sourceRow + sx + (a - x), targetRow + a, b - a); });
}

}  // namespace

bool AlphaBlitter::CanBlit(const SDL_Surface* target) {
    return target != nullptr && target->pixels != nullptr && target->format != nullptr &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888) &&
           target->pitch % 4 == 0;
}

std::uint32_t AlphaBlitter::Mix(std::uint32_t source, std::uint32_t target) {
    const std::uint32_t a = source >> 24;
    if (a == 0) {
        return target;
    }
    if (a == 255) {
        return source;
    }
    const std::uint32_t rest = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xff;
        const std::uint32_t d = (target >> shift) & 0xff;
        out |= std::min<std::uint32_t>(((s * a) >> 8) + ((d * rest) >> 8), 255) << shift;
    }
    const std::uint32_t d = target >> 24;
    out |= std::min<std::uint32_t>(((a * 255) >> 8) + ((d * rest) >> 8), 255) << 24;
    return out;
}

void AlphaBlitter::Blit(const Source& source, int sx, int sy, int w, int h, SDL_Surface* target, int x, int y,
                        const SDL_Rect& clip, const Cover* cover) {
    // Keep the block inside the source, then the target's part inside the clip and the target.
    if (sx < 0) {
        w += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        y -= sy;
        sy = 0;
    }
    w = std::min(w, source.width - sx);
    h = std::min(h, source.height - sy);
    const int left = std::max({x, clip.x, 0});
    const int top = std::max({y, clip.y, 0});
    const int right = std::min({x + w, clip.x + clip.w, target->w});
    const int bottom = std::min({y + h, clip.y + clip.h, target->h});
    if (right <= left || bottom <= top) {
        return;
    }
    const int pitch = target->pitch / 4;
    auto* rows = static_cast<std::uint32_t*>(target->pixels);
    // The block's columns that are one pixel a row.
    const int runFrom = std::clamp(source.runFrom - sx, 0, w);
    const int runTo = std::clamp(source.runTo - sx, runFrom, w);
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* from = source.pixels + static_cast<std::ptrdiff_t>(sy + row - y) * source.pitch;
        std::uint32_t* to = rows + static_cast<std::ptrdiff_t>(row) * pitch;
        int skipFrom = 0;
        int skipTo = 0;
        if (cover != nullptr) {
            CoveredColumns(*cover, row, skipFrom, skipTo);
        }
        if (runFrom >= runTo) {
            MixSpan(from, sx, to, x, w, left, right, skipFrom, skipTo);
            continue;
        }
        MixSpan(from, sx, to, x, runFrom, left, right, skipFrom, skipTo);
        const std::uint32_t pixel = from[sx + runFrom];
        ForSpan(x + runFrom, runTo - runFrom, left, right, skipFrom, skipTo,
                [&](int a, int b) { MixPixel(pixel, to + a, b - a); });
        MixSpan(from, sx + runTo, to, x + runTo, w - runTo, left, right, skipFrom, skipTo);
    }
}

void AlphaBlitter::BlitNineSlice(const Source& source, int corner, const SDL_Rect& box, bool skipCentre,
                                 SDL_Surface* target, const SDL_Rect& clip, const Cover* cover) {
    const int k = corner;
    const int size = source.width;
    const int strip = size - 2 * k;
    if (k < 0 || strip < 1 || source.height != size || box.w < 2 * k || box.h < 2 * k) {
        return;
    }
    const int x0 = box.x;
    const int y0 = box.y;
    const int x1 = box.x + box.w;
    const int y1 = box.y + box.h;
    const int left = std::max({x0, clip.x, 0});
    const int right = std::min({x1, clip.x + clip.w, target->w});
    const int top = std::max({y0, clip.y, 0});
    const int bottom = std::min({y1, clip.y + clip.h, target->h});
    if (right <= left || bottom <= top) {
        return;
    }
    const int pitch = target->pitch / 4;
    auto* rows = static_cast<std::uint32_t*>(target->pixels);
    for (int y = top; y < bottom; ++y) {
        int sy = 0;
        bool middle = false;
        if (y < y0 + k) {
            sy = y - y0;
        } else if (y >= y1 - k) {
            sy = size - (y1 - y);
        } else {
            sy = k + (y - y0 - k) % strip;
            middle = true;
        }
        const std::uint32_t* from = source.pixels + static_cast<std::ptrdiff_t>(sy) * source.pitch;
        std::uint32_t* to = rows + static_cast<std::ptrdiff_t>(y) * pitch;
        int skipFrom = 0;
        int skipTo = 0;
        if (cover != nullptr) {
            CoveredColumns(*cover, y, skipFrom, skipTo);
        }
        MixSpan(from, 0, to, x0, k, left, right, skipFrom, skipTo);
        if (!(middle && skipCentre)) {
            if (OnePixel(from + k, strip)) {
                // All the repeats are one run: a fill, nothing, or one colour mixed in.
                const std::uint32_t pixel = from[k];
                ForSpan(x0 + k, x1 - x0 - 2 * k, left, right, skipFrom, skipTo,
                        [&](int a, int b) { MixPixel(pixel, to + a, b - a); });
            } else {
                // Only the repeats that reach into [left, right): a box far wider than the
                // target costs no more than one that fits.
                const int first = x0 + k + std::max(0, (left - (x0 + k)) / strip) * strip;
                const int last = std::min(x1 - k, right);
                for (int x = first; x < last; x += strip) {
                    MixSpan(from, k, to, x, std::min(strip, x1 - k - x), left, right, skipFrom, skipTo);
                }
            }
        }
        MixSpan(from, size - k, to, x1 - k, k, left, right, skipFrom, skipTo);
    }
}

}  // namespace engine
