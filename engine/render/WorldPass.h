#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Mesh;
class Texture;

// The CPU half of drawing the world: queues meshes and billboards, then in Build() transforms
// them to screen pixels, culls back faces, flat-shades every face and sorts all triangles back
// to front (painter's algorithm, there is no depth buffer), producing SDL vertices grouped into
// as few batches as the textures and blending allow. The Renderer hands the batches to
// SDL_RenderGeometry. Nothing here touches SDL state, so it is testable and benchmarkable on
// its own. Buffers are reused from frame to frame.
class WorldPass {
public:
    // One draw, in back-to-front order.
    struct Batch {
        enum class Kind {
            Triangles,        // vertices [firstVertex, +vertexCount) in one SDL_RenderGeometry call
            Fills,            // rects [firstRect, +rectCount) filled with `color`, no blending
            ClippedTriangle,  // the triangle at firstVertex drawn with `clip` as the clip rect
        };
        Kind kind = Kind::Triangles;
        const Texture* texture = nullptr;  // null: untextured, vertex colours only
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        int firstVertex = 0;
        int vertexCount = 0;  // three per triangle, no index buffer
        int firstRect = 0;
        int rectCount = 0;
        SDL_Color color{};
        SDL_Rect clip{};
    };

    // Output size in pixels; y runs down from the top-left corner.
    void SetViewport(const Vector2& size) { _viewport = size; }
    // For SDL's software renderer: large opaque triangles become rectangle fills plus the
    // triangle clipped to their edges (see SoftwareRasterSplit), which draws the same pixels
    // in a fraction of the time. Off by default; hardware renderers want one geometry call.
    void SetSplitLargeTriangles(bool split) { _splitLarge = split; }
    // View and projection with OpenGL clip conventions (glm's lookAt / ortho / perspective,
    // either handedness). Applied at Build(), so it may be set after submitting.
    void SetCamera(const Matrix4& view, const Matrix4& projection);
    // A directional light travelling along `direction` (world space, need not be unit length).
    // A face gets ambient + (1 - ambient) * max(0, cos(angle to the light)) of its colour, so
    // a face turned fully to the light shows its colour as authored.
    void SetLight(const Vector3& direction, float ambient);

    // Queues `mesh` placed by `model`; `mesh` must stay alive until Build(). Faces are one-sided
    // (see Mesh). A colour with alpha below 1 is blended.
    void SubmitMesh(const Mesh& mesh, const Matrix4& model, const Color& color);
    // Queues a camera-facing rectangle of `size` world units centred at `center`, unlit, tinted
    // by `color`, textured if `texture` is given (it must stay alive until drawn).
    void SubmitBillboard(const Vector3& center, const Vector2& size, const Color& color,
                         const Texture* texture = nullptr);

    // Turns everything queued into Vertices() and Batches() and empties the queue.
    void Build();
    // Drops the queue and the built output.
    void Clear();

    [[nodiscard]] std::span<const SDL_Vertex> Vertices() const { return _vertices; }
    [[nodiscard]] std::span<const Batch> Batches() const { return _batches; }
    [[nodiscard]] std::span<const SDL_Rect> Rects() const { return _rects; }
    // Triangles of the last Build(), before and after culling.
    [[nodiscard]] int SubmittedTriangles() const { return _submittedTriangles; }
    [[nodiscard]] int DrawnTriangles() const { return static_cast<int>(_staged.size() / 3); }

private:
    struct QueuedMesh {
        const Mesh* mesh = nullptr;
        Matrix4 model{1.0f};
        Color color;
    };
    struct QueuedBillboard {
        Vector3 center{0.0f};
        Vector2 size{0.0f};
        Color color;
        const Texture* texture = nullptr;
    };
    struct Projected {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
        bool valid = false;
    };
    struct TriangleInfo {
        const Texture* texture = nullptr;
        bool blended = false;
    };

    void BuildMesh(const QueuedMesh& item, const Matrix4& viewProjection);
    void BuildBillboard(const QueuedBillboard& item, const Matrix4& viewProjection, const Vector3& right,
                        const Vector3& up);
    [[nodiscard]] Projected Project(const Matrix4& mvp, const Vector3& position) const;
    [[nodiscard]] bool OutsideView(const Projected& a, const Projected& b, const Projected& c) const;
    // Stages one triangle, clipping it to a band around the viewport when it reaches far out.
    void Stage(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float depth, TriangleInfo info);
    void StageClipped(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float depth, TriangleInfo info);
    // Emits the batches of a split large triangle; false if it is better drawn whole.
    bool SplitLarge(const SDL_Vertex* corners, int firstVertex, const SDL_Rect& bounds);

    Vector2 _viewport{1.0f, 1.0f};
    Matrix4 _view{1.0f};
    Matrix4 _projection{1.0f};
    Vector3 _toLight{0.0f, 1.0f, 0.0f};
    float _ambient = 0.4f;

    std::vector<QueuedMesh> _meshes;
    std::vector<QueuedBillboard> _billboards;

    // Scratch reused every Build().
    std::vector<Projected> _projected;
    std::vector<SDL_Vertex> _staged;
    std::vector<TriangleInfo> _stagedInfo;
    std::vector<std::uint64_t> _order;
    std::vector<SDL_Vertex> _clipA;
    std::vector<SDL_Vertex> _clipB;

    std::vector<SDL_Rect> _clips;

    std::vector<SDL_Vertex> _vertices;
    std::vector<SDL_Rect> _rects;
    std::vector<Batch> _batches;
    bool _splitLarge = false;
    int _submittedTriangles = 0;
};

}  // namespace engine
