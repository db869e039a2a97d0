/*
 * Pins down how a cache of composed nine-slice images answers repeated requests for a size. The
 * fixture builds a small offscreen renderer and one fill piece, which Slice stretches to a
 * requested size. The tests call Get twice, since the first request for a size yields nothing to
 * draw from and the second yields a texture, or raw pixels once SetKeepPixels is on. They check
 * that both forms hold the same pixels and that the cache keeps to its limits on count and bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/NineSlice.h"
#include "engine/render/PanelTextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SliceCompositeCache.h"

namespace engine::test {
namespace {

class SliceCompositeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _renderer = Renderer::CreateOffscreen(64, 64, &error);
        ASSERT_NE(_renderer, nullptr) << error;
        _panels = std::make_unique<PanelTextureCache>(_renderer->Native());
        _piece = _panels->Get(PanelTextureCache::Kind::Fill, 12, 0).texture;
        ASSERT_NE(_piece, nullptr);
    }

    // The origin stays at 3,4 so that only the size varies; the first test expects that origin
    // back in `at`.
    [[nodiscard]] NineSlice Slice(float w, float h) const {
        return BuildNineSlice({3.0f, 4.0f, w, h},
                              {static_cast<float>(_piece->Width()), static_cast<float>(_piece->Height())},
                              _piece->Slice(), {255, 255, 255, 255});
    }

    // Members are destroyed in reverse order, so _panels goes while the renderer it was built on
    // still exists. _piece is borrowed and not freed here.
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<PanelTextureCache> _panels;
    const Texture* _piece = nullptr;
};

TEST_F(SliceCompositeCacheTest, ComposesASizeTheSecondTimeItIsAskedForAndKeepsIt) {
    SliceCompositeCache cache(_renderer->Native());
    const NineSlice slice = Slice(20.0f, 10.0f);
    const auto first = cache.Get(*_piece, slice);
    EXPECT_EQ(first.texture, nullptr) << "a size seen once is drawn directly";
    const auto second = cache.Get(*_piece, slice);
    ASSERT_NE(second.texture, nullptr);
    EXPECT_EQ(second.texture->Width(), second.at.w);
    EXPECT_EQ(second.at.x, 3);
    EXPECT_EQ(second.at.y, 4);
    EXPECT_EQ(second.at.w, 20);
    EXPECT_EQ(second.at.h, 10);
    // A third request must return the same texture, and the count of 1 shows that nothing was
    // composed anew.
    EXPECT_EQ(cache.Get(*_piece, slice).texture, second.texture);
    EXPECT_EQ(cache.Composed(), 1u);
}

TEST_F(SliceCompositeCacheTest, KeptPixelsAreThePixelsOfTheComposedTexture) {
    // One cache hands out a texture and the other pixels, so each needs its own two requests.
    SliceCompositeCache textures(_renderer->Native());
    SliceCompositeCache pixels(_renderer->Native());
    pixels.SetKeepPixels(true);
    const NineSlice slice = Slice(21.0f, 13.0f);
    (void)textures.Get(*_piece, slice);
    (void)pixels.Get(*_piece, slice);
    const auto texture = textures.Get(*_piece, slice);
    const auto kept = pixels.Get(*_piece, slice);
    ASSERT_NE(texture.texture, nullptr);
    EXPECT_EQ(kept.texture, nullptr);
    ASSERT_NE(kept.pixels.pixels, nullptr);
    ASSERT_EQ(kept.pixels.width, 21);
    ASSERT_EQ(kept.pixels.height, 13);
    EXPECT_EQ(pixels.Bytes(), 21u * 13u * 4u);
    // The texture's pixels, read back by drawing it unblended onto a cleared frame.
    SDL_Renderer* sdl = _renderer->Native();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // With blending off the copy stores the texture's colour and alpha as they are, instead of
    // mixing translucent pixels with the cleared frame.
    SDL_SetTextureBlendMode(texture.texture->Native(), SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, 21, 13};
    SDL_RenderCopy(sdl, texture.texture->Native(), nullptr, &at);
    std::vector<std::uint32_t> expected(21 * 13);
    // Rows of 21 * 4 = 84 bytes leave no padding, so one index runs over the whole buffer. The
    // kept pixels are indexed the same way and must be packed too.
    ASSERT_EQ(SDL_RenderReadPixels(sdl, &at, SDL_PIXELFORMAT_ARGB8888, expected.data(), 21 * 4), 0);
    for (int i = 0; i < 21 * 13; ++i) {
        ASSERT_EQ(kept.pixels.pixels[i], expected[static_cast<std::size_t>(i)]) << "pixel " << i;
    }
}

TEST_F(SliceCompositeCacheTest, AWidePillsKeptPixelsNameItsStretchedMiddleAsOnePixelARow) {
    SliceCompositeCache pixels(_renderer->Native());
    pixels.SetKeepPixels(true);
    struct Case {
        float w, h;
        bool run;
    };
    // Too low for whole corners, so the corner cells shrink; only a wide one has a middle.
    for (const Case c : {Case{80.0f, 13.0f, true}, Case{21.0f, 13.0f, false}}) {
        SCOPED_TRACE(c.w);
        const NineSlice slice = Slice(c.w, c.h);
        (void)pixels.Get(*_piece, slice);
        const auto kept = pixels.Get(*_piece, slice);
        ASSERT_NE(kept.pixels.pixels, nullptr);
        const AlphaBlitter::Source& p = kept.pixels;
        if (!c.run) {
            EXPECT_EQ(p.runFrom, p.runTo);
            continue;
        }
        // The run is half open, from runFrom up to but not including runTo, and equal ends mean
        // there is none. For a width of 80 it must span at least 41 pixels.
        EXPECT_GT(p.runTo - p.runFrom, p.width / 2);
        for (int y = 0; y < p.height; ++y) {
            for (int x = p.runFrom; x < p.runTo; ++x) {
                ASSERT_EQ(p.pixels[y * p.pitch + x], p.pixels[y * p.pitch + p.runFrom]) << x << "," << y;
            }
        }
    }
}

TEST_F(SliceCompositeCacheTest, StaysWithinItsCountAndBytesWhileSizesChangeEveryFrame) {
    // Each row lets a different limit bind. The loop tries 20 sizes, more than 4 but fewer than
    // 64. At four bytes a pixel, 20 by 20 and 21 by 21 take 1600 + 1764 = 3364 bytes, over 3000.
    const struct {
        std::size_t capacity;
        std::size_t bytes;
    } cases[] = {{4, 1u << 20}, {64, 3000}};
    for (const auto& c : cases) {
        SliceCompositeCache cache(_renderer->Native(), c.capacity, c.bytes);
        for (int size = 4; size < 24; ++size) {
            for (int twice = 0; twice < 2; ++twice) {
                (void)cache.Get(*_piece, Slice(static_cast<float>(size), static_cast<float>(size)));
                EXPECT_LE(cache.Count(), c.capacity);
                // The slice just composed may alone be over the budget; nothing else stays then.
                EXPECT_TRUE(cache.Bytes() <= c.bytes || cache.Count() == 1) << cache.Bytes();
            }
        }
        // A cache that composed nothing could pass the limits too.
        EXPECT_GT(cache.Composed(), 0u);
    }
}

}  // namespace
}  // namespace engine::test
