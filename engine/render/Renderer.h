#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Alignment.h"
#include "engine/render/FlatTriangleFiller.h"
#include "engine/render/FontCache.h"
#include "engine/render/PanelTextureCache.h"
#include "engine/render/RectRegion.h"
#include "engine/render/RenderLibraries.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SliceCompositeCache.h"
#include "engine/render/StretchedImageCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextStyle.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TexturedTriangleBlitter.h"
#include "engine/render/WorldPass.h"

namespace engine {

class Mesh;
class Texture;

// Draws frames with SDL's 2D renderer: a depth-sorted, flat-shaded world pass of meshes and
// billboards, then a screen pass of rectangles, rounded panels, images and text on top.
//
// A frame:
//   BeginFrame(clear);
//   SetCamera(view, projection); SetLight(direction, ambient);
//   SubmitMesh(...) / SubmitBillboard(...) ...;  FlushWorld();   // repeatable, e.g. per camera
//   DrawRoundedPanel(...), DrawImage(...), DrawText(...) ...      // immediate, in call order
//   SavePNG(...) (optional);  EndFrame();
//
// Screen-pass coordinates are output pixels, origin top-left, y down. Nothing here throws:
// failures are logged and drawn as visible placeholders (magenta) instead.
// Owns its SDL renderer and every texture and font it hands out; all of them die with it.
class Renderer {
public:
    // A renderer for `window` (not owned; it must outlive the renderer): the hardware one when
    // `allowHardware` and one is available (with vsync), SDL's software one otherwise. Null on
    // failure, with the reason in `error` when given.
    [[nodiscard]] static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool allowHardware,
                                                                   std::string* error);
    // A software renderer drawing into its own width x height surface, for headless runs and
    // screenshots. Null on failure (bad size, out of memory), with the reason in `error`.
    [[nodiscard]] static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string* error);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels (follows the window).
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
    // True when SDL's software renderer does the drawing.
    [[nodiscard]] bool IsSoftware() const { return _software; }
    // Drawing strategies that only pay off on SDL's software renderer, where colour modulation,
    // stretching and large triangles are slow: texts and panel pieces drawn from copies already
    // in their colour, panel strips repeated instead of stretched, opaque world triangles
    // filled span by span straight into an offscreen surface (split into rectangle fills on a
    // software window). On by default for software renderers; the picture is the same either
    // way, within rounding.
    [[nodiscard]] bool SoftwareShortcuts() const { return _shortcuts; }
    void SetSoftwareShortcuts(bool enabled);
    // Whether, with the shortcuts, texts are blended straight into the surface (where that puts
    // down exactly SDL's pixels) rather than copied by SDL. On by default; off to compare.
    void SetDirectTexts(bool enabled);

    // Folder that relative font and image paths resolve against (default "content").
    [[nodiscard]] const std::filesystem::path& ContentRoot() const { return _contentRoot; }
    void SetContentRoot(const std::filesystem::path& root);

    [[nodiscard]] TextureCache& Textures() { return _textures; }
    [[nodiscard]] FontCache& Fonts() { return _fonts; }

    // Starts a frame: clears to `clear`, resets the clip stack and the frame's statistics and
    // drops anything submitted but never flushed.
    void BeginFrame(const Color& clear);
    // Ends the frame: presents it (window renderers) and makes its statistics Stats(). After
    // this a window's pixels are gone; call SavePNG before.
    void EndFrame();

    // World pass. The camera and light in effect at FlushWorld apply to everything queued.
    void SetCamera(const Matrix4& view, const Matrix4& projection);
    void SetLight(const Vector3& direction, float ambient);
    // Queues a mesh (it must stay alive until FlushWorld) placed by `model`, flat-shaded.
    void SubmitMesh(const Mesh& mesh, const Matrix4& model, const Color& color);
    // Queues a camera-facing rectangle of `worldSize` units at `worldCenter`, unlit, tinted;
    // textured if `texture` is given (it must stay alive until FlushWorld).
    void SubmitBillboard(const Vector3& worldCenter, const Vector2& worldSize, const Color& color,
                         const Texture* texture = nullptr);
    // Culls, shades, sorts back to front and draws everything queued, in as few geometry calls
    // as textures and blending allow, then empties the queue.
    void FlushWorld();

    // Screen pass, drawn at once in call order.
    void DrawRect(const SDL_FRect& rect, const Color& color);
    // A rounded panel: soft shadow (`shadow` = blur in pixels, 0 for none; cast slightly
    // downwards), a `borderWidth` border in `border` (0 for none) and the fill. The radius is
    // limited to half the shorter side. Built from 9-slices, so any size keeps round corners.
    void DrawRoundedPanel(const SDL_FRect& rect, float radius, const Color& fill, const Color& border, float borderWidth,
                          float shadow);
    // An image stretched over `dst`, tinted. `fillAmount` (0..1) keeps only that left part of
    // it, as a horizontal progress bar does. `preserveAspect` fits the image inside `dst`,
    // centred, instead of stretching it.
    void DrawImage(const Texture& texture, const SDL_FRect& dst, const Color& tint, float fillAmount = 1.0f,
                   bool preserveAspect = false);
    // An image drawn as a 9-slice by its Slice() border (corners scaled by `cornerScale`).
    void DrawNineSlice(const Texture& texture, const SDL_FRect& dst, const Color& tint, float cornerScale = 1.0f);
    // UTF-8 text placed in `box` by `alignment` (and its shadow, if the style has one). The text
    // may overhang the box; wrapping styles break lines at the box's width. A font that cannot
    // be opened draws a magenta bar where the text would be.
    void DrawText(const TextStyle& style, std::string_view utf8, const SDL_FRect& box, Alignment alignment);
    // The pixel size DrawText would give the text; `wrapWidth` applies to wrapping styles.
    [[nodiscard]] Vector2 TextSize(const TextStyle& style, std::string_view utf8, float wrapWidth = 0.0f);

    // Limits screen-pass drawing to `rect` intersected with the current clip; PopClip undoes
    // the last push. Unbalanced pops are ignored.
    void PushClip(const SDL_FRect& rect);
    void PopClip();

    // Writes what has been drawn so far this frame as a PNG. False (logged) on failure.
    [[nodiscard]] bool SavePNG(const std::filesystem::path& path);
    // The frame's pixels as a new ARGB8888 surface the caller frees; null on failure.
    [[nodiscard]] SDL_Surface* ReadPixels();

    // For Dear ImGui's SDL_Renderer backend. Whatever is drawn through it lands on the frame as
    // cleared by BeginFrame.
    [[nodiscard]] SDL_Renderer* Native();

    // The last completed frame's statistics.
    [[nodiscard]] const RenderStats& Stats() const { return _lastStats; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* target, bool software);

    void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                  int indexCount);
    // What the software path does with the centre of a repeated 9-slice.
    enum class Centre { Repeat, Fill, Skip };

    // `cover`: pixels that opaque drawing will cover next, which may be left out.
    void Panel(PanelTextureCache::Kind kind, const SDL_FRect& rect, float radius, float size, const Color& color,
               bool centreHidden, const AlphaBlitter::Cover* cover = nullptr);
    // The pixels an opaque fill Panel over `rect` is sure to put down in its own colour, where
    // it blends its pieces without SDL (else nothing).
    [[nodiscard]] std::optional<AlphaBlitter::Cover> SolidMiddle(const SDL_FRect& rect, float radius, const Color& fill);
    // A 9-slice of a panel piece over `box`, its strips and centre repeated. `band` tells which
    // rows of the strips need drawing (the rest are clear, or solid in `fill`).
    void RepeatedNineSlice(const Texture& texture, const SDL_Rect& box, Centre centre, const Color& fill,
                           const PanelTextureCache::Band& band);
    // A piece too small for its whole corners, shrunk as SDL's 9-slice stretching does.
    void ShrunkNineSlice(const Texture& texture, const SDL_FRect& dst, const AlphaBlitter::Cover* cover);
    void Copy(const Texture& texture, int sx, int sy, int w, int h, float dx, float dy);
    // Runs `blend(surface, clip)` to blend kept pixels into the offscreen surface without SDL
    // (AlphaBlitter), once SDL has drawn what it holds queued.
    // `counter` is the statistic the blend counts towards.
    template <typename Blend>
    void BlendDirect(Blend blend, int RenderStats::*counter = &RenderStats::directPanels);
    // Opaque untextured triangles written into the offscreen surface without SDL within `clip`,
    // leaving `hole` (if given) alone; false (and nothing drawn) when the surface cannot be
    // written, for SDL to draw them instead.
    bool FillDirect(std::span<const SDL_Vertex> vertices, const SDL_Rect& clip, const SDL_Rect* hole);
    // Textured world triangles blended into the surface without SDL within `clip` (what SDL
    // would draw as a copy or cannot be matched is handed to it in order); false (nothing
    // drawn) when the texture keeps no pixels or the surface or renderer is set up otherwise,
    // for SDL to draw.
    bool BlitDirect(const Texture& texture, std::span<const SDL_Vertex> vertices, const SDL_Rect& clip);
    // The pixels BlitDirect would draw `texture` from, if it can.
    [[nodiscard]] std::optional<TexturedTriangleBlitter::Source> DirectSource(const Texture& texture) const;
    // True when some batch of the built world that SDL draws (or some part of one that our
    // blitter hands to SDL) reaches into `rect`. SDL's pixels depend on its clip where it turns
    // a quad into a scaled copy, so they are not drawn again into part of the surface: the
    // world leaves nothing out under them.
    [[nodiscard]] bool SdlDrawsInto(const SDL_Rect& rect) const;
    // Draws the built world's batches in order, the direct fills leaving `hole` alone, or all of
    // them only within `only`. True when some fill left the hole out.
    bool DrawWorldBatches(const SDL_Rect* hole, const SDL_Rect* only);
    // The world pass leaves out the pixels it expects an opaque panel to cover later in the
    // frame (the largest one of the last frame). Before anything else is drawn over some of
    // them, and at the end of the frame, the world is drawn there after all, so the picture is
    // the same whatever the screen pass does.
    void Reveal(const SDL_Rect& bounds);
    void Reveal(const SDL_FRect& bounds);
    void RevealAll();
    void DrawWorldIn(const SDL_Rect& part);
    // An opaque panel puts down every pixel of `middle` (within the clip) itself: the world need
    // not be drawn there.
    void CoverWorld(const SDL_Rect& middle);
    // An image quad written into the surface without SDL, with SDL's pixels; false (nothing
    // drawn) for whatever this does not reproduce, for SDL to draw.
    bool DrawImageDirect(const Texture& texture, const SDL_FRect& d, float fill, SDL_Color tint);
    // Where SDL would copy the `srcWidth` x `srcHeight` top-left block of `texture` over
    // `quad` (whole pixels) in `tint`, if this can put down the same pixels, with SDL's clip
    // `sdlClip`.
    [[nodiscard]] std::optional<SDL_Rect> PlanCopy(const Texture& texture, int srcWidth, int srcHeight,
                                                   const SDL_FRect& quad, SDL_Color tint, const SDL_Rect& sdlClip) const;
    // Blends that copy at `at`, writing only within `mask`; `oneOff` makes an image not kept
    // (for particles) instead of asking the cache, which leaves a size's first sight to SDL.
    // False (nothing drawn) if it cannot.
    bool BlendCopy(const Texture& texture, int srcWidth, int srcHeight, const SDL_Rect& at, SDL_Color tint,
                   const SDL_Rect& mask, bool oneOff);
    // A rectangle of two textured triangles (6 indices into `v`) that SDL would draw as a copy,
    // planned for BlendCopy under the world pass's clip.
    struct QuadCopy {
        SDL_Rect at;
        int srcWidth;
        int srcHeight;
        SDL_Color tint;
    };
    [[nodiscard]] std::optional<QuadCopy> PlanQuadCopy(const Texture& texture, const SDL_Vertex* v, const int* indices,
                                                       int indexCount) const;
    void ApplyClip();
    // The surface the direct paths write to this frame, and which of them apply.
    void FindSurface();
    // Offscreen frames defer BeginFrame's clear to the first world fill, which does it band by
    // band with the triangles; anything drawn through SDL before that clears first.
    void ApplyPendingClear();

    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    };

    // Members are destroyed in reverse order: caches (textures, fonts) first, then the SDL
    // renderer, its target surface, and last the libraries.
    RenderLibraries _libraries;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> _target;  // offscreen only
    SDL_Window* _window = nullptr;                          // window renderers only, not owned
    SDL_Surface* _surface = nullptr;                        // what direct drawing writes to
    std::unique_ptr<SDL_Renderer, RendererDeleter> _renderer;
    bool _software = false;
    bool _shortcuts = false;
    bool _directFill = false;
    bool _directBlend = false;
    bool _directTextured = false;
    bool _directTextsAllowed = true;
    bool _directTexts = false;
    std::optional<SDL_Color> _pendingClear;

    std::filesystem::path _contentRoot{"content"};
    TextureCache _textures;
    FontCache _fonts;
    TextCache _texts;
    PanelTextureCache _panels;
    SliceCompositeCache _composites;
    StretchedImageCache _images;
    std::vector<std::uint32_t> _copyScratch;  // particles' stretched copies, made anew each time
    WorldPass _world;
    FlatTriangleFiller _filler;

    std::vector<SDL_Rect> _clips;
    RectRegion _worldLeftOut;           // pixels the world pass has not drawn yet this frame
    std::vector<SDL_Rect> _revealing;   // scratch for Reveal
    SDL_Rect _worldClip{0, 0, 0, 0};    // the clip of the last world pass
    SDL_Rect _expectedCover{0, 0, 0, 0};  // the largest opaque panel middle of the last frame
    SDL_Rect _largestCover{0, 0, 0, 0};   // and of this frame so far
    SDL_Color _frameClear{0, 0, 0, 255};
    bool _geometryErrorLogged = false;
    RenderStats _stats;
    RenderStats _lastStats;
};

}  // namespace engine
