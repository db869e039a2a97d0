/*
 * Stretches a texture's top-left block to a given size, folds a colour into it and blends the
 * result into a 32-bit surface on the CPU. Get and Stretch both build through Make, but Get keeps
 * the pixels in a list ordered by last use while Stretch leaves them in the caller's vector. Draw
 * chooses its blend from the mix that Make reported, so an image's pixels and mix belong together.
 * An image only points at its pixels: one from Get lasts until Trim, Forget or Clear drops its
 * entry, so draw it before the next Get.
 */
#include "engine/render/StretchedImageCache.h"

#include <algorithm>

#include "engine/render/Avx2.h"
#include <memory>

#include "engine/render/AlphaBlitter.h"
#include "engine/render/Texture.h"


namespace engine {

namespace {

#if defined(SANDFORGE_AVX2)
// Four pixels' channels in 16-bit lanes (B, G, R, A, ...): s + d * (255 - a) / 255, the
// division exact for every product (v / 255 == v * 0x8081 >> 23 below 65536).
__attribute__((target("avx2"))) inline __m256i TintedLanesAvx2(__m256i s16, __m256i d16) {
    // Copies each pixel's alpha into all four of its lanes. The low and high halves need a shuffle
    // each, as one instruction reaches only half of the lanes.
    __m256i a = _mm256_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    // For a byte, a ^ 255 equals 255 - a. The product is at most 255 * 255 = 65025, which still
    // fits an unsigned 16-bit lane.
    const __m256i product = _mm256_mullo_epi16(d16, _mm256_xor_si256(a, _mm256_set1_epi16(255)));
    // mulhi keeps the top 16 bits, a shift by 16, and 7 more make the 23. A product of 254 gives 0
    // and one of 255 gives 1, as the true division does.
    const __m256i quotient = _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
    return _mm256_add_epi16(s16, quotient);
}

__attribute__((target("avx2"))) inline __m256i TintedEightAvx2(__m256i s, __m256i d, __m256i keep) {
    const __m256i zero = _mm256_setzero_si256();
    // Unpacking works inside each 128-bit half, so `low` holds pixels 0, 1, 4 and 5 and `high` the
    // others. packus works by halves too, which puts them back in order.
    const __m256i low = TintedLanesAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i high = TintedLanesAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_and_si256(_mm256_packus_epi16(low, high), keep);
}

// Eight pixels at a time, the last few through masked loads. Every pixel is written: on an
// RGB888 target even a clear one loses its unused byte, as SDL's blitter does.
__attribute__((target("avx2"))) void TintedRowAvx2(const std::uint32_t* source, std::uint32_t* target, int count,
                                                   bool keepAlpha) {
    // Without `keepAlpha` the mask clears the top byte of each result.
    const __m256i keep = _mm256_set1_epi32(keepAlpha ? -1 : 0x00FFFFFF);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        auto* out = reinterpret_cast<__m256i*>(target + i);
        _mm256_storeu_si256(out, TintedEightAvx2(s, _mm256_loadu_si256(out), keep));
    }
    // One to seven pixels are left here: a row of 13 does one full step and leaves 5. The masked
    // load and store touch no memory past the row's end.
    if (i < count) {
        const __m256i mask = TailMaskAvx2(count - i);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(source + i), mask);
        int* out = reinterpret_cast<int*>(target + i);
        _mm256_maskstore_epi32(out, mask, TintedEightAvx2(s, _mm256_maskload_epi32(out, mask), keep));
    }
}

#endif

void TintedRow(const std::uint32_t* source, std::uint32_t* target, int count, bool keepAlpha) {
#if defined(SANDFORGE_AVX2)
    // The AVX2 code is compiled for that instruction set whatever the rest of the program targets,
    // so it may run only after this check at run time.
    if (HasAvx2()) {
        TintedRowAvx2(source, target, count, keepAlpha);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) {
        target[i] = StretchedImageCache::MixTinted(source[i], target[i], keepAlpha);
    }
}

constexpr int kMaxSide = 65535;  // SDL's scaler refuses larger sides
// Images asked for once that are remembered: more than a frame's icons.
constexpr std::size_t kSeenKeys = 64;

