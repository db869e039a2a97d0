/*
 * Tests the text cache, the font cache and the renderer's image cache with real fonts and an
 * offscreen renderer. What a cache did inside is read from its counters: Renders() tells a fresh
 * rendering from a hit, while Count() and Bytes() show what was kept or dropped. The byte checks
 * rest on one sum: a text's coverage takes one byte per pixel, and each texture or tinted pixel
 * copy made from it takes four. Several checks compare addresses, since getting the same pointer
 * back means that nothing new was made. The font tests at the end use a FontCache of their own,
 * with no renderer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <vector>

#include <fmt/format.h>

#include "RenderTestScene.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderLibraries.h"
#include "engine/render/TextCache.h"

namespace engine::test {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees fonts or images loaded by
// another. A text cache made inside a test uses this renderer and is destroyed before it.
class TextCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _renderer = Renderer::CreateOffscreen(64, 64, &error);
        ASSERT_NE(_renderer, nullptr) << error;
        // The root must be set before the first font is asked for, as the font paths are relative
        // to it.
        _renderer->SetContentRoot(ContentDir());
        _font = _renderer->Fonts().Get("fonts/DejaVuSans.ttf", 20);
        ASSERT_NE(_font, nullptr);
    }

    std::unique_ptr<Renderer> _renderer;
    // Borrowed from the renderer's font cache and not closed here; it is usable only while that
    // cache keeps it open.
    TTF_Font* _font = nullptr;
};

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsedText) {
    // At most two texts are held. The false turns off separate tinted copies, so each text is a
    // single white texture.
    TextCache cache(_renderer->Native(), false, 2);
    ASSERT_NE(cache.Get(_font, "one"), nullptr);
    ASSERT_NE(cache.Get(_font, "two"), nullptr);
    ASSERT_NE(cache.Get(_font, "one"), nullptr);  // "two" is now the oldest
    ASSERT_NE(cache.Get(_font, "three"), nullptr);
    EXPECT_EQ(cache.Renders(), 3u);
    EXPECT_EQ(cache.Count(), 2u);

    // "one" is asked for first because a hit leaves the cache's contents alone. Asking for "two"
    // renders it again and pushes another text out.
    ASSERT_NE(cache.Get(_font, "one"), nullptr);
    EXPECT_EQ(cache.Renders(), 3u);
    ASSERT_NE(cache.Get(_font, "two"), nullptr);
    EXPECT_EQ(cache.Renders(), 4u);
}

TEST_F(TextCacheTest, KeysIncludeFontWrapWidthAndLineAlignment) {
    TextCache cache(_renderer->Native(), false);
    TTF_Font* bold = _renderer->Fonts().Get("fonts/DejaVuSans-Bold.ttf", 20);
    ASSERT_NE(bold, nullptr);
    const Texture* plain = cache.Get(_font, "Spice and Metal");
    const Texture* boldText = cache.Get(bold, "Spice and Metal");
    const Texture* wrapped = cache.Get(_font, "Spice and Metal", 60);
    const Texture* centred = cache.Get(_font, "Spice and Metal", 60, TextCache::LineAlign::Center);
    // The pointers are used after later requests, so this test relies on the default limits being
    // wide enough to hold all four texts at once.
    ASSERT_TRUE(plain && boldText && wrapped && centred);
    EXPECT_EQ(cache.Renders(), 4u);
    EXPECT_GT(boldText->Width(), plain->Width());
    // Wrapped to 60 pixels the words stack up.
    EXPECT_LE(wrapped->Width(), 60);
    // At least two lines high, which shows that the text was really wrapped and not just cut at 60
    // pixels.
    EXPECT_GE(wrapped->Height(), 2 * plain->Height());
    // Line alignment is meaningless on one line, so it does not split the cache there.
    EXPECT_EQ(cache.Get(_font, "Spice and Metal", 0, TextCache::LineAlign::Right), plain);
    EXPECT_EQ(cache.Renders(), 4u);
    // With no text or no font there is nothing to draw, and callers get null instead of an empty
    // texture.
    EXPECT_EQ(cache.Get(_font, ""), nullptr);
    EXPECT_EQ(cache.Get(nullptr, "text"), nullptr);
}

TEST_F(TextCacheTest, TintsAreCopiesOfTheRenderedGlyphs) {
    TextCache cache(_renderer->Native(), true);
    const SDL_Color orange{255, 128, 0, 128};
    const Texture* white = cache.Get(_font, "Lv.3");
    const Texture* tinted = cache.Get(_font, "Lv.3", 0, TextCache::LineAlign::Left, &orange);
    ASSERT_TRUE(white && tinted);
    EXPECT_NE(white, tinted);
    // One rendering serves both textures: the orange one is made from glyphs already rendered.
    EXPECT_EQ(cache.Renders(), 1u);
    EXPECT_EQ(cache.Get(_font, "Lv.3", 0, TextCache::LineAlign::Left, &orange), tinted);
    const SDL_Color opaqueWhite{255, 255, 255, 255};
    // Opaque white changes nothing, so it gets the white texture itself and no copy of its own.
    EXPECT_EQ(cache.Get(_font, "Lv.3", 0, TextCache::LineAlign::Left, &opaqueWhite), white);

    // Drawn untinted, the copy shows the tint's colour at half the glyph's coverage.
    _renderer->BeginFrame(Color::Black());
    // SDL multiplies a texture by its colour and alpha modulation when drawing, so both are reset
    // to show the stored pixels alone. With blending off, the frame also takes over the texture's
    // alpha instead of mixing it with black.
    SDL_SetTextureColorMod(tinted->Native(), 255, 255, 255);
    SDL_SetTextureAlphaMod(tinted->Native(), 255);
    SDL_SetTextureBlendMode(tinted->Native(), SDL_BLENDMODE_NONE);
    const SDL_Rect dst{0, 0, tinted->Width(), tinted->Height()};
    SDL_RenderCopy(_renderer->Native(), tinted->Native(), nullptr, &dst);
    SurfacePtr pixels(_renderer->ReadPixels());
    ASSERT_NE(pixels, nullptr);
    int solid = 0;
    for (int y = 0; y < tinted->Height(); ++y) {
        for (int x = 0; x < tinted->Width(); ++x) {
            const SDL_Color c = PixelAt(pixels.get(), x, y);
            // Picks the pixels the glyph covers fully: 255 * 128 / 255 = 128, while a soft edge
            // with coverage 100 gives about 50. Their colour must be the plain tint; had it been
            // multiplied by alpha, red would read 128 and not 255.
            if (c.a == 128) {
                ++solid;
                EXPECT_EQ(c.r, 255);
                EXPECT_EQ(c.g, 128);
                EXPECT_EQ(c.b, 0);
            }
        }
    }
    // Without this the loop could pass by finding no solid pixel at all.
    EXPECT_GT(solid, 20);
}

TEST_F(TextCacheTest, StaysWithinItsByteBudget) {
    // Tinted copies count too: each text here is drawn in two colours, as a label and its shadow.
    enum class Mode { White, Tints, TintedPixels };
    for (const Mode mode : {Mode::White, Mode::Tints, Mode::TintedPixels}) {
        SCOPED_TRACE(mode == Mode::White ? "white only" : mode == Mode::Tints ? "with tints" : "tints as pixels");
        // Thirty texts stay well under the limit of 100, so whatever is dropped below is dropped
        // for its bytes.
        TextCache cache(_renderer->Native(), mode != Mode::White, 100, 100000);
        cache.SetKeepPixels(mode == Mode::TintedPixels);
        const SDL_Color colours[] = {{255, 200, 90, 255}, {0, 0, 0, 89}};
        for (int i = 0; i < 30; ++i) {
            const std::string text = fmt::format("label number {}", i);
            // The pixel mode leaves out this request, since it would create a white texture that
            // the mode is meant to do without.
            if (mode != Mode::TintedPixels) {
                ASSERT_NE(cache.Get(_font, text), nullptr);
            }
            for (const SDL_Color& colour : colours) {
                if (mode == Mode::TintedPixels) {
                    const AlphaBlitter::Source pixels =
                        cache.TintedPixels(_font, text, 0, TextCache::LineAlign::Left, colour);
                    ASSERT_NE(pixels.pixels, nullptr);
                    // Reads the last pixel of the block, which would fail if making room had
                    // dropped the text just handed out. The pitch counts pixels here, not bytes.
                    // Alpha is masked off because a corner is usually clear, yet it must still
                    // carry the tint: {255, 200, 90} reads as 0xFFC85A.
                    EXPECT_EQ(pixels.pixels[pixels.pitch * pixels.height - 1] & 0xffffffu,
                              (Uint32{colour.r} << 16) | (Uint32{colour.g} << 8) | colour.b)
                        << "the pixels handed out are alive";
                    continue;
                }
                const Texture* tinted = cache.Get(_font, text, 0, TextCache::LineAlign::Left, &colour);
                ASSERT_NE(tinted, nullptr);
                EXPECT_GT(tinted->Width(), 0) << "the texture handed out is alive";
            }
            // Checked after each text, so the budget may not be exceeded even for a while between
            // requests.
            EXPECT_LE(cache.Bytes(), 100000u);
        }
        EXPECT_LT(cache.Count(), 30u);
        EXPECT_GT(cache.Count(), 0u);
        // What goes is the least recently used: the last texts stay, the first are rendered again.
        const std::uint64_t renders = cache.Renders();
        // If seven texts are left, they should be numbers 23 to 29, and 30 - 7 = 23 is the oldest
        // of them. Finding both ends without a new rendering shows that the newest texts were the
        // ones kept.
        const std::string oldestKept = fmt::format("label number {}", 30 - cache.Count());
        EXPECT_GT(cache.Size(_font, "label number 29").x, 0);
        EXPECT_GT(cache.Size(_font, oldestKept).x, 0);
        EXPECT_EQ(cache.Renders(), renders);
        EXPECT_GT(cache.Size(_font, "label number 0").x, 0);
        // Size has to render a text it no longer holds, so this one extra rendering shows that
        // number 0 was dropped.
        EXPECT_EQ(cache.Renders(), renders + 1);
    }
}

// The pixels of `texture` as they are (alpha and all), drawn unblended into `renderer`'s frame.
std::vector<Uint32> PixelsOf(Renderer& renderer, const Texture& texture) {
    // Starts a new frame and so wipes whatever the renderer had drawn. The frame must be at least
    // as large as the texture, because whole texture rows are copied from it.
    renderer.BeginFrame(Color::Black());
    SDL_SetTextureBlendMode(texture.Native(), SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture.Native(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.Native(), 255);
    const SDL_Rect dst{0, 0, texture.Width(), texture.Height()};
    SDL_RenderCopy(renderer.Native(), texture.Native(), nullptr, &dst);
    // Blending is switched back on for later draws of this cached texture; the two modulations
    // stay at full white.
    SDL_SetTextureBlendMode(texture.Native(), SDL_BLENDMODE_BLEND);
    SurfacePtr frame(renderer.ReadPixels());
    std::vector<Uint32> pixels;
    // If the frame could not be read, no rows are copied and the result is empty.
    for (int y = 0; frame != nullptr && y < texture.Height(); ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        pixels.insert(pixels.end(), row, row + texture.Width());
    }
    return pixels;
}

TEST_F(TextCacheTest, ATextDrawnInColourHoldsNoWhiteCopyUntilOneIsAskedFor) {
    std::string error;
    // The fixture's 64 x 64 surface is too small for these texts, which PixelsOf has to draw
    // whole, so the test makes a larger renderer.
    auto renderer = Renderer::CreateOffscreen(320, 160, &error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->SetContentRoot(ContentDir());
    TTF_Font* font = renderer->Fonts().Get("fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(font, nullptr);
    const SDL_Color orange{255, 128, 0, 200};
    // One text on a single line and one that wraps, as lines are laid out and aligned only in the
    // second.
    const struct {
        const char* text;
        int wrapWidth;
    } cases[] = {{"1,250K", 0}, {"Harvest Spice faster", 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text goes through a cache without tinted copies, which gives the reference, and
        // one with them, which is under test.
        TextCache plain(renderer->Native(), false);
        TextCache tints(renderer->Native(), true);
        const Texture* rendered = plain.Get(font, c.text, c.wrapWidth, TextCache::LineAlign::Center);
        ASSERT_NE(rendered, nullptr);
        const SDL_Point size = tints.Size(font, c.text, c.wrapWidth, TextCache::LineAlign::Center);
        EXPECT_EQ(size.x, rendered->Width());
        EXPECT_EQ(size.y, rendered->Height());
        const auto pixels = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y);
        // Measuring is enough to render the text, but it leaves only the coverage, one byte per
        // pixel. For a text of 100 x 24 that is 2400 bytes; the orange texture brings it to 12000
        // and the white one to 21600.
        EXPECT_EQ(tints.Bytes(), pixels) << "measured, the text holds its coverage alone";

        bool carriesTint = false;
        const Texture* orangeText =
            tints.GetTinted(font, c.text, c.wrapWidth, TextCache::LineAlign::Center, orange, carriesTint);
        ASSERT_NE(orangeText, nullptr);
        EXPECT_TRUE(carriesTint);
        EXPECT_EQ(tints.Bytes(), 5 * pixels) << "coverage and one tint, no white copy";

        const Texture* white = tints.Get(font, c.text, c.wrapWidth, TextCache::LineAlign::Center);
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(tints.Bytes(), 9 * pixels);
        // Measuring, tinting and making the white copy all drew on one rendering.
        EXPECT_EQ(tints.Renders(), 1u);
        // Both calls draw into the same renderer, which works because each returns its own copy of
        // the pixels before the other starts a new frame.
        EXPECT_EQ(PixelsOf(*renderer, *white), PixelsOf(*renderer, *rendered))
            << "the white copy made from coverage is what SDL_ttf renders";
        EXPECT_EQ(tints.GetTinted(font, c.text, c.wrapWidth, TextCache::LineAlign::Center, {255, 255, 255, 255},
                                  carriesTint),
                  white);
        // White counts as carried, since the caller has no colour left to apply.
        EXPECT_TRUE(carriesTint);

        // Without coverage every colour is the white texture, modulated when drawn.
        EXPECT_EQ(plain.GetTinted(font, c.text, c.wrapWidth, TextCache::LineAlign::Center, orange, carriesTint),
                  rendered);
        // False tells the caller that the texture is still white and that the tint must be applied
        // when drawing.
        EXPECT_FALSE(carriesTint);
    }
}

TEST_F(TextCacheTest, TintedPixelsAreTheTintedCopysPixelsAndHoldNoTextureUntilOneIsAskedFor) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(320, 160, &error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->SetContentRoot(ContentDir());
    TTF_Font* font = renderer->Fonts().Get("fonts/DejaVuSans.ttf", 20);
    ASSERT_NE(font, nullptr);
    const struct {
        const char* text;
        int wrapWidth;
        SDL_Color tint;
    } cases[] = {{"1,250K", 0, {255, 128, 0, 200}}, {"Harvest Spice faster", 90, {0, 0, 0, 89}},
                 {"White", 0, {255, 255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextCache cache(renderer->Native(), true);
        const auto align = TextCache::LineAlign::Center;
        // TintedPixels gives nothing until SetKeepPixels is on, so a caller must be ready for null
        // and take a texture instead.
        EXPECT_EQ(cache.TintedPixels(font, c.text, c.wrapWidth, align, c.tint).pixels, nullptr)
            << "no pixels until the cache keeps them";
        cache.SetKeepPixels(true);
        const SDL_Point size = cache.Size(font, c.text, c.wrapWidth, align);
        const auto area = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y);
        const AlphaBlitter::Source pixels = cache.TintedPixels(font, c.text, c.wrapWidth, align, c.tint);
        ASSERT_NE(pixels.pixels, nullptr);
        EXPECT_EQ(pixels.width, size.x);
        EXPECT_EQ(pixels.height, size.y);
        EXPECT_EQ(cache.Bytes(), 5 * area) << "coverage and the pixels, no texture";
        // The same address and an unchanged byte count show that the second request reused the
        // pixels.
        EXPECT_EQ(cache.TintedPixels(font, c.text, c.wrapWidth, align, c.tint).pixels, pixels.pixels);
        EXPECT_EQ(cache.Bytes(), 5 * area);
        // Copied out now so that the comparison does not depend on the cache's own memory. Taking
        // `area` pixels in one run assumes rows without gaps.
        const std::vector<Uint32> kept(pixels.pixels, pixels.pixels + area);

        // A path that needs SDL gets the same pixels as a texture.
        bool carriesTint = false;
        const Texture* texture = cache.GetTinted(font, c.text, c.wrapWidth, align, c.tint, carriesTint);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(carriesTint);
        // One byte for coverage, four for the pixels and four for the texture: the texture is
        // added beside the pixels and does not replace them.
        EXPECT_EQ(cache.Bytes(), 9 * area);
        EXPECT_EQ(PixelsOf(*renderer, *texture), kept);
        EXPECT_EQ(cache.Renders(), 1u);
    }
}

TEST_F(TextCacheTest, ATextKeepsItsLastFewTintsAsPixelsAndCountsWhatItHolds) {
    TextCache cache(_renderer->Native(), true);
    cache.SetKeepPixels(true);
    const SDL_Point size = cache.Size(_font, "Spice");
    const auto area = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y);
    const SDL_Color colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 90}};
    for (const SDL_Color& colour : colours) {
        ASSERT_NE(cache.TintedPixels(_font, "Spice", 0, TextCache::LineAlign::Left, colour).pixels, nullptr);
    }
    // One byte per pixel of coverage and three tints of four bytes make 13 * area. The fourth
    // colour, grey, took the place of red.
    EXPECT_EQ(cache.Bytes(), area + 3 * 4 * area) << "three tints kept, the oldest replaced";
    // Red went first; blue stays, so asking for it makes nothing new.
    ASSERT_NE(cache.TintedPixels(_font, "Spice", 0, TextCache::LineAlign::Left, colours[2]).pixels, nullptr);
    EXPECT_EQ(cache.Bytes(), area + 3 * 4 * area);
    // A tint with a texture too holds both; once replaced it gives back both.
    bool carriesTint = false;
    ASSERT_NE(cache.GetTinted(_font, "Spice", 0, TextCache::LineAlign::Left, colours[3], carriesTint), nullptr);
    // Grey now has a texture as well as its pixels, four bytes more per pixel, which makes 17 *
    // area.
    EXPECT_EQ(cache.Bytes(), area + 4 * 4 * area);
    for (const SDL_Color& colour : {colours[0], colours[1]}) {
        ASSERT_NE(cache.TintedPixels(_font, "Spice", 0, TextCache::LineAlign::Left, colour).pixels, nullptr);
    }
    // Red took the place of green, then green that of blue. Each swap frees and adds 4 * area, so
    // the total stands still.
    EXPECT_EQ(cache.Bytes(), area + 4 * 4 * area) << "green and blue went, the grey with its texture stays";
    ASSERT_NE(cache.TintedPixels(_font, "Spice", 0, TextCache::LineAlign::Left, colours[2]).pixels, nullptr);
    // Blue takes the place of grey, which frees 8 * area for its pixels and texture and adds 4 *
    // area, so 17 falls back to 13.
    EXPECT_EQ(cache.Bytes(), area + 3 * 4 * area);
    EXPECT_EQ(cache.Renders(), 1u);
}

TEST_F(TextCacheTest, FontsAndImagesThatCannotBeLoadedAreReportedOnceAndReplaced) {
    FontCache& fonts = _renderer->Fonts();
    // Taken after SetUp, so it already includes the fixture's font. A failed request must leave it
    // unchanged.
    const std::size_t open = fonts.Count();
    EXPECT_EQ(fonts.Get("fonts/NoSuchFont.ttf", 20), nullptr);
    EXPECT_EQ(fonts.Get("fonts/NoSuchFont.ttf", 20), nullptr);
    EXPECT_EQ(fonts.Count(), open);
    EXPECT_EQ(fonts.Get("fonts/DejaVuSans.ttf", 20), _font);
    // The size is part of what identifies a font: the same file at 21 is another TTF_Font.
    EXPECT_NE(fonts.Get("fonts/DejaVuSans.ttf", 21), _font);

    TextureCache& textures = _renderer->Textures();
    const Texture& missing = textures.Load("textures/none.png");
    EXPECT_TRUE(missing.IsPlaceholder());
    // Unlike a missing font, which gives null, a missing image gives a reference to the one shared
    // placeholder, so the result can be used without a check.
    EXPECT_EQ(&missing, &textures.Placeholder());
    EXPECT_GT(missing.Width(), 0);
}

TEST_F(TextCacheTest, ImagesLoadOnceFromTheContentRoot) {
    // An image the renderer itself wrote.
    _renderer->BeginFrame(Color(0.2f, 0.4f, 0.6f));
    const std::filesystem::path file = OutputDir() / "texture-cache.png";
    ASSERT_TRUE(_renderer->SavePNG(file));
    TextureCache& textures = _renderer->Textures();
    // The image was written to the output folder, so the root has to move there before the
    // relative name can be found.
    textures.SetRoot(OutputDir());
    const Texture& loaded = textures.Load("texture-cache.png");
    EXPECT_FALSE(loaded.IsPlaceholder());
    EXPECT_EQ(loaded.Width(), 64);
    EXPECT_EQ(loaded.Height(), 64);
    EXPECT_EQ(&textures.Load("texture-cache.png"), &loaded);
    // A full path is compared only with itself; whether it shares an entry with the relative name
    // is left open.
    EXPECT_EQ(&textures.Load(file), &textures.Load(file));
    EXPECT_EQ(textures.Load(file).Width(), 64);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST(FontCacheLimit, ClosesTheLeastRecentlyUsedSizeAndSaysSoFirst) {
    // There is no renderer in this test, so the libraries are held directly. Declared first, the
    // object outlives the font cache.
    RenderLibraries libraries;
    FontCache fonts(2);
    fonts.SetRoot(ContentDir());
    std::vector<TTF_Font*> closed;
    // The closed fonts are recorded by address only. The pointers are compared later and never
    // used as fonts.
    fonts.onClose = [&closed](TTF_Font* font) { closed.push_back(font); };
    TTF_Font* ten = fonts.Get("fonts/DejaVuSans.ttf", 10);
    TTF_Font* eleven = fonts.Get("fonts/DejaVuSans.ttf", 11);
    ASSERT_TRUE(ten && eleven);
    EXPECT_EQ(fonts.Get("fonts/DejaVuSans.ttf", 10), ten) << "used again, so eleven is now the oldest";
    ASSERT_NE(fonts.Get("fonts/DejaVuSans.ttf", 12), nullptr);
    EXPECT_EQ(fonts.Count(), 2u);
    EXPECT_EQ(closed, std::vector<TTF_Font*>{eleven});
    // Opening eleven again needs a place, and ten is now older than twelve, so ten is closed and
    // the list grows to two.
    EXPECT_NE(fonts.Get("fonts/DejaVuSans.ttf", 11), nullptr) << "a closed size opens again";
    EXPECT_EQ(closed.size(), 2u);
    // A file that cannot be opened takes no place among the open fonts.
    EXPECT_EQ(fonts.Get("fonts/NoSuchFont.ttf", 10), nullptr);
    EXPECT_EQ(closed.size(), 2u);
}

TEST(FontCacheFiles, BrokenFontFilesOpenNothingAndAFontReadOnceOpensEverySize) {
    RenderLibraries libraries;
    const std::filesystem::path dir = OutputDir() / "font-files";
    // Clears what an earlier run left behind. The folder made next has a font's name, to try a
    // path that exists but is not a file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a-folder.ttf");
    std::ifstream real(ContentDir() / "fonts/DejaVuSans.ttf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(real), std::istreambuf_iterator<char>()};
    // Makes sure that the real font was read, and that 3000 bytes are only a small part of it.
    ASSERT_GT(bytes.size(), 100000u);
    const auto write = [&](const char* name, const std::string& content) {
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the cache looks for it.
        std::ofstream(dir / name, std::ios::binary) << content;
    };
    write("empty.ttf", "");
    write("garbage.ttf", std::string(5000, '\x5a'));
    write("truncated.ttf", bytes.substr(0, 3000));
    write("font.ttf", bytes);
    FontCache fonts;
    fonts.SetRoot(dir);
    for (const char* broken : {"missing.ttf", "a-folder.ttf", "empty.ttf", "garbage.ttf", "truncated.ttf"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(fonts.Get(broken, 20), nullptr);
        // A second size goes through the failure again, so neither the first attempt nor anything
        // remembered from it may yield a font.
        EXPECT_EQ(fonts.Get(broken, 21), nullptr);
    }
    // Every size of a font comes from the bytes read the first time, even once the file is gone.
    ASSERT_NE(fonts.Get("font.ttf", 12), nullptr);
    std::filesystem::remove(dir / "font.ttf");
    int height = 0;
    for (int size = 13; size < 20; ++size) {
        TTF_Font* font = fonts.Get("font.ttf", size);
        ASSERT_NE(font, nullptr) << size;
        // The height must grow with each size, which shows that each request gave a font of its
        // own size and not one opened before.
        EXPECT_GT(TTF_FontHeight(font), height) << size;
        height = TTF_FontHeight(font);
    }
    // Size 12 and the seven sizes from 13 to 19; the broken files added nothing.
    EXPECT_EQ(fonts.Count(), 8u);
}

TEST_F(TextCacheTest, ForgettingAFontDropsItsTextsOnly) {
    TextCache cache(_renderer->Native(), true);
    TTF_Font* bold = _renderer->Fonts().Get("fonts/DejaVuSans-Bold.ttf", 20);
    ASSERT_NE(bold, nullptr);
    const SDL_Color shade{0, 0, 0, 90};
    ASSERT_NE(cache.Get(_font, "Spice", 0, TextCache::LineAlign::Left, &shade), nullptr);
    ASSERT_NE(cache.Get(bold, "Spice"), nullptr);
    ASSERT_NE(cache.Get(bold, "Metal"), nullptr);
    const std::size_t bytesOfBoth = cache.Bytes();
    // A later font may be given the address of one that was closed, so texts must be droppable by
    // font, or they could be taken for the new font's.
    cache.Forget(bold);
    // A text counts once however many tints it has: only "Spice" in the first font is left, and
    // its bytes are still counted.
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_LT(cache.Bytes(), bytesOfBoth);
    EXPECT_GT(cache.Bytes(), 0u);
    const std::uint64_t renders = cache.Renders();
    // This text was only asked for in a tint so far, yet its white copy needs no new rendering.
    ASSERT_NE(cache.Get(_font, "Spice"), nullptr);
    EXPECT_EQ(cache.Renders(), renders) << "the other font's text stays";
    ASSERT_NE(cache.Get(bold, "Spice"), nullptr);
    EXPECT_EQ(cache.Renders(), renders + 1) << "the forgotten font's text is rendered again";
}

}  // namespace
}  // namespace engine::test
