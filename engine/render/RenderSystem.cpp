/*
 * Draws one frame's content: it clears to the camera's background, submits meshes and particles
 * and flushes them, then paints world-space graphics and the canvases on top with the renderer's
 * 2D calls. DrawWorld only collects the graphics without a canvas while it walks the objects,
 * since they have to wait until the world is flushed. Draw begins the frame but does not end it,
 * which is left to the caller. Its lists and DrawText's style are static and reused, so drawing
 * must not be nested or run on two threads.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextStyle.h"
#include "engine/render/WorldUi.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr Color kDefaultBackground{0.93f, 0.80f, 0.58f, 1.0f};
const Vector3 kSunDirection = glm::normalize(Vector3{-0.45f, -1.0f, 0.35f});
constexpr float kAmbient = 0.42f;

SDL_FRect ToSdl(const Rectangle& r) { return {r.x, r.y, r.width, r.height}; }

float ScreenScale(const Renderer& renderer) {
    return ReferenceScale(static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()));
}

// The sprite decides how the image is drawn: none gives a plain rectangle, a shape gives a
// generated panel or disc, and otherwise a texture is used if the sprite names one. The sprite's
// own colour multiplies the image's.
void DrawImage(Renderer& renderer, const Image& image, const Rectangle& screenRect, float scale) {
    const Sprite* sprite = image.Sprite();
    Color color = image.DrawColor();
    if (sprite) {
        const Color& own = sprite->Color();
        color = {color.r * own.r, color.g * own.g, color.b * own.b, color.a * own.a};
    }
    if (color.a <= 0.0f) return;
    // DrawRect works in bottom-up rect space; the fill cut keeps the left part either way.
    Rectangle r = screenRect;
    // A fill of 0.25 leaves the left 50 pixels of an image 200 wide. Only r is cut; screenRect
    // keeps the full width for the texture path below.
    if (image.ImageType() == ImageType::Filled) r.width *= image.FillAmount();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    if (!sprite) {
        renderer.DrawRect(ToSdl(r), color);
        return;
    }
    switch (sprite->Shape()) {
        case SpriteShape::RoundedPanel: {
            const float radius = std::min(sprite->CornerRadius() * scale, std::min(r.width, r.height) * 0.5f);
            const Color rim{color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, color.a};
            // The rim keeps at least one pixel on small screens: at scale 0.2 the 0.6 computed
            // rises to 1.
            const float border = std::max(1.0f, 3.0f * scale);
            const float shadow = 10.0f * scale * color.a;
            // A lip thinner than the border or taller than the corners cannot show.
            const float bevel = std::min(std::max(sprite->Bevel(), 0.0f) * scale, r.height * 0.3f);
            // At scale 1 a bevel of 8 on a panel 20 high is first limited to 6, which exceeds the
            // border of 3, so a lip is drawn. A bevel of 2 would vanish under the border and gives
            // the plain panel.
            if (bevel < border) {
                renderer.DrawRoundedPanel(ToSdl(r), radius, color, rim, border, shadow);
            } else {
                // The lip is the whole panel in a darker colour; the face covers it but for
                // its lower edge.
                const Color lip{color.r * 0.74f, color.g * 0.74f, color.b * 0.74f, color.a};
                renderer.DrawRoundedPanel(ToSdl(r), radius, lip, rim, border, shadow);
                // A 100x40 panel with border 3 and bevel 6 gets a face of 94x31 at (3, 3). It ends
                // 6 pixels above the bottom edge, and the rim takes 3 of those, so 3 pixels of lip
                // stay visible.
                const SDL_FRect face{r.x + border, r.y + border, r.width - 2.0f * border, r.height - bevel - border};
                renderer.DrawRoundedPanel(face, std::max(radius - border, 0.0f), color, color, 0.0f, 0.0f);
            }
            const float gloss = std::clamp(sprite->Gloss(), 0.0f, 1.0f);
            if (gloss > 0.0f) {
                // The gloss starts inside the rim, and its radius shrinks by the same inset so
                // that its corners follow the panel's.
                const float inset = border + 2.0f * scale;
                const float height = (r.height - bevel) * 0.42f;
                const SDL_FRect band{r.x + inset, r.y + inset, r.width - 2.0f * inset, height};
                // Scaled by the panel's alpha, so the gloss fades out together with the panel.
                const Color light{1.0f, 1.0f, 1.0f, gloss * color.a};
                renderer.DrawRoundedPanel(band, std::min(std::max(radius - inset, 0.0f), height * 0.5f), light, light, 0.0f,
                                          0.0f);
            }
            return;
        }
        case SpriteShape::Circle:
            renderer.DrawImage(renderer.Textures().Circle(), ToSdl(r), color, 1.0f, true);
            return;
        case SpriteShape::None: break;
    }
    if (sprite->TexturePath().empty()) {
        renderer.DrawRect(ToSdl(r), color);
        return;
    }
    const Texture& texture = renderer.Textures().LoadNamed(sprite->TexturePath());
    if (image.ImageType() == ImageType::Sliced && sprite->HasBorder()) {
        renderer.DrawNineSlice(texture, ToSdl(r), color, scale);
    } else {
        // This takes the uncut screenRect because the renderer applies the fill amount itself.
        // Passing r would cut twice: a fill of 0.5 would show a quarter.
        renderer.DrawImage(texture, ToSdl(screenRect), color, image.ImageType() == ImageType::Filled ? image.FillAmount() : 1.0f,
                           image.PreserveAspect());
    }
}

void DrawText(Renderer& renderer, const Text& text, const Rectangle& screenRect, float scale) {
    if (text.GetText().empty()) return;
    const Color color = text.DrawColor();
    if (color.a <= 0.0f) return;
    // One style for every text drawn (each of its fields is set below): assigning the font
    // path then reuses the string's buffer instead of allocating one per text per frame.
    static TextStyle style;
    style.font = text.DrawnFont();
    // Adding 0.5 before the cast rounds to the nearest size, so 17.6 becomes 18, and the lower
    // bound keeps tiny scales from asking for size 0.
    style.size = std::max(1, static_cast<int>(text.FontSize() * scale + 0.5f));
    style.color = color;
    // The shadow takes the text's alpha into account, so that fading text does not leave its
    // shadow behind.
    style.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f * color.a);
    style.shadowOffset = {0.0f, 2.0f * scale};
    style.wrap = true;
    renderer.DrawText(style, text.GetText(), ToSdl(screenRect), text.Alignment());
}

void DrawGraphic(Renderer& renderer, const Graphic& graphic, const Rectangle& rect, float scale) {
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        DrawImage(renderer, *image, rect, scale);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        DrawText(renderer, *text, rect, scale);
    }
}

// Without a camera the objects are still walked and graphics collected, but nothing is flushed;
// the renderer drops the submissions when the next frame begins.
void DrawWorld(Renderer& renderer, Camera* camera, std::vector<const Graphic*>& worldGraphics) {
    if (camera) {
        camera->SetPixelSize(renderer.Width(), renderer.Height());
        renderer.SetCamera(camera->ViewMatrix(), camera->ProjectionMatrix());
    }
    renderer.SetLight(kSunDirection, kAmbient);
    VisitObjects(false, [&](GameObject& go) {
        for (const auto& c : go.Components()) {
            if (!c->Enabled()) continue;
            if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) {
                renderer.SubmitMesh(Mesh::Primitive(mesh->Primitive()), go.GetTransform().LocalToWorldMatrix(), mesh->GetColor());
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(c.get())) {
                const Texture* soft = &renderer.Textures().RadialGradient();
                for (const auto& p : particles->Particles()) {
                    renderer.SubmitBillboard(p.position, Vector2(p.size), p.color, soft);
                }
            } else if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && !graphic->GetCanvas()) {
                // Graphics that have a canvas are left to the canvas loop in Draw; collecting them
                // here would draw them twice.
                worldGraphics.push_back(graphic);
            }
        }
        return true;
    });
    if (camera) renderer.FlushWorld();
}

void DrawWorldGraphics(Renderer& renderer, Camera* camera, const std::vector<const Graphic*>& graphics, float scale) {
    if (!camera) return;
    for (const Graphic* g : graphics) {
        // No rectangle means the graphic has no place on the screen for this camera, so it is
        // passed over.
        const std::optional<Rectangle> r = WorldGraphicScreenRect(*g, *camera);
        if (!r) continue;
        DrawGraphic(renderer, *g, *r, scale * g->GetGameObject().GetTransform().LossyScale().x);
    }
}

}  // namespace

void RenderSystem::Draw(Engine&, Renderer& renderer) {
    Camera* camera = Camera::Main();
    renderer.BeginFrame(camera ? camera->BackgroundColor() : kDefaultBackground);
    // Kept between frames, so that a frame fills storage it already has.
    static std::vector<const Graphic*> worldGraphics;
    static std::vector<Canvas*> canvases;
    static std::vector<Graphic*> graphics;
    worldGraphics.clear();
    DrawWorld(renderer, camera, worldGraphics);
    const float scale = ScreenScale(renderer);
    DrawWorldGraphics(renderer, camera, worldGraphics, scale);

    // Has to run before the draw order and the screen rectangles are read, so that they reflect
    // changes made to the UI during this frame.
    Canvas::ForceUpdateCanvases();
    Canvas::CanvasesInDrawOrder(canvases);
    for (Canvas* canvas : canvases) {
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (Graphic* g : graphics) {
            if (const RectTransform* rect = g->GetRectTransform()) {
                // The canvas's scale times every scale above the graphic, so text and borders
                // grow with a popup that opens; a collapsed one (a closed popup) draws nothing.
                const float scale = std::abs(rect->LossyScale().y);
                // The absolute value above keeps sizes positive for a mirrored rectangle, so only
                // a scale close to zero is skipped here.
                if (scale < 1e-3f) continue;
                DrawGraphic(renderer, *g, Canvas::ScreenRect(*rect), scale);
            }
        }
    }
    // No pointers outlive the frame; the storage stays.
    worldGraphics.clear();
    canvases.clear();
    graphics.clear();
}

}  // namespace engine