// Opaque white packs to 0xFFFFFFFF, the value Make takes to mean that there is no tint.
std::uint32_t PackTint(SDL_Color tint) {
    return (std::uint32_t{tint.a} << 24) | (std::uint32_t{tint.r} << 16) | (std::uint32_t{tint.g} << 8) |
           std::uint32_t{tint.b};
}

// Folds the tint into one pixel (channels in ARGB order), as SDL's generic blitter modulates
// and then premultiplies a source pixel before it blends.
std::uint32_t Tint(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b, SDL_Color tint) {
    // Each division truncates, so the order of the steps shows in the result. Red 200 in an opaque
    // pixel with tint red 128 and tint alpha 128 becomes 100 here, alpha becomes 128, and the
    // premultiply below gives 50.
    r = r * tint.r / 255;
    g = g * tint.g / 255;
    b = b * tint.b / 255;
    a = a * tint.a / 255;
    // Uses the alpha already tinted. Afterwards no channel exceeds alpha, which keeps the sums in
    // MixTinted within 255.
    if (a < 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Reads a texture's pixels for as long as it lives.
class PixelLock {
public:
    explicit PixelLock(const Texture& texture) : _texture(texture) {
        _locked = texture.LockPixels(&_pixels, &_pitch, &_format);
    }
    // A failed lock must not be matched by an unlock.
    ~PixelLock() {
        if (_locked) {
            _texture.UnlockPixels();
        }
    }
    // A copy would unlock the same texture a second time.
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    [[nodiscard]] bool Locked() const { return _locked; }
    [[nodiscard]] const void* Pixels() const { return _pixels; }
    [[nodiscard]] int Pitch() const { return _pitch; }
    [[nodiscard]] Uint32 Format() const { return _format; }

private:
    const Texture& _texture;
    const void* _pixels = nullptr;
    int _pitch = 0;
    Uint32 _format = 0;
    bool _locked = false;
};

}  // namespace

StretchedImageCache::StretchedImageCache(std::size_t capacity, std::size_t byteBudget)
    : _capacity(capacity), _byteBudget(byteBudget) {}

// Both formats hold red, green and blue in the same bits of a 32-bit pixel, so the blends differ
// between them only in the top byte.
bool StretchedImageCache::CanDraw(const SDL_Surface* target) {
    return target != nullptr && target->pixels != nullptr &&
           (target->format->format == SDL_PIXELFORMAT_ARGB8888 || target->format->format == SDL_PIXELFORMAT_RGB888);
}

// Adds without clamping, so it relies on source colours no greater than their alpha. Source
// 0x80400000 over 0xFF0000FF has `rest` 127 and gives 0xFF40007F with `keepAlpha`.
std::uint32_t StretchedImageCache::MixTinted(std::uint32_t source, std::uint32_t target, bool keepAlpha) {
    const std::uint32_t a = source >> 24;
    const std::uint32_t rest = 255 - a;
    const std::uint32_t r = ((source >> 16) & 0xFF) + rest * ((target >> 16) & 0xFF) / 255;
    const std::uint32_t g = ((source >> 8) & 0xFF) + rest * ((target >> 8) & 0xFF) / 255;
    const std::uint32_t b = (source & 0xFF) + rest * (target & 0xFF) / 255;
    const std::uint32_t alpha = keepAlpha ? a + rest * (target >> 24) / 255 : 0;
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t StretchedImageCache::MixSwapped(std::uint32_t source, std::uint32_t target) {
    const std::uint32_t alpha = source >> 24;
    // The shifts by 8 below are not exact at either end: a clear pixel would lower a target alpha
    // of 255 to 254, and an opaque one could fall short of its own colour.
    if (alpha == 0) {
        return target;
    }
    if (alpha == 255) {
        return source;
    }
    // Red and blue mix together in one word, green alone, borrows and all, as SDL's does.
    const std::uint32_t s1 = source & 0xFF00FF;
    const std::uint32_t s = source & 0xFF00;
    std::uint32_t d1 = target & 0xFF00FF;
    // When the target's channel is the larger, the unsigned difference wraps and the mask drops
    // the surplus bits. For green 0 over 255 at alpha 128, the line for green below leaves 0x7F00,
    // or 127.
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xFF00FF;
    std::uint32_t d = target & 0xFF00;
    d = (d + ((s - d) * alpha >> 8)) & 0xFF00;
    // Dividing by 256 and not 255 loses a little: alpha 128 over an opaque target gives 128 + 126
    // = 254.
    const std::uint32_t dalpha = alpha + ((target >> 24) * (alpha ^ 0xFF) >> 8);
    return d1 | d | (dalpha << 24);
}

StretchedImageCache::Image StretchedImageCache::Get(const Texture& texture, int srcWidth, int srcHeight, int width,
                                                    int height, SDL_Color tint) {
    // A block larger than the texture would make Make read past its pixels.
    if (srcWidth <= 0 || srcHeight <= 0 || srcWidth > texture.Width() || srcHeight > texture.Height() || width <= 0 ||
        height <= 0 || width > kMaxSide || height > kMaxSide) {
        return {};
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u;
    // With the default budget of 2 MiB the limit is 524288 bytes: 512 x 256 just fits and 512 x
    // 257 is refused, before it can take a place in the ring.
    if (bytes > _byteBudget / 4) {
        return {};
    }
    const Key key{texture.Id(), srcWidth, srcHeight, width, height, PackTint(tint)};
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->key == key) {
            // Splicing relinks the node without moving its pixels, so pointers handed out earlier
            // stay good.
            _entries.splice(_entries.begin(), _entries, it);
            const Entry& entry = _entries.front();
            return {entry.pixels.data(), width, height, entry.mix};
        }
    }
    const auto seen = std::find(_seen.begin(), _seen.end(), key);
    // The ring grows to kSeenKeys and is then overwritten from its start, so a key must be asked
    // for again before newer ones push it out.
    if (seen == _seen.end()) {
        if (_seen.size() < kSeenKeys) {
            _seen.push_back(key);
        } else {
            _seen[_nextSeen] = key;
            _nextSeen = (_nextSeen + 1) % kSeenKeys;
        }
        return {};
    }
    *seen = Key{};
    Entry entry;
    entry.key = key;
    // The key has already left the ring, so after a failure the next request counts as a first one
    // and only the one after it tries again.
    if (!Make(texture, entry.key, entry.pixels, entry.mix)) {
        return {};
    }
    ++_stretches;
    // Make sizes the vector to width * height, so this equals the pixels.size() * 4 that Trim and
    // Forget take off again.
    _bytes += bytes;
    _entries.push_front(std::move(entry));
    Trim();
    // Trim drops from the back, and the new entry at the front takes at most a quarter of the
    // budget, so the byte limit never reaches it.
    const Entry& kept = _entries.front();
    return {kept.pixels.data(), width, height, kept.mix};
}

StretchedImageCache::Image StretchedImageCache::Stretch(const Texture& texture, int srcWidth, int srcHeight, int width,
                                                        int height, SDL_Color tint, std::vector<std::uint32_t>& scratch) {
    if (srcWidth <= 0 || srcHeight <= 0 || srcWidth > texture.Width() || srcHeight > texture.Height() || width <= 0 ||
        height <= 0 || width > kMaxSide || height > kMaxSide) {
        return {};
    }
    // The key only carries the arguments to Make here; nothing is looked up or remembered.
    const Key key{texture.Id(), srcWidth, srcHeight, width, height, PackTint(tint)};
    Mix mix = Mix::Tinted;
    if (!Make(texture, key, scratch, mix)) {
        return {};
    }
    return {scratch.data(), width, height, mix};
}

bool StretchedImageCache::Make(const Texture& texture, const Key& key, std::vector<std::uint32_t>& pixels, Mix& mix) {
    // Held until the function returns, because the scaler reads the texture's own memory through
    // `from`.
    const PixelLock lock(texture);
    if (!lock.Locked() || (lock.Format() != SDL_PIXELFORMAT_ARGB8888 && lock.Format() != SDL_PIXELFORMAT_ABGR8888)) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height);
    // Must come before `to` is made, which keeps the address of this storage. A reused scratch
    // vector allocates only when it has to grow.
    pixels.resize(count);
    const Uint32 format = lock.Format();
    if (key.width == key.srcWidth && key.height == key.srcHeight) {
        // Goes row by row because the texture's pitch is in bytes and may be wider than the block
        // copied.
        for (int y = 0; y < key.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(lock.Pixels()) +
                                                                     static_cast<std::ptrdiff_t>(y) * lock.Pitch());
            std::copy(row, row + key.width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * key.width);
        }
    } else {
        // SDL's own linear scaler, from a view of the texture's pixels into the image's.
        const std::unique_ptr<SDL_Surface, SurfaceDeleter> from{SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<void*>(lock.Pixels()), texture.Width(), texture.Height(), 32, lock.Pitch(), format)};
        // This surface wraps `pixels`, so the scaler writes straight into them, and freeing it
        // leaves them to the vector.
        const std::unique_ptr<SDL_Surface, SurfaceDeleter> to{SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), key.width, key.height, 32, key.width * 4, format)};
        const SDL_Rect src{0, 0, key.srcWidth, key.srcHeight};
        if (from == nullptr || to == nullptr || SDL_SoftStretchLinear(from.get(), &src, to.get(), nullptr) != 0) {
            return false;
        }
    }
    const SDL_Color tint{static_cast<Uint8>(key.tint >> 16), static_cast<Uint8>(key.tint >> 8),
                         static_cast<Uint8>(key.tint), static_cast<Uint8>(key.tint >> 24)};
    const bool tinted = key.tint != 0xFFFFFFFFu;
    const bool swapped = format == SDL_PIXELFORMAT_ABGR8888;
    // A tint decides the mix whichever the source format, since the loop below turns both into
    // tinted ARGB.
    mix = tinted ? Mix::Tinted : (swapped ? Mix::PlainSwapped : Mix::Plain);
    if (!tinted && !swapped) {
        return true;
    }
    // In ABGR8888 red is the lowest byte and blue the third, so `lo` and `hi` trade places. The
    // result is in ARGB order either way.
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t a = pixel >> 24;
        const std::uint32_t hi = (pixel >> 16) & 0xFF;
        const std::uint32_t g = (pixel >> 8) & 0xFF;
        const std::uint32_t lo = pixel & 0xFF;
        const std::uint32_t r = swapped ? lo : hi;
        const std::uint32_t b = swapped ? hi : lo;
        pixel = tinted ? Tint(a, r, g, b, tint) : (a << 24) | (r << 16) | (g << 8) | b;
    }
    return true;
}

