/*
 * Draws a frame through SDL: FlushWorld renders the batches WorldPass builds from the submitted
 * meshes and billboards, and the 2D calls then paint panels, images and texts over them. On a
 * software renderer with a surface, FindSurface enables shortcuts that write its pixels directly,
 * after the pending clear and SDL's queue are settled so that order holds. The world may skip
 * pixels where last frame's largest opaque panel is expected. They wait in _worldLeftOut until a
 * panel covers them or a draw reveals them. A frame runs from BeginFrame through the submissions,
 * FlushWorld and 2D calls to EndFrame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "engine/render/AlphaBlitter.h"
#include "engine/render/FlatTriangleFiller.h"
#include "engine/render/NineSlice.h"
#include "engine/render/RenderLog.h"
#include "engine/render/SdlColor.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Marks textures and fonts that could not be loaded, in a colour that is hard to overlook.
constexpr Color kPlaceholderColor{1.0f, 0.0f, 1.0f, 1.0f};
// Soft panel shadows fall a little downwards, as under a light above the screen.
constexpr float kShadowDrop = 0.3f;
constexpr float kShadowAlpha = 0.35f;
constexpr int kMaxOffscreenSide = 16384;
// Panels smaller than this leave the world pass nothing worth leaving out.
constexpr long long kMinCoverPixels = 256 * 256;

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// Number of code points, for sizing the placeholder of text whose font is missing.
int CodePoints(std::string_view utf8) {
    int count = 0;
    for (const char c : utf8) {
        // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts code
        // points: a two-byte letter adds 1.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Panels beyond this many pixels from the origin are left to SDL, whose float clipping copes;
// whole pixels of such sizes would overflow.
constexpr float kMaxDirectExtent = 1 << 24;

// A NaN coordinate fails its comparison, so such a rectangle goes to SDL as well.
bool WithinDirectReach(const SDL_FRect& rect) {
    return std::abs(rect.x) < kMaxDirectExtent && std::abs(rect.y) < kMaxDirectExtent && rect.w < kMaxDirectExtent &&
           rect.h < kMaxDirectExtent;
}

// The whole pixels a panel piece covers when drawn over `rect` with its edge `margin` inside.
SDL_Rect PixelBox(const SDL_FRect& rect, float margin) {
    const SDL_FRect dst{rect.x - margin, rect.y - margin, rect.w + 2.0f * margin, rect.h + 2.0f * margin};
    const int x0 = static_cast<int>(std::lround(dst.x));
    const int y0 = static_cast<int>(std::lround(dst.y));
    // The size comes from the rounded edges rather than from a rounded width, so boxes that share
    // an edge meet exactly: x 10.4 with width 5.4 gives pixels 10 to 16, width 6, where rounding
    // the width alone would give 5.
    return {x0, y0, static_cast<int>(std::lround(dst.x + dst.w)) - x0, static_cast<int>(std::lround(dst.y + dst.h)) - y0};
}

// Widened before multiplying so that large sides cannot overflow; an empty or inverted rectangle
// counts as 0.
long long Area(const SDL_Rect& r) { return r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0; }

// Every whole pixel `rect` reaches into, and one more all round: SDL rounds some edges outwards.
SDL_Rect OuterPixels(const SDL_FRect& rect) {
    // Casting a float outside int's range is undefined. With the limit at 1e9, the differences
    // below still fit an int.
    const auto clampToInt = [](float v) { return static_cast<int>(std::clamp(v, -1e9f, 1e9f)); };
    const int x0 = clampToInt(std::floor(rect.x)) - 1;
    const int y0 = clampToInt(std::floor(rect.y)) - 1;
    // For x 10.2 and width 5 the result runs from 9 to 17: the edges 10 and 16, each moved out by
    // one.
    const int x1 = clampToInt(std::ceil(rect.x + std::max(rect.w, 0.0f))) + 1;
    const int y1 = clampToInt(std::ceil(rect.y + std::max(rect.h, 0.0f))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether SDL blends an unmodulated ARGB8888 copy onto a surface AlphaBlitter writes with the
// arithmetic AlphaBlitter uses: its MMX blitter, which it picks for x86 processors with MMX.
// Elsewhere its blitter rounds differently, so SDL keeps the copies.
bool SdlBlendsAsAlphaBlitter() {
#if defined(__x86_64__) || defined(__i386__)
    return SDL_HasMMX() == SDL_TRUE;
#else
    return false;
#endif
}

// Only the horizontal part matters here: it aligns the lines within a wrapped text, while
// AlignInBox later places the whole text in its box.
TextCache::LineAlign LineAlignOf(Alignment alignment) {
    switch (HorizontalPart(alignment)) {
        case -1:
            return TextCache::LineAlign::Left;
        case 1:
            return TextCache::LineAlign::Right;
        default:
            return TextCache::LineAlign::Center;
    }
}

}  // namespace

// Tries hardware first if allowed, then software. Falling back is only a warning; null is returned
// with `error` filled when both fail. The window stays the caller's and has to outlive the
// renderer.
std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool allowHardware, std::string* error) {
    if (window == nullptr) {
        SetError(error, "no window to render to");
        return nullptr;
    }
    SDL_Renderer* renderer = nullptr;
    std::string hardwareError;
    if (allowHardware) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) {
            // Kept now because the software attempt below can replace SDL's error text, and the
            // final message reports both.
            hardwareError = SDL_GetError();
        }
    }
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        SetError(error, hardwareError.empty()
                            ? fmt::format("cannot create a software renderer: {}", SDL_GetError())
                            : fmt::format("cannot create a renderer (hardware: {}; software: {})", hardwareError,
                                          SDL_GetError()));
        return nullptr;
    }
    if (!hardwareError.empty()) {
        RenderLogWarning(fmt::format("no hardware renderer ({}), drawing in software", hardwareError));
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // The flags of the renderer SDL actually made decide whether it counts as software, not the
    // branch that made it.
    auto made = std::unique_ptr<Renderer>(new Renderer(renderer, nullptr, (info.flags & SDL_RENDERER_SOFTWARE) != 0));
    // Set after the constructor has run, so its FindSurface call saw neither a target nor a
    // window. BeginFrame looks again, and from then on a software window has its surface.
    made->_window = window;
    return made;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
        SetError(error, fmt::format("offscreen size {}x{} is outside 1..{}", width, height, kMaxOffscreenSide));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        SetError(error, fmt::format("cannot create a {}x{} surface: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        SetError(error, fmt::format("cannot create a software renderer: {}", SDL_GetError()));
        // No Renderer owns the surface yet, so this path has to free it by hand.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The new Renderer takes over both the surface and the SDL renderer that draws into it.
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface, true));
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* target, bool software)
    : _target(target),
      _renderer(renderer),
      _software(software),
      _textures(renderer),
      _texts(renderer, software),
      _panels(renderer),
      _composites(renderer) {
    // Passes the default root on to the texture and font caches, which have not been told it yet.
    SetContentRoot(_contentRoot);
    SetSoftwareShortcuts(software);
    // Cached texts are looked up by font pointer, and a later font could be opened at a closed
    // one's address, so its texts are dropped with it. The callback holds `this`, so the renderer
    // must stay where it is.
    _fonts.onClose = [this](TTF_Font* font) { _texts.Forget(font); };
}

// The direct paths all depend on this switch, so they are worked out again at once. Drawing with
// SDL alone remains possible when it is off.
void Renderer::SetSoftwareShortcuts(bool enabled) {
    _shortcuts = enabled;
    _texts.SetKeepTints(enabled);
    FindSurface();
}

void Renderer::SetDirectTexts(bool enabled) {
    _directTextsAllowed = enabled;
    FindSurface();
}

// Works out again which surface can be written and which direct paths may be used on it. Every
// flag here requires a surface, so a hardware renderer ends up with all of them off and draws
// through SDL.
void Renderer::FindSurface() {
    // A software window draws into the window's own surface, which a resize replaces.
    _surface = _target.get();
    if (_surface == nullptr && _window != nullptr && _software) {
        _surface = SDL_GetWindowSurface(_window);
    }
    // Opaque world triangles then come straight from our own span filler; without a surface
    // to write to, splitting large triangles pays.
    _directFill = _shortcuts && _surface != nullptr && FlatTriangleFiller::CanFill(_surface);
    _world.SetSplitLargeTriangles(_shortcuts && !_directFill);
    // Textured world triangles (particles) blend from their texture's kept pixels.
    _directTextured = _shortcuts && _surface != nullptr && TexturedTriangleBlitter::CanBlit(_surface);
    // Panel pieces blend from pixels of their own, as SDL would, but eight at a time.
    _directBlend = _shortcuts && _surface != nullptr && AlphaBlitter::CanBlit(_surface);
    // The caches hold pixels on the CPU side only while a direct path reads them.
    _panels.SetKeepPixels(_directBlend);
    _composites.SetKeepPixels(_directBlend);
    // Texts in their colour blend from kept pixels too, where SDL would put down the same.
    _directTexts = _directBlend && _directTextsAllowed && SdlBlendsAsAlphaBlitter();
    _texts.SetKeepPixels(_directTexts);
}

// Fills opaque untextured triangles straight into the surface, leaving out `hole` if one is given.
// When the surface cannot be locked it returns false with nothing drawn and the clear still
// pending, so the caller can draw the batch through SDL.
bool Renderer::FillDirect(std::span<const SDL_Vertex> vertices, const SDL_Rect& clip, const SDL_Rect* hole) {
    // SDL may still hold queued drawing (earlier batches) for this surface.
    SDL_RenderFlush(_renderer.get());
    SDL_Surface* surface = _surface;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) {
        return false;
    }
    // The frame's clear is folded into the first fill, band by band.
    Uint32 clear = 0;
    if (_pendingClear) {
        clear = SDL_MapRGBA(surface->format, _pendingClear->r, _pendingClear->g, _pendingClear->b, _pendingClear->a);
    }
    _filler.Fill(surface, clip, vertices, _pendingClear ? &clear : nullptr, hole);
    // The fill has used up the clear. Left pending, it would wipe these triangles at the next
    // drawing call.
    _pendingClear.reset();
    if (lock) {
        SDL_UnlockSurface(surface);
    }
    ++_stats.drawCalls;
    return true;
}

// Gives the texture's kept pixels if blending them directly matches what SDL would draw, and
// nothing otherwise. BlitDirect and SdlDrawsInto both ask here, so the check before the world pass
// agrees with the drawing that follows.
std::optional<TexturedTriangleBlitter::Source> Renderer::DirectSource(const Texture& texture) const {
    const std::span<const std::uint32_t> pixels = texture.KeptPixels();
    SDL_Texture* native = texture.Native();
    if (!_directTextured || pixels.empty() || native == nullptr) {
        return std::nullopt;
    }
    // The pixels are matched for a blended ARGB8888 texture of the kept size, drawn by an
    // unscaled renderer whose viewport is the whole surface.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint32 format = 0;
    int w = 0;
    int h = 0;
    if (SDL_GetTextureBlendMode(native, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
        SDL_QueryTexture(native, &format, nullptr, &w, &h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
        w != texture.Width() || h != texture.Height()) {
        return std::nullopt;
    }
    SDL_Renderer* renderer = _renderer.get();
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &viewport);
    SDL_Surface* surface = _surface;
    if (scaleX != 1.0f || scaleY != 1.0f || viewport.x != 0 || viewport.y != 0 || viewport.w != surface->w ||
        viewport.h != surface->h) {
        return std::nullopt;
    }
    return TexturedTriangleBlitter::Source{pixels.data(), w, h};
}

// Blends a textured batch into the surface. On false the caller sends the whole batch to SDL
// instead.
bool Renderer::BlitDirect(const Texture& texture, std::span<const SDL_Vertex> vertices, const SDL_Rect& clip) {
    const std::optional<TexturedTriangleBlitter::Source> source = DirectSource(texture);
    if (!source) {
        return false;
    }
    SDL_Renderer* renderer = _renderer.get();
    SDL_Surface* surface = _surface;
    SDL_Texture* native = texture.Native();
    // Blending reads the pixels already there, so the clear cannot be folded in as FillDirect
    // does; it has to be in the surface first.
    ApplyPendingClear();
    // SDL may still hold queued drawing (earlier batches) for this surface.
    SDL_RenderFlush(renderer);
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) {
        return false;
    }
    // The handoff is a lambda without captures that receives a void pointer, so everything it
    // needs travels in this struct. It lives on the stack, which is enough because Draw calls back
    // before it returns.
    struct Context {
        Renderer* self;
        const Texture* texture;
        SDL_Texture* native;
        const SDL_Rect* clip;
    } context{this, &texture, native, &clip};
    // Called for the triangles the blitter does not draw itself. A plain rectangle is tried as a
    // direct copy first, and what remains goes to SDL.
    const auto handoff = [](void* c, const SDL_Vertex* v, int count, const int* indices, int indexCount) {
        auto& [self, texture, native, clip] = *static_cast<Context*>(c);
        // A rectangle SDL would copy is copied here with its pixels, which do not depend on the
        // clip (SDL's stretches do).
        if (const std::optional<QuadCopy> copy = self->PlanQuadCopy(*texture, v, indices, indexCount);
            copy && self->BlendCopy(*texture, copy->srcWidth, copy->srcHeight, copy->at, copy->tint, *clip, true)) {
            return;
        }
        // The flag makes a failing call log once instead of for every triangle of every frame.
        if (SDL_RenderGeometry(self->_renderer.get(), native, v, count, indices, indexCount) != 0 &&
            !self->_geometryErrorLogged) {
            RenderLogError(fmt::format("SDL_RenderGeometry failed: {}", SDL_GetError()));
            self->_geometryErrorLogged = true;
        }
        // Drawn before the next triangle goes into the surface.
        SDL_RenderFlush(self->_renderer.get());
    };
    const bool drawn = TexturedTriangleBlitter::Draw(surface, clip, *source, vertices, handoff, &context);
    if (lock) {
        SDL_UnlockSurface(surface);
    }
    // The whole batch counts as one draw call here; rectangles copied in the handoff add their own
    // in BlendCopy.
    if (drawn) {
        ++_stats.drawCalls;
    }
    return drawn;
}

Renderer::~Renderer() = default;

// Asks SDL each time, so a resized window is noticed without any bookkeeping. The value stays 0 if
// the query fails.
int Renderer::Width() const {
    int w = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &w, nullptr);
    return w;
}

int Renderer::Height() const {
    int h = 0;
    SDL_GetRendererOutputSize(_renderer.get(), nullptr, &h);
    return h;
}

void Renderer::SetContentRoot(const std::filesystem::path& root) {
    _contentRoot = root;
    _textures.SetRoot(root);
    _fonts.SetRoot(root);
}

// Resets everything that belongs to one frame: statistics, clips, submitted world and left-out
// pixels. A window looks for its surface first, since the choice between a deferred and an
// immediate clear below depends on it.
void Renderer::BeginFrame(const Color& clear) {
    if (_window != nullptr) {
        FindSurface();
    }
    _stats = {};
    _clips.clear();
    SDL_RenderSetClipRect(_renderer.get(), nullptr);
    _world.Clear();
    _worldLeftOut.Clear();
    _largestCover = {0, 0, 0, 0};
    _frameClear = ToSdlColor(clear);
    _pendingClear = _frameClear;
    // Only the direct filler can merge the clear into its work. Otherwise nothing is gained by
    // waiting.
    if (!_directFill) {
        ApplyPendingClear();
    }
}

// Performs the deferred clear, at most once a frame. Each path that draws or reads pixels calls
// this first, and calls after the first find nothing pending. SDL_RenderClear ignores the clip
// rectangle, so the whole target is cleared even under a pushed clip.
void Renderer::ApplyPendingClear() {
    if (!_pendingClear) {
        return;
    }
    const SDL_Color c = *_pendingClear;
    _pendingClear.reset();
    SDL_SetRenderDrawColor(_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderClear(_renderer.get());
}

// The caller may draw or read anywhere with the raw renderer, so the clear and all left-out world
// pixels are settled before it is handed out.
SDL_Renderer* Renderer::Native() {
    ApplyPendingClear();
    RevealAll();
    return _renderer.get();
}

// A frame in which nothing was drawn still has its clear pending, and world pixels no panel
// covered are still missing. Both have to be in place before presenting.
void Renderer::EndFrame() {
    ApplyPendingClear();
    RevealAll();
    // The next frame's world pass expects this frame's largest opaque panel again.
    _expectedCover = Area(_largestCover) >= kMinCoverPixels ? _largestCover : SDL_Rect{0, 0, 0, 0};
    SDL_RenderPresent(_renderer.get());
    // Keeps the finished frame's numbers readable while the next frame resets and counts _stats.
    _lastStats = _stats;
}

void Renderer::SetCamera(const Matrix4& view, const Matrix4& projection) { _world.SetCamera(view, projection); }

void Renderer::SetLight(const Vector3& direction, float ambient) { _world.SetLight(direction, ambient); }

void Renderer::SubmitMesh(const Mesh& mesh, const Matrix4& model, const Color& color) {
    _world.SubmitMesh(mesh, model, color);
}

void Renderer::SubmitBillboard(const Vector3& worldCenter, const Vector2& worldSize, const Color& color,
                               const Texture* texture) {
    _world.SubmitBillboard(worldCenter, worldSize, color, texture);
}

// The common route for triangles drawn by SDL. A failure is logged once per renderer, and the call
// is counted either way.
void Renderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                        int indexCount) {
    ApplyPendingClear();
    if (SDL_RenderGeometry(_renderer.get(), texture, vertices, vertexCount, indices, indexCount) != 0 &&
        !_geometryErrorLogged) {
        RenderLogError(fmt::format("SDL_RenderGeometry failed: {}", SDL_GetError()));
        _geometryErrorLogged = true;
    }
    ++_stats.drawCalls;
}

void Renderer::FlushWorld() {
    // A second world pass in a frame: the first one's left-out pixels come first, from its own
    // batches.
    RevealAll();
    // The viewport has to be known before Build, which turns the submitted objects into batches in
    // screen pixels.
    _world.SetViewport({static_cast<float>(Width()), static_cast<float>(Height())});
    _world.Build();
    _stats.submittedTriangles += _world.SubmittedTriangles();
    _stats.triangles += _world.DrawnTriangles();
    _worldClip = {0, 0, Width(), Height()};
    // World drawing stays within the innermost pushed clip. If that lies wholly off the screen,
    // the clip becomes empty and nothing is drawn.
    if (!_clips.empty() && SDL_IntersectRect(&_clips.back(), &_worldClip, &_worldClip) == SDL_FALSE) {
        _worldClip = {0, 0, 0, 0};
    }
    SDL_Rect hole{0, 0, 0, 0};
    // Our own filler knows how to leave a hole, while SDL does not. So the hole is used only if
    // there is a panel to expect, it overlaps the visible area, and no SDL drawing reaches into
    // it.
    const bool leaveHole = _directFill && Area(_expectedCover) > 0 &&
                           SDL_IntersectRect(&_expectedCover, &_worldClip, &hole) == SDL_TRUE && !SdlDrawsInto(hole);
    // The hole is recorded only when a fill really left it open. If SDL had to do the fills after
    // all, the pixels are there and nothing is owed.
    if (DrawWorldBatches(leaveHole ? &hole : nullptr, nullptr)) {
        _worldLeftOut.Set(hole);
        _stats.worldLeftOut += Area(hole);
    }
}

namespace {

// Whether any of `vertices` lies within (or around) `rect`.
bool Reaches(std::span<const SDL_Vertex> vertices, const SDL_Rect& rect) {
    if (vertices.empty()) {
        return false;
    }
    // The vertices' bounding box is tested, not each triangle, so this can say yes for triangles
    // that merely pass near. That costs a skipped shortcut but does not lose any pixels.
    float x0 = vertices[0].position.x;
    float y0 = vertices[0].position.y;
    float x1 = x0;
    float y1 = y0;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    const SDL_Rect bounds = OuterPixels({x0, y0, x1 - x0, y1 - y0});
    return SDL_HasIntersection(&bounds, &rect) == SDL_TRUE;
}

}  // namespace

// Walks the built batches and tells whether SDL would draw any part of `rect`. SDL's result can
// change with the clip, so pixels it draws could not be reproduced when the rectangle is revealed
// later. Unclear cases count as yes.
bool Renderer::SdlDrawsInto(const SDL_Rect& rect) const {
    const auto vertices = _world.Vertices();
    for (const WorldPass::Batch& batch : _world.Batches()) {
        // Plain fills go through SDL, and a single such batch rules out the hole without a look at
        // its rectangles.
        if (batch.kind == WorldPass::Batch::Kind::Fills) {
            return true;
        }
        const auto batchVertices = vertices.subspan(static_cast<std::size_t>(batch.firstVertex),
                                                    static_cast<std::size_t>(batch.vertexCount));
        // Opaque untextured triangles belong to FillDirect, which honours the hole, so they are no
        // obstacle.
        if (batch.kind == WorldPass::Batch::Kind::Triangles && batch.texture == nullptr &&
            batch.blend == SDL_BLENDMODE_NONE) {
            continue;
        }
        const std::optional<TexturedTriangleBlitter::Source> source =
            batch.kind == WorldPass::Batch::Kind::Triangles && batch.texture != nullptr ? DirectSource(*batch.texture)
                                                                                        : std::nullopt;
        // Without a direct source the batch goes to SDL as a whole, so its bounds decide.
        if (!source) {
            if (Reaches(batchVertices, rect)) {
                return true;
            }
            continue;
        }
        // Our own triangles do not depend on the clip; what the blitter would hand to SDL is
        // found by letting it draw nowhere.
        struct Found {
            const Renderer* self;
            const Texture* texture;
            const SDL_Rect* rect;
            bool reaches;
        } found{this, batch.texture, &rect, false};
        const auto look = [](void* context, const SDL_Vertex* v, int count, const int* indices, int indexCount) {
            auto* f = static_cast<Found*>(context);
            if (f->self->PlanQuadCopy(*f->texture, v, indices, indexCount)) {
                return;  // copied without SDL
            }
            f->reaches = f->reaches || Reaches({v, static_cast<std::size_t>(count)}, *f->rect);
        };
        if (!TexturedTriangleBlitter::Draw(_surface, SDL_Rect{0, 0, 0, 0}, *source, batchVertices, look, &found)) {
            found.reaches = Reaches(batchVertices, rect);  // all of it goes to SDL
        }
        if (found.reaches) {
            return true;
        }
    }
    return false;
}

// Draws the current batches in order and returns whether `hole` was left open by some fill.
// FlushWorld passes a hole or nothing, and DrawWorldIn passes `only` to repeat the pass inside one
// rectangle. The batches are only read, so the pass can be repeated until the next Build or Clear.
bool Renderer::DrawWorldBatches(const SDL_Rect* hole, const SDL_Rect* only) {
    // SDL's own drawing keeps to `only` through its clip.
    const auto clipSdl = [&] {
        if (only != nullptr) {
            SDL_RenderSetClipRect(_renderer.get(), only);
        } else {
            ApplyClip();
        }
    };
    clipSdl();
    bool holeLeft = false;
    const auto vertices = _world.Vertices();
    const auto rects = _world.Rects();
    for (const WorldPass::Batch& batch : _world.Batches()) {
        switch (batch.kind) {
            case WorldPass::Batch::Kind::Fills:
                ApplyPendingClear();
                SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(_renderer.get(), batch.color.r, batch.color.g, batch.color.b, batch.color.a);
                SDL_RenderFillRects(_renderer.get(), rects.data() + batch.firstRect, batch.rectCount);
                ++_stats.drawCalls;
                break;
            case WorldPass::Batch::Kind::ClippedTriangle: {
                SDL_Rect clip = batch.clip;
                // The triangle brings its own clip, which is narrowed to `only` or to the pushed
                // clip. Setting it unchanged would let the triangle draw outside the area allowed.
                const SDL_Rect* outer = only != nullptr ? only : (_clips.empty() ? nullptr : &_clips.back());
                if (outer != nullptr && SDL_IntersectRect(&batch.clip, outer, &clip) == SDL_FALSE) {
                    break;
                }
                SDL_RenderSetClipRect(_renderer.get(), &clip);
                SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
                Geometry(nullptr, vertices.data() + batch.firstVertex, batch.vertexCount, nullptr, 0);
                // SDL holds a single clip rectangle, and the triangle's has replaced the outer
                // one, so that is put back for the batches after it.
                clipSdl();
                break;
            }
            case WorldPass::Batch::Kind::Triangles: {
                SDL_Texture* texture = batch.texture != nullptr ? batch.texture->Native() : nullptr;
                if (_directFill && batch.texture == nullptr && batch.blend == SDL_BLENDMODE_NONE &&
                    FillDirect(vertices.subspan(static_cast<std::size_t>(batch.firstVertex),
                                                static_cast<std::size_t>(batch.vertexCount)),
                               only != nullptr ? *only : _worldClip, hole)) {
                    holeLeft = holeLeft || hole != nullptr;
                    break;
                }
                if (_directTextured && batch.texture != nullptr &&
                    BlitDirect(*batch.texture,
                               vertices.subspan(static_cast<std::size_t>(batch.firstVertex),
                                                static_cast<std::size_t>(batch.vertexCount)),
                               only != nullptr ? *only : _worldClip)) {
                    break;
                }
                // SDL takes the blend mode for untextured triangles from the renderer, and for
                // textured ones from the texture itself.
                if (texture == nullptr) {
                    SDL_SetRenderDrawBlendMode(_renderer.get(), batch.blend);
                }
                Geometry(texture, vertices.data() + batch.firstVertex, batch.vertexCount, nullptr, 0);
                break;
            }
        }
    }
    // The clip was narrowed to `only`; later drawing expects the pushed one.
    if (only != nullptr) {
        ApplyClip();
    }
    return holeLeft;
}

// Draws the world pixels that are still missing inside `bounds`. The 2D calls run this before they
// draw, so whatever they blend over or leave uncovered is there.
void Renderer::Reveal(const SDL_Rect& bounds) {
    if (_worldLeftOut.Empty()) {
        return;
    }
    _revealing.clear();
    // Take removes the pieces from the region as it returns them, and they are disjoint. So every
    // missing pixel is drawn once, and a later call over the same area finds nothing to do.
    _worldLeftOut.Take(bounds, _revealing);
    for (const SDL_Rect& part : _revealing) {
        DrawWorldIn(part);
    }
}

// Float rectangles are widened to whole pixels with one to spare, since a pixel revealed without
// need costs little and a missed one would show.
void Renderer::Reveal(const SDL_FRect& bounds) {
    if (!_worldLeftOut.Empty()) {
        Reveal(OuterPixels(bounds));
    }
}

void Renderer::RevealAll() {
    if (_worldLeftOut.Empty()) {
        return;
    }
    // Copied first, because clearing the region empties the list that Rects refers to.
    _revealing = _worldLeftOut.Rects();
    _worldLeftOut.Clear();
    for (const SDL_Rect& part : _revealing) {
        DrawWorldIn(part);
    }
}

// Repeats the whole world pass inside one rectangle, so the cost grows with the number of pieces.
// It needs the batches of the pass that left the pixels out, which is why FlushWorld reveals
// everything before it builds new ones.
void Renderer::DrawWorldIn(const SDL_Rect& part) {
    _stats.worldDrawnLate += Area(part);
    // The frame's clear first: textured batches blended over these pixels before.
    SDL_RenderSetClipRect(_renderer.get(), &part);
    SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer.get(), _frameClear.r, _frameClear.g, _frameClear.b, _frameClear.a);
    SDL_RenderFillRect(_renderer.get(), &part);
    // No hole is passed, so this time the fills cover the part completely.
    DrawWorldBatches(nullptr, &part);
}

// Notes that an opaque panel is about to paint `middle`, so the world need not be drawn there. It
// is cut to the screen and the pushed clip first: pixels outside the clip will not be painted by
// the panel and stay owed.
void Renderer::CoverWorld(const SDL_Rect& middle) {
    SDL_Rect covered{0, 0, Width(), Height()};
    if (SDL_IntersectRect(&middle, &covered, &covered) == SDL_FALSE ||
        (!_clips.empty() && SDL_IntersectRect(&covered, &_clips.back(), &covered) == SDL_FALSE)) {
        return;
    }
    _worldLeftOut.Subtract(covered);
    // The largest single rectangle is kept, not a union of several, and EndFrame turns it into the
    // next frame's expected hole.
    if (Area(covered) > Area(_largestCover)) {
        _largestCover = covered;
    }
}

void Renderer::DrawRect(const SDL_FRect& rect, const Color& color) {
    // Written as a negation so that a NaN size is rejected along with zero and negative ones.
    if (!(rect.w > 0.0f && rect.h > 0.0f) || color.a <= 0.0f) {
        return;
    }
    ApplyPendingClear();
    Reveal(rect);
    const SDL_Color c = ToSdlColor(color);
    // Decided on the 8-bit alpha, so a colour that rounds to 255 skips the slower blending.
    SDL_SetRenderDrawBlendMode(_renderer.get(), c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer.get(), c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(_renderer.get(), &rect);
    ++_stats.drawCalls;
}

// Source and destination have the same size, so SDL copies without stretching.
void Renderer::Copy(const Texture& texture, int sx, int sy, int w, int h, float dx, float dy) {
    const SDL_Rect src{sx, sy, w, h};
    const SDL_FRect dst{dx, dy, static_cast<float>(w), static_cast<float>(h)};
    ApplyPendingClear();
    Reveal(dst);
    SDL_RenderCopyF(_renderer.get(), texture.Native(), &src, &dst);
    ++_stats.drawCalls;
}

// Runs `blend` on the locked surface with the clip it has to respect, and counts the call in the
// statistics field `counter` points to. Nothing is drawn or counted if the clip misses the surface
// or the lock fails.
template <typename Blend>
void Renderer::BlendDirect(Blend blend, int RenderStats::*counter) {
    ApplyPendingClear();
    // SDL may still hold queued drawing for this surface, which lies under the panel.
    SDL_RenderFlush(_renderer.get());
    SDL_Surface* surface = _surface;
    // Starts from the whole surface, because direct writes have no protection against running past
    // its edges other than this rectangle.
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (!_clips.empty() && SDL_IntersectRect(&_clips.back(), &clip, &clip) == SDL_FALSE) {
        return;
    }
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) {
        return;
    }
    blend(surface, clip);
    if (lock) {
        SDL_UnlockSurface(surface);
    }
    ++_stats.drawCalls;
    ++(_stats.*counter);
}

// Draws a panel too small for its corners at full size, where they have to shrink. The shrunken
// nine-slice is composed once and cached as one image, which is blended directly, copied by SDL,
// or, failing both, drawn as triangles.
void Renderer::ShrunkNineSlice(const Texture& texture, const SDL_FRect& dst, const AlphaBlitter::Cover* cover) {
    // The piece already carries its colour in its pixels, so any modulation left from an earlier
    // draw is neutralised; it would tint a second time.
    SDL_SetTextureColorMod(texture.Native(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.Native(), 255);
    const NineSlice slice = BuildNineSlice(
        dst, {static_cast<float>(texture.Width()), static_cast<float>(texture.Height())}, texture.Slice(), {255, 255, 255, 255});
    ApplyPendingClear();
    const SliceCompositeCache::Composite composite = _composites.Get(texture, slice);
    Reveal(dst);
    if (composite.pixels.pixels != nullptr && _directBlend) {
        const SDL_Rect& at = composite.at;
        BlendDirect([&](SDL_Surface* surface, const SDL_Rect& clip) {
            AlphaBlitter::Blit(composite.pixels, 0, 0, at.w, at.h, surface, at.x, at.y, clip, cover);
        });
        return;
    }
    if (composite.texture != nullptr) {
        ApplyClip();
        SDL_RenderCopy(_renderer.get(), composite.texture->Native(), nullptr, &composite.at);
        ++_stats.drawCalls;
        return;
    }
    Geometry(texture.Native(), slice.vertices.data(), static_cast<int>(slice.vertices.size()), slice.indices.data(),
             static_cast<int>(slice.indices.size()));
}

// Draws a panel from unscaled copies: four corners, then the edge strips repeated along each side,
// then the centre as `centre` says. It suits SDL's software renderer, which is slow at stretching.
// The box has to hold two whole corners each way.
void Renderer::RepeatedNineSlice(const Texture& texture, const SDL_Rect& box, Centre centre, const Color& fill,
                                 const PanelTextureCache::Band& band) {
    const int k = static_cast<int>(texture.Slice().left);
    const int size = texture.Width();
    // Panel has checked that the piece is wider than two corners, so this is at least 1 and the
    // loops below move forward.
    const int strip = size - 2 * k;
    const int x0 = box.x;
    const int y0 = box.y;
    const int x1 = box.x + box.w;
    const int y1 = box.y + box.h;
    SDL_SetTextureColorMod(texture.Native(), 255, 255, 255);
    SDL_SetTextureAlphaMod(texture.Native(), 255);
    const auto fx = [](int v) { return static_cast<float>(v); };
    Copy(texture, 0, 0, k, k, fx(x0), fx(y0));
    Copy(texture, size - k, 0, k, k, fx(x1 - k), fx(y0));
    Copy(texture, 0, size - k, k, k, fx(x0), fx(y1 - k));
    Copy(texture, size - k, size - k, k, k, fx(x1 - k), fx(y1 - k));
    // Only the strips' mixed rows go through the blender; their solid inner rows are filled.
    const int from = std::clamp(band.from, 0, k);
    // The clamps keep 0 <= from <= to <= solid <= k whatever the band says. With k = 10 and a band
    // of 2, 5, 5, rows 2 to 5 of an edge are copied and rows 5 to 10 filled.
    const int to = std::clamp(band.to, from, k);
    const int solid = std::clamp(band.solidFrom, to, k);
    const int depth = to - from;
    // The last copy is cut to fit. For a box 100 wide with k = 10 and a strip of 64, the copies
    // are 64 and 16 pixels wide and end exactly at the right corner.
    for (int x = x0 + k; x < x1 - k && depth > 0; x += strip) {
        const int w = std::min(strip, x1 - k - x);
        Copy(texture, k, from, w, depth, fx(x), fx(y0 + from));
        Copy(texture, k, size - to, w, depth, fx(x), fx(y1 - to));
    }
    for (int y = y0 + k; y < y1 - k && depth > 0; y += strip) {
        const int h = std::min(strip, y1 - k - y);
        Copy(texture, from, k, depth, h, fx(x0 + from), fx(y));
        Copy(texture, size - to, k, depth, h, fx(x1 - to), fx(y));
    }
    // The four solid bands lie between the corners and touch the centre without overlapping it,
    // which matters for translucent colours, since a pixel blended twice would be darker. A side
    // with no room gives an empty rectangle, which DrawRect ignores.
    if (solid < k) {
        const float thick = fx(k - solid);
        const float across = fx(x1 - x0 - 2 * k);
        const float down = fx(y1 - y0 - 2 * k);
        DrawRect({fx(x0 + k), fx(y0 + solid), across, thick}, fill);
        DrawRect({fx(x0 + k), fx(y1 - k), across, thick}, fill);
        DrawRect({fx(x0 + solid), fx(y0 + k), thick, down}, fill);
        DrawRect({fx(x1 - k), fx(y0 + k), thick, down}, fill);
    }
    // An opaque centre is one rectangle fill. Other centres that show are repeated from the
    // piece's middle, so they match the strips around them. With Skip, neither branch runs.
    if (centre == Centre::Fill) {
        DrawRect({fx(x0 + k), fx(y0 + k), fx(x1 - x0 - 2 * k), fx(y1 - y0 - 2 * k)}, fill);
    } else if (centre == Centre::Repeat) {
        for (int y = y0 + k; y < y1 - k; y += strip) {
            for (int x = x0 + k; x < x1 - k; x += strip) {
                Copy(texture, k, k, std::min(strip, x1 - k - x), std::min(strip, y1 - k - y), fx(x), fx(y));
            }
        }
    }
}

// Finds the pixels an opaque rounded fill is certain to paint completely, as two crossing
// rectangles. World and shadow are left out there on the strength of this answer, so its rounding
// and conditions have to stay in step with Panel's: a pixel promised here but not painted would
// show as a gap.
std::optional<AlphaBlitter::Cover> Renderer::SolidMiddle(const SDL_FRect& rect, float radius, const Color& fill) {
    const SDL_Color tint = ToSdlColor(fill);
    const int r = static_cast<int>(std::lround(radius));
    // Translucent fills hide nothing, and a radius that rounds to 0 is drawn by Panel as a plain
    // rectangle instead of by the blitter these pixels are worked out for.
    if (!_shortcuts || !_directBlend || tint.a != 255 || r == 0 || !(rect.w > 0.0f && rect.h > 0.0f) ||
        !WithinDirectReach(rect)) {
        return std::nullopt;
    }
    const PanelTextureCache::Piece piece = _panels.Get(PanelTextureCache::Kind::Fill, r, 1, &tint, false);
    const SDL_Rect box = PixelBox(rect, piece.margin);
    const int k = piece.corner;
    // Without pixels or with corners that must shrink, Panel takes a different route, for which
    // these rectangles would not hold.
    if (piece.pixels.pixels == nullptr || piece.side <= 2 * k || box.w < 2 * k || box.h < 2 * k) {
        return std::nullopt;
    }
    // Past the strips' solid rows and in the centre, Panel puts down the fill itself.
    const int solid = std::clamp(piece.band.solidFrom, 0, k);
    // For a box of 100x60 at the origin with k = 10 and solid = 2, the rectangles are {2, 10, 96,
    // 40} and {10, 2, 80, 56}. The corner squares belong to neither, as their pixels are partly
    // transparent.
    return AlphaBlitter::Cover{{box.x + solid, box.y + k, box.w - 2 * solid, box.h - 2 * k},
                               {box.x + k, box.y + solid, box.w - 2 * k, box.h - 2 * solid}};
}

// Draws one layer of a panel, be it fill, ring or shadow, by the fastest route that fits: direct
// blending, then repeated or shrunken pieces through SDL, or one tinted nine-slice when the
// shortcuts are off. `cover` marks pixels a later opaque fill will hide.
void Renderer::Panel(PanelTextureCache::Kind kind, const SDL_FRect& rect, float radius, float size, const Color& color,
                     bool centreHidden, const AlphaBlitter::Cover* cover) {
    if (color.a <= 0.0f || !(rect.w > 0.0f && rect.h > 0.0f)) {
        return;
    }
    const int r = static_cast<int>(std::lround(radius));
    // The fill passes size 0, which becomes 1 here, the same value SolidMiddle uses, so both ask
    // the cache for the same piece.
    const int s = std::max(1, static_cast<int>(std::lround(size)));
    if (kind == PanelTextureCache::Kind::Fill && r == 0) {
        DrawRect(rect, color);
        return;
    }
    const SDL_Color tint = ToSdlColor(color);
    // SDL's software renderer stretches and tints slowly, so it gets pieces in their colour,
    // drawn by repeating the straight strips rather than stretching them.
    PanelTextureCache::Piece piece = _panels.Get(kind, r, s, _shortcuts ? &tint : nullptr, !_directBlend);
    // The shape's edge lies `margin` inside the piece, so the piece is drawn that much larger: a
    // rectangle 100 wide with margin 6 needs 112 pixels.
    const SDL_FRect dst{rect.x - piece.margin, rect.y - piece.margin, rect.w + 2.0f * piece.margin,
                        rect.h + 2.0f * piece.margin};
    const int k = piece.corner;
    const SDL_Rect box = PixelBox(rect, piece.margin);
    Reveal(dst);
    // Corners can be drawn at full size only if two fit each way: with k = 16 a box 30 pixels high
    // is too small, as it would need 32.
    const bool wholeCorners = piece.side > 2 * k && box.w >= 2 * k && box.h >= 2 * k;
    // A ring has an empty middle and a hidden centre is painted over later, so both are skipped.
    // An opaque fill needs just a rectangle, and the rest repeats the piece's own centre.
    Centre centre = Centre::Repeat;
    if (kind == PanelTextureCache::Kind::Ring || centreHidden) {
        centre = Centre::Skip;
    } else if (kind == PanelTextureCache::Kind::Fill && tint.a == 255) {
        centre = Centre::Fill;
    }
    if (_shortcuts && wholeCorners && piece.pixels.pixels != nullptr && _directBlend && WithinDirectReach(rect)) {
        BlendDirect([&](SDL_Surface* surface, const SDL_Rect& clip) {
            AlphaBlitter::BlitNineSlice(piece.pixels, piece.corner, box, centre == Centre::Skip, surface, clip, cover);
        });
        return;
    }
    // While direct blending is on, the first request did not insist on a texture. This route needs
    // one, so it is asked for again.
    if (piece.texture == nullptr) {
        piece = _panels.Get(kind, r, s, _shortcuts ? &tint : nullptr, true);
    }
    if (piece.texture == nullptr || piece.texture->Native() == nullptr) {
        // If no texture could be made, the fill still appears with square corners so that the
        // panel's content stays readable. A missing ring or shadow is simply not drawn.
        if (kind == PanelTextureCache::Kind::Fill) {
            DrawRect(rect, color);
        }
        return;
    }
    const Texture& texture = *piece.texture;
    // Here the piece was requested without a colour, so the tint goes into the vertices and one
    // texture serves panels of every colour.
    if (!_shortcuts) {
        const NineSlice slice = BuildNineSlice(
            dst, {static_cast<float>(texture.Width()), static_cast<float>(texture.Height())}, texture.Slice(), tint);
        Geometry(texture.Native(), slice.vertices.data(), static_cast<int>(slice.vertices.size()), slice.indices.data(),
                 static_cast<int>(slice.indices.size()));
        return;
    }
    if (!wholeCorners) {
        ShrunkNineSlice(texture, dst, cover);
        return;
    }
    RepeatedNineSlice(texture, box, centre, color, piece.band);
}

// Paints shadow, fill and border in this order, each as one Panel layer over the last. Radius and
// border width are limited to half the shorter side, and a border or shadow under half a pixel is
// left out.
void Renderer::DrawRoundedPanel(const SDL_FRect& rect, float radius, const Color& fill, const Color& border,
                                float borderWidth, float shadow) {
    if (!(rect.w > 0.0f && rect.h > 0.0f)) {
        return;
    }
    const float halfSide = std::min(rect.w, rect.h) * 0.5f;
    const float r = std::clamp(radius, 0.0f, halfSide);
    const float bw = std::clamp(borderWidth, 0.0f, halfSide);
    const bool bordered = bw >= 0.5f && border.a > 0.0f;
    // The fill reaches under the middle of the border, so no background shows through between
    // the two antialiased edges.
    const float inset = bordered ? bw * 0.5f : 0.0f;
    // A rectangle of 100x50 with radius 12 and a border of 4 gets an inset of 2, so the fill is
    // 96x46 with radius 10.
    const SDL_FRect inner{rect.x + inset, rect.y + inset, rect.w - 2.0f * inset, rect.h - 2.0f * inset};
    const float innerRadius = std::max(r - inset, 0.0f);
    // What an opaque fill puts down itself: the shadow and the world need not be drawn there.
    const bool opaque = fill.a >= 1.0f;
    // The lookup pays off if there is a shadow to trim or the panel is large enough to serve as
    // the next frame's cover. The product is taken in double so that huge sizes keep their
    // precision.
    const bool large = static_cast<double>(inner.w) * inner.h >= static_cast<double>(kMinCoverPixels);
    const std::optional<AlphaBlitter::Cover> cover =
        opaque && (shadow >= 0.5f || large) ? SolidMiddle(inner, innerRadius, fill) : std::nullopt;
    // This must happen before the first Panel call: each layer reveals the world pixels still owed
    // beneath it, and would draw the very ones the fill is about to hide.
    if (cover) {
        CoverWorld(cover->across);
        CoverWorld(cover->down);
    }
    if (shadow >= 0.5f) {
        // Only the position drops, by 3 pixels for a shadow of 10; the shape keeps the panel's
        // size.
        const SDL_FRect dropped{rect.x, rect.y + shadow * kShadowDrop, rect.w, rect.h};
        // Under an opaque fill the shadow's middle never shows, nor any of it the fill covers.
        Panel(PanelTextureCache::Kind::Shadow, dropped, r, shadow, Color(0.0f, 0.0f, 0.0f, kShadowAlpha * fill.a),
              opaque, cover ? &*cover : nullptr);
    }
    Panel(PanelTextureCache::Kind::Fill, inner, innerRadius, 0.0f, fill, false);
    // The ring is drawn last, on the full rectangle, so it hides the edge of the fill beneath it.
    if (bordered) {
        Panel(PanelTextureCache::Kind::Ring, rect, r, bw, border, true);
    }
}

// Draws a texture tinted, cut from the right by `fillAmount` and, if asked, fitted into `dst`
// without distortion. A direct copy is tried first and a textured quad is the fallback.
void Renderer::DrawImage(const Texture& texture, const SDL_FRect& dst, const Color& tint, float fillAmount,
                         bool preserveAspect) {
    SDL_FRect d = dst;
    // A 200x100 texture in a 100x100 box gets scale 0.5, so it is drawn 100x50 and starts 25
    // pixels below the top.
    if (preserveAspect && texture.Width() > 0 && texture.Height() > 0 && d.w > 0.0f && d.h > 0.0f) {
        const float scale = std::min(d.w / static_cast<float>(texture.Width()), d.h / static_cast<float>(texture.Height()));
        const float w = static_cast<float>(texture.Width()) * scale;
        const float h = static_cast<float>(texture.Height()) * scale;
        d = {d.x + (d.w - w) * 0.5f, d.y + (d.h - h) * 0.5f, w, h};
    }
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || !(d.w > 0.0f && d.h > 0.0f)) {
        return;
    }
    // Cut after the fitting, so the fill removes part of the picture and does not change its
    // scale.
    d.w *= fill;
    if (texture.Native() == nullptr) {
        DrawRect(d, kPlaceholderColor);
        return;
    }
    Reveal(d);
    const SDL_Color c = ToSdlColor(tint);
    if (_directBlend && DrawImageDirect(texture, d, fill, c)) {
        return;
    }
    // The right texture coordinate is `fill`, matching the narrowed width. With 1 the whole
    // picture would be squeezed into it.
    const SDL_Vertex vertices[4] = {
        {{d.x, d.y}, c, {0.0f, 0.0f}},
        {{d.x + d.w, d.y}, c, {fill, 0.0f}},
        {{d.x + d.w, d.y + d.h}, c, {fill, 1.0f}},
        {{d.x, d.y + d.h}, c, {0.0f, 1.0f}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Geometry(texture.Native(), vertices, 4, kIndices, 6);
}

// Makes the copy without SDL if PlanCopy finds one it can reproduce exactly. False means nothing
// was drawn and the caller has to draw the quad.
bool Renderer::DrawImageDirect(const Texture& texture, const SDL_FRect& d, float fill, SDL_Color tint) {
    // The copy SDL's software renderer makes of the quad: texture columns truncated from the
    // texture coordinates.
    const int srcWidth = static_cast<int>(fill * static_cast<float>(texture.Width()));
    // The sizes are derived from the corners because the vertices hold corners, and in floats (x +
    // w) - x can differ slightly from w. Once truncated, that could be a whole pixel.
    const SDL_FRect quad{d.x, d.y, (d.x + d.w) - d.x, (d.y + d.h) - d.y};
    SDL_Rect clip{0, 0, _surface->w, _surface->h};
    if (!_clips.empty() && SDL_IntersectRect(&_clips.back(), &clip, &clip) == SDL_FALSE) {
        return false;
    }
    const std::optional<SDL_Rect> at = PlanCopy(texture, srcWidth, texture.Height(), quad, tint, clip);
    return at && BlendCopy(texture, srcWidth, texture.Height(), *at, tint, clip, false);
}

// Returns the whole-pixel rectangle SDL's software copy would fill, if the stretch cache can
// reproduce it, and nothing if SDL has to draw. It draws nothing itself, so SdlDrawsInto can use
// it to look ahead.
std::optional<SDL_Rect> Renderer::PlanCopy(const Texture& texture, int srcWidth, int srcHeight, const SDL_FRect& quad,
                                           SDL_Color tint, const SDL_Rect& sdlClip) const {
    if (texture.IsPlaceholder() || !WithinDirectReach(quad) || !StretchedImageCache::CanDraw(_surface)) {
        return std::nullopt;
    }
    SDL_Surface* surface = _surface;
    const SDL_FRect viewport{0.0f, 0.0f, static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (srcWidth <= 0 || srcHeight <= 0 || !(quad.w > 0.0f && quad.h > 0.0f) ||
        SDL_HasIntersectionF(&quad, &viewport) == SDL_FALSE) {
        return std::nullopt;
    }
    // The corners' rectangle truncated to whole pixels one number at a time.
    const SDL_Rect at{static_cast<int>(quad.x), static_cast<int>(quad.y), static_cast<int>(quad.w),
                      static_cast<int>(quad.h)};
    // A quad thinner than a pixel truncates to 0: a width of 0.8 leaves nothing to copy.
    if (at.w <= 0 || at.h <= 0) {
        return std::nullopt;
    }
    const bool scaled = at.w != srcWidth || at.h != srcHeight;
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    // An untinted 1:1 copy blends with arithmetic that depends on whether SDL has ever stretched
    // the texture; a stretch that lies inside the surface but is cut by the clip is stretched
    // by SDL from a cut source rectangle. Both stay with SDL.
    if (!scaled && !tinted) {
        return std::nullopt;
    }
    const bool inside = at.x >= 0 && at.y >= 0 && at.x + at.w <= surface->w && at.y + at.h <= surface->h;
    SDL_Rect within{};
    // A stretch that crosses the surface's edge passes this test whatever the clip; only one
    // wholly inside must also be wholly within the clip.
    if (scaled && inside &&
        (SDL_IntersectRect(&at, &sdlClip, &within) == SDL_FALSE || !SDL_RectEquals(&within, &at))) {
        return std::nullopt;
    }
    return at;
}

// Stretches and tints the picture and blends it at `at`, writing only inside `mask`. A one-off
// copy is made in the shared _copyScratch and is good until the next one, while others come from
// the cache. False means nothing was written.
bool Renderer::BlendCopy(const Texture& texture, int srcWidth, int srcHeight, const SDL_Rect& at, SDL_Color tint,
                         const SDL_Rect& mask, bool oneOff) {
    // Particles change size every frame: they would only churn the cache.
    const StretchedImageCache::Image image =
        oneOff ? StretchedImageCache::Stretch(texture, srcWidth, srcHeight, at.w, at.h, tint, _copyScratch)
               : _images.Get(texture, srcWidth, srcHeight, at.w, at.h, tint);
    if (image.pixels == nullptr) {
        return false;
    }
    SDL_Surface* surface = _surface;
    ApplyPendingClear();
    // SDL may still hold queued drawing for this surface, which lies under the image.
    SDL_RenderFlush(_renderer.get());
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) {
        return false;
    }
    StretchedImageCache::Draw(image, surface, at.x, at.y, mask);
    if (lock) {
        SDL_UnlockSurface(surface);
    }
    // Later geometry of this texture reads the modulation SDL's copy would have left on it.
    SDL_SetTextureAlphaMod(texture.Native(), tint.a);
    SDL_SetTextureColorMod(texture.Native(), tint.r, tint.g, tint.b);
    ++_stats.drawCalls;
    ++_stats.directImages;
    return true;
}

// Recognises two triangles that form an upright copy of a texture's full height, and returns that
// copy's plan. BlitDirect uses it to draw and SdlDrawsInto to predict, so both reach the same
// verdict.
std::optional<Renderer::QuadCopy> Renderer::PlanQuadCopy(const Texture& texture, const SDL_Vertex* v, const int* indices,
                                                          int indexCount) const {
    if (indexCount != 6) {
        return std::nullopt;
    }
    // The rectangle's top-left and bottom-right corners, whose texture coordinates make SDL's
    // source rectangle (SDL_RenderGeometry turns such a pair into a copy).
    const SDL_Vertex* a = &v[indices[0]];
    const SDL_Vertex* b = a;
    for (int i = 1; i < 6; ++i) {
        // After the loop `a` is the corner with the smallest x and y and `b` the one with the
        // largest, in whatever order the indices come.
        const SDL_Vertex& c = v[indices[i]];
        if (c.position.x <= a->position.x && c.position.y <= a->position.y) a = &c;
        if (c.position.x >= b->position.x && c.position.y >= b->position.y) b = &c;
    }
    const float w = static_cast<float>(texture.Width());
    const float h = static_cast<float>(texture.Height());
    const int sx = static_cast<int>(a->tex_coord.x * w);
    const int sy = static_cast<int>(a->tex_coord.y * h);
    // For a texture of 64x64 with the right edge at 0.5, sw is 32: the left half, which is allowed
    // because it starts at column 0.
    const int sw = static_cast<int>(b->tex_coord.x * w - static_cast<float>(sx));
    const int sh = static_cast<int>(b->tex_coord.y * h - static_cast<float>(sy));
    // Only the whole texture (or its left part), upright: what the stretch cache makes.
    if (sx != 0 || sy != 0 || sw <= 0 || sh != texture.Height()) {
        return std::nullopt;
    }
    const SDL_FRect quad{a->position.x, a->position.y, b->position.x - a->position.x, b->position.y - a->position.y};
    // The whole world clip is used here, not the part being redrawn, so that a revealed piece is
    // decided the same way as in the first pass and its pixels match their neighbours.
    const std::optional<SDL_Rect> at = PlanCopy(texture, sw, sh, quad, a->color, _worldClip);
    if (!at) {
        return std::nullopt;
    }
    const void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = 0;
    // A trial lock: the copy needs readable pixels, and a plan that cannot be carried out would
    // mislead SdlDrawsInto. It is released at once because only success matters here.
    if (!texture.LockPixels(&pixels, &pitch, &format)) {
        return std::nullopt;
    }
    texture.UnlockPixels();
    // The colour of corner `a` stands for the whole quad.
    return QuadCopy{*at, sw, sh, a->color};
}

// Draws the nine-slice in a single geometry call, with corners scaled by `cornerScale` and the
// tint in the vertices. A texture that failed to load shows as a placeholder rectangle.
void Renderer::DrawNineSlice(const Texture& texture, const SDL_FRect& dst, const Color& tint, float cornerScale) {
    if (!(dst.w > 0.0f && dst.h > 0.0f)) {
        return;
    }
    if (texture.Native() == nullptr) {
        DrawRect(dst, kPlaceholderColor);
        return;
    }
    Reveal(dst);
    const NineSlice slice =
        BuildNineSlice(dst, {static_cast<float>(texture.Width()), static_cast<float>(texture.Height())},
                       texture.Slice(), ToSdlColor(tint), cornerScale);
    Geometry(texture.Native(), slice.vertices.data(), static_cast<int>(slice.vertices.size()), slice.indices.data(),
             static_cast<int>(slice.indices.size()));
}

// Places the rendered text in the box and draws its shadow and then the text itself, from kept
// pixels if possible and otherwise from a cached texture.
void Renderer::DrawText(const TextStyle& style, std::string_view utf8, const SDL_FRect& box, Alignment alignment) {
    if (utf8.empty()) {
        return;
    }
    TTF_Font* font = _fonts.Get(style.font, style.size);
    if (font == nullptr) {
        // The placeholder gets the estimated size of the text and its alignment, so it stands
        // about where the text would.
        DrawRect(AlignInBox(TextSize(style, utf8, box.w), box, alignment), kPlaceholderColor);
        return;
    }
    // 0 asks for no wrapping. A box narrower than a pixel is therefore raised to 1, or wrapping
    // would be switched off.
    const int wrapWidth = style.wrap ? std::max(1, static_cast<int>(box.w)) : 0;
    const TextCache::LineAlign lineAlign = LineAlignOf(alignment);
    // Size may have to render the text to measure it. The growth of the cache's counter tells
    // whether it did.
    const std::uint64_t rendersBefore = _texts.Renders();
    const SDL_Point size = _texts.Size(font, utf8, wrapWidth, lineAlign);
    _stats.textRenders += static_cast<int>(_texts.Renders() - rendersBefore);
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    SDL_FRect rect = AlignInBox({static_cast<float>(size.x), static_cast<float>(size.y)}, box, alignment);
    // Glyphs are drawn 1:1; whole pixels keep them sharp.
    rect.x = std::round(rect.x);
    rect.y = std::round(rect.y);
    // Used for shadow and text alike, which differ only in place and colour.
    const auto copy = [&](const SDL_FRect& at, const Color& color) {
        const SDL_Color c = ToSdlColor(color);
        if (_directTexts && WithinDirectReach(at)) {
            // The cache may have no pixels to offer, and then the texture route below takes over.
            const AlphaBlitter::Source pixels = _texts.TintedPixels(font, utf8, wrapWidth, lineAlign, c);
            if (pixels.pixels != nullptr) {
                // SDL cuts the position to whole pixels towards zero, and copies unscaled.
                const int x = static_cast<int>(at.x);
                const int y = static_cast<int>(at.y);
                Reveal(at);
                BlendDirect(
                    [&](SDL_Surface* surface, const SDL_Rect& clip) {
                        AlphaBlitter::Blit(pixels, 0, 0, pixels.width, pixels.height, surface, x, y, clip);
                    },
                    &RenderStats::directTexts);
                return;
            }
        }
        // SDL's software blitter is several times slower when it modulates colour, so the
        // shortcut draws a copy whose pixels carry the colour, when the cache has one.
        bool carriesTint = false;
        const Texture* drawn = _shortcuts ? _texts.GetTinted(font, utf8, wrapWidth, lineAlign, c, carriesTint)
                                          : _texts.Get(font, utf8, wrapWidth, lineAlign);
        if (drawn == nullptr) {
            return;
        }
        // When the copy already carries its colour, neutral values are set so that it is not
        // tinted twice. They are set for each draw because the texture is shared and keeps the
        // last ones.
        SDL_SetTextureColorMod(drawn->Native(), carriesTint ? 255 : c.r, carriesTint ? 255 : c.g, carriesTint ? 255 : c.b);
        SDL_SetTextureAlphaMod(drawn->Native(), carriesTint ? 255 : c.a);
        ApplyPendingClear();
        Reveal(at);
        SDL_RenderCopyF(_renderer.get(), drawn->Native(), nullptr, &at);
        ++_stats.drawCalls;
    };
    // Drawn first so that the text lies on top. The offset is rounded because the text sits on
    // whole pixels, and its shadow should be just as sharp.
    if (style.shadowColor.a > 0.0f) {
        copy({rect.x + std::round(style.shadowOffset.x), rect.y + std::round(style.shadowOffset.y), rect.w, rect.h},
             style.shadowColor);
    }
    copy(rect, style.color);
}

// Measures with the same cache and wrapping rule that DrawText uses, so layout and drawing agree
// on the size.
Vector2 Renderer::TextSize(const TextStyle& style, std::string_view utf8, float wrapWidth) {
    TTF_Font* font = _fonts.Get(style.font, style.size);
    if (font == nullptr) {
        // Roughly what the missing font would have taken, so layouts stay usable.
        const auto size = static_cast<float>(std::max(style.size, 1));
        // Five code points at size 20 are estimated as 55 pixels wide and 24 high.
        return {0.55f * size * static_cast<float>(CodePoints(utf8)), 1.2f * size};
    }
    // Empty text has no width but keeps the height of a line, so a layout does not jump when the
    // first letter appears.
    if (utf8.empty()) {
        return {0.0f, static_cast<float>(TTF_FontHeight(font))};
    }
    const int wrap = style.wrap ? std::max(1, static_cast<int>(wrapWidth)) : 0;
    // Measuring renders into the cache: the text is about to be drawn anyway.
    const std::uint64_t rendersBefore = _texts.Renders();
    const SDL_Point size = _texts.Size(font, utf8, wrap, TextCache::LineAlign::Left);
    _stats.textRenders += static_cast<int>(_texts.Renders() - rendersBefore);
    if (size.x <= 0 || size.y <= 0) {
        return {0.0f, static_cast<float>(TTF_FontHeight(font))};
    }
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

// Makes SDL's clip match the top of the stack; null switches clipping off. Code that sets another
// clip for a moment calls this to restore it.
void Renderer::ApplyClip() {
    SDL_RenderSetClipRect(_renderer.get(), _clips.empty() ? nullptr : &_clips.back());
}

// Rounds outwards to whole pixels and narrows the result to the clip beneath it, so the top of the
// stack is the full intersection and other code need only look there. From x 0.5 with width 10 the
// clip covers pixels 0 to 11.
void Renderer::PushClip(const SDL_FRect& rect) {
    const int x0 = static_cast<int>(std::floor(rect.x));
    const int y0 = static_cast<int>(std::floor(rect.y));
    const int x1 = static_cast<int>(std::ceil(rect.x + std::max(rect.w, 0.0f)));
    const int y1 = static_cast<int>(std::ceil(rect.y + std::max(rect.h, 0.0f)));
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    if (!_clips.empty()) {
        SDL_Rect both{};
        if (SDL_IntersectRect(&clip, &_clips.back(), &both) == SDL_FALSE) {
            // A clip without overlap is still pushed, as an empty one, so that each PushClip has
            // its PopClip and the outer clip comes back intact.
            both = {_clips.back().x, _clips.back().y, 0, 0};
        }
        clip = both;
    }
    _clips.push_back(clip);
    ApplyClip();
}

// A pop with nothing pushed is ignored.
void Renderer::PopClip() {
    if (_clips.empty()) {
        return;
    }
    _clips.pop_back();
    ApplyClip();
}

// Returns a copy of the frame as drawn so far, or null after logging the reason. The caller owns
// the surface and frees it with SDL_FreeSurface.
SDL_Surface* Renderer::ReadPixels() {
    // Reading sees only what has been drawn, so the deferred clear and the left-out world pixels
    // come first.
    ApplyPendingClear();
    RevealAll();
    const int w = Width();
    const int h = Height();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        RenderLogError(fmt::format("cannot read the frame back: {}", SDL_GetError()));
        return nullptr;
    }
    if (SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) != 0) {
        RenderLogError(fmt::format("cannot read the frame back: {}", SDL_GetError()));
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// Saves what ReadPixels returns, so it works in the middle of a frame too. False means that
// reading or writing failed, and the reason is in the log.
bool Renderer::SavePNG(const std::filesystem::path& path) {
    SDL_Surface* surface = ReadPixels();
    if (surface == nullptr) {
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved) {
        RenderLogError(fmt::format("cannot write '{}': {}", path.string(), IMG_GetError()));
    }
    // Freed whether or not the file was written.
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace engine