void StretchedImageCache::Trim() {
    while (!_entries.empty() && (_entries.size() > _capacity || _bytes > _byteBudget)) {
        _bytes -= _entries.back().pixels.size() * 4u;
        _entries.pop_back();
    }
}

// Only kept images go; keys in the ring of single requests stay until they are overwritten.
void StretchedImageCache::Forget(std::uint64_t textureId) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->key.texture == textureId) {
            _bytes -= it->pixels.size() * 4u;
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void StretchedImageCache::Clear() {
    _entries.clear();
    _seen.clear();
    // Has to return to 0 with the emptied ring, which fills by push_back again before any slot is
    // overwritten. The count of stretches runs on.
    _nextSeen = 0;
    _bytes = 0;
}

void StretchedImageCache::Draw(const Image& image, SDL_Surface* target, int x, int y, const SDL_Rect& clip) {
    if (image.pixels == nullptr) {
        return;
    }
    if (image.mix == Mix::Plain) {
        const AlphaBlitter::Source source{image.pixels, image.width, image.height, image.width};
        AlphaBlitter::Blit(source, 0, 0, image.width, image.height, target, x, y, clip);
        return;
    }
    SDL_Rect area{0, 0, target->w, target->h};
    const SDL_Rect box{x, y, image.width, image.height};
    // The overlap of surface, clip and image is what keeps the raw pointers below in range.
    if (SDL_IntersectRect(&area, &clip, &area) == SDL_FALSE || SDL_IntersectRect(&area, &box, &area) == SDL_FALSE) {
        return;
    }
    const bool keepAlpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    for (int row = area.y; row < area.y + area.h; ++row) {
        // Skips the part of the image cut off at the top and left: with `x` at -10 and `area.x` at
        // 0, each row starts at the image's column 10.
        const std::uint32_t* from = image.pixels + static_cast<std::ptrdiff_t>(row - y) * image.width + (area.x - x);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) +
                                                    static_cast<std::ptrdiff_t>(row) * target->pitch) +
                   area.x;
        if (image.mix == Mix::Tinted) {
            TintedRow(from, to, area.w, keepAlpha);
        } else {
            for (int i = 0; i < area.w; ++i) {
                to[i] = MixSwapped(from[i], to[i]);
            }
        }
    }
}

}  // namespace engine
