/*
 * Turns queued meshes and billboards into sorted, batched screen triangles. Build() projects each
 * item, and triangles that survive culling go through Stage(), which appends corners, texture and
 * blend info, and a sort key to parallel scratch arrays. Sorting the keys alone gives the drawing
 * order. The corners are then copied out in that order, and each triangle extends the newest
 * batch, opens a new one or goes to SplitLarge(). Viewport, camera and light are read only during
 * Build(), so they must be set before it, while submissions may come earlier or later than those
 * settings.
 */
#include "engine/render/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/SdlColor.h"
#include "engine/render/SoftwareRasterSplit.h"

namespace engine {

namespace {

// Pixels kept beyond each viewport edge. A 1920-pixel-wide viewport gives a widest span of 1920 +
// 2 * 6144 = 14208, under the limit described in Stage(); a much larger band or viewport would use
// up that margin.
constexpr float kGuardBand = 6144.0f;

// Orders floats as unsigned integers, largest (farthest) first.
std::uint32_t FarFirstKey(float depth) {
    std::uint32_t bits = 0;  // std::bit_cast is missing from the browser's libc++
    std::memcpy(&bits, &depth, sizeof bits);
    // Positive floats already order correctly as integers and only need to move above the
    // negatives; negative ones order backwards, so all their bits are flipped. The final inversion
    // puts far first: 1.0 gives 0x407FFFFF and 0.5 gives 0x40FFFFFF, so 1.0 sorts earlier.
    const std::uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    return ~ascending;
}

// Colour is taken from `a` without blending, which is enough because all corners of a staged
// triangle share one colour.
SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    return {{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
            a.color,
            {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
}

// Keeps the part of a convex polygon where sign * (coordinate - limit) <= 0.
void ClipPolygon(const std::vector<SDL_Vertex>& in, std::vector<SDL_Vertex>& out, bool alongX, float limit,
                 float sign) {
    // `in` and `out` must be different vectors, or this would erase the input. An empty input
    // gives an empty output, as the loop with its modulo never runs.
    out.clear();
    const auto distance = [&](const SDL_Vertex& v) { return sign * ((alongX ? v.position.x : v.position.y) - limit); };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const SDL_Vertex& current = in[i];
        const SDL_Vertex& next = in[(i + 1) % in.size()];
        const float dc = distance(current);
        const float dn = distance(next);
        if (dc <= 0.0f) {
            out.push_back(current);
        }
        // Both tests are strict, so a corner lying exactly on the limit is added once, by the test
        // above, and not again as a crossing. The signs differ here, so the divisor cannot be
        // zero: dc = -30 and dn = 10 cross at t = 0.75.
        if ((dc < 0.0f && dn > 0.0f) || (dc > 0.0f && dn < 0.0f)) {
            out.push_back(Lerp(current, next, dc / (dc - dn)));
        }
    }
}

}  // namespace

void WorldPass::SetCamera(const Matrix4& view, const Matrix4& projection) {
    _view = view;
    _projection = projection;
}

void WorldPass::SetLight(const Vector3& direction, float ambient) {
    const float length = glm::length(direction);
    // Stored reversed, pointing from the surface to the light, so that its dot product with a
    // normal is positive on lit faces. A direction too short to normalise falls back to light from
    // above.
    _toLight = length > 1e-6f ? -direction / length : Axis::Up;
    _ambient = std::clamp(ambient, 0.0f, 1.0f);
}

void WorldPass::SubmitMesh(const Mesh& mesh, const Matrix4& model, const Color& color) {
    _meshes.push_back({&mesh, model, color});
}

void WorldPass::SubmitBillboard(const Vector3& center, const Vector2& size, const Color& color,
                                const Texture* texture) {
    _billboards.push_back({center, size, color, texture});
}

void WorldPass::Clear() {
    _meshes.clear();
    _billboards.clear();
    _vertices.clear();
    _rects.clear();
    _batches.clear();
    _submittedTriangles = 0;
}

WorldPass::Projected WorldPass::Project(const Matrix4& mvp, const Vector3& position) const {
    const Vector4 clip = mvp * Vector4(position, 1.0f);
    // Points at or behind the camera plane have no usable perspective divide. The negated
    // comparison also catches a NaN w; the returned default has valid = false.
    if (!(clip.w > 1e-6f)) {
        return {};
    }
    const float inv = 1.0f / clip.w;
    // Maps -1..1 to pixels and flips y: in an 800 by 600 viewport, x = 0.5 lands at 600 and y =
    // 0.5 at 150. Depth stays in -1..1, larger being farther.
    Projected p{(clip.x * inv + 1.0f) * 0.5f * _viewport.x, (1.0f - clip.y * inv) * 0.5f * _viewport.y, clip.z * inv,
                true};
    p.valid = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.depth);
    return p;
}

bool WorldPass::OutsideView(const Projected& a, const Projected& b, const Projected& c) const {
    // Rejects only when all three corners lie beyond the same edge. A triangle with corners past
    // different edges may still cross the view, so it is kept.
    return (a.x < 0.0f && b.x < 0.0f && c.x < 0.0f) || (a.x > _viewport.x && b.x > _viewport.x && c.x > _viewport.x) ||
           (a.y < 0.0f && b.y < 0.0f && c.y < 0.0f) || (a.y > _viewport.y && b.y > _viewport.y && c.y > _viewport.y) ||
           (a.depth < -1.0f && b.depth < -1.0f && c.depth < -1.0f) ||
           (a.depth > 1.0f && b.depth > 1.0f && c.depth > 1.0f);
}

void WorldPass::Stage(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float depth, TriangleInfo info) {
    // Far-reaching triangles (a ground plane under a close camera) are cut to a band around the
    // viewport: SDL's software rasteriser multiplies coordinate differences in 32-bit fixed
    // point, which overflows once a triangle spans more than about 16000 pixels.
    const float band = kGuardBand;
    const auto outside = [&](const SDL_Vertex& v) {
        return v.position.x < -band || v.position.y < -band || v.position.x > _viewport.x + band ||
               v.position.y > _viewport.y + band;
    };
    if (outside(a) || outside(b) || outside(c)) {
        StageClipped(a, b, c, depth, info);
        return;
    }
    // The key must be made before the corners are pushed, while size / 3 is still this triangle's
    // own index. With 6 vertices staged the index is 2, and its corners go to slots 6 to 8.
    _order.push_back((static_cast<std::uint64_t>(FarFirstKey(depth)) << 32) | (_staged.size() / 3));
    _staged.push_back(a);
    _staged.push_back(b);
    _staged.push_back(c);
    _stagedInfo.push_back(info);
}

void WorldPass::StageClipped(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, float depth,
                             TriangleInfo info) {
    const float band = kGuardBand;
    _clipA.assign({a, b, c});
    // The polygon passes back and forth between the two scratch vectors and ends in _clipA after
    // four cuts. Sign -1 keeps what lies above a limit: x = -7000 against -6144 gives distance 856
    // and is cut away.
    ClipPolygon(_clipA, _clipB, true, -band, -1.0f);
    ClipPolygon(_clipB, _clipA, true, _viewport.x + band, 1.0f);
    ClipPolygon(_clipA, _clipB, false, -band, -1.0f);
    ClipPolygon(_clipB, _clipA, false, _viewport.y + band, 1.0f);
    // Splits the convex result into a fan around corner 0, so 5 corners give 3 triangles; fewer
    // than 3 give none. All pieces carry the same depth and consecutive indices, so they stay
    // together after sorting.
    for (std::size_t i = 1; i + 1 < _clipA.size(); ++i) {
        _order.push_back((static_cast<std::uint64_t>(FarFirstKey(depth)) << 32) | (_staged.size() / 3));
        _staged.push_back(_clipA[0]);
        _staged.push_back(_clipA[i]);
        _staged.push_back(_clipA[i + 1]);
        _stagedInfo.push_back(info);
    }
}

void WorldPass::BuildMesh(const QueuedMesh& item, const Matrix4& viewProjection) {
    const Mesh& mesh = *item.mesh;
    const auto triangles = mesh.Triangles();
    const auto normals = mesh.Normals();
    _submittedTriangles += static_cast<int>(triangles.size());

    const glm::mat3 linear(item.model);
    const float linearDet = glm::determinant(linear);
    const Matrix4 mvp = viewProjection * item.model;
    const float mvpDet = glm::determinant(mvp);
    // Negated comparisons let NaN determinants fail as well. The check must precede the inverse
    // transpose below, which divides by the determinant of `linear`.
    if (!(std::abs(linearDet) > 1e-12f) || !(std::abs(mvpDet) > 0.0f) || !std::isfinite(mvpDet)) {
        // Scaled to nothing (a pop-in animation's first frame): nothing to see.
        return;
    }
    // A mapping that mirrors space flips the screen winding of front faces.
    const float orientation = mvpDet < 0.0f ? -1.0f : 1.0f;
    // The inverse transpose keeps normals perpendicular to their faces when the model scales axes
    // unequally; the model matrix itself would tilt them.
    const glm::mat3 normalMatrix = glm::inverseTranspose(linear);

    const auto vertices = mesh.Vertices();
    _projected.resize(vertices.size());
    // Each vertex is projected once here and looked up by index below, so triangles sharing a
    // corner get identical screen positions.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        _projected[i] = Project(mvp, vertices[i]);
    }

    const TriangleInfo info{nullptr, item.color.a < 1.0f};
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Projected& a = _projected[triangles[i].a];
        const Projected& b = _projected[triangles[i].b];
        const Projected& c = _projected[triangles[i].c];
        if (!a.valid || !b.valid || !c.valid || OutsideView(a, b, c)) {
            continue;
        }
        // Screen y runs down, so a front face (counter-clockwise towards the viewer) has a
        // positive cross product here unless the mapping mirrors.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Also drops zero-area and NaN triangles. glm's usual right-handed projections have a
        // negative determinant, so an unmirrored model has orientation -1: corners (0,0), (0,10),
        // (10,0), counter-clockwise on screen, give cross -100 and product 100, and are drawn.
        if (!(orientation * cross > 0.0f)) {
            continue;
        }
        const Vector3 normal = glm::normalize(normalMatrix * normals[i]);
        // With ambient 0.4 and a dot product of 0.5 the factor is 0.4 + 0.6 * 0.5 = 0.7. Faces
        // turned away keep the ambient share, and alpha is not scaled.
        const float lit = _ambient + (1.0f - _ambient) * std::max(0.0f, glm::dot(normal, _toLight));
        const SDL_Color color = ToSdlColor(Color(item.color.r * lit, item.color.g * lit, item.color.b * lit, item.color.a));
        // Sorting by the farthest corner keeps large flat faces (the ground, a platform) behind
        // whatever stands on them; sorting by the centre would let a huge face's centre come
        // in front of objects on its far half.
        const float depth = std::max({a.depth, b.depth, c.depth});
        Stage({{a.x, a.y}, color, {0.0f, 0.0f}}, {{b.x, b.y}, color, {0.0f, 0.0f}}, {{c.x, c.y}, color, {0.0f, 0.0f}},
              depth, info);
    }
}

void WorldPass::BuildBillboard(const QueuedBillboard& item, const Matrix4& viewProjection, const Vector3& right,
                               const Vector3& up) {
    _submittedTriangles += 2;
    const Vector3 halfRight = right * (item.size.x * 0.5f);
    const Vector3 halfUp = up * (item.size.y * 0.5f);
    const Projected centre = Project(viewProjection, item.center);
    const Projected tl = Project(viewProjection, item.center - halfRight + halfUp);
    const Projected tr = Project(viewProjection, item.center + halfRight + halfUp);
    const Projected br = Project(viewProjection, item.center + halfRight - halfUp);
    const Projected bl = Project(viewProjection, item.center - halfRight - halfUp);
    if (!centre.valid || !tl.valid || !tr.valid || !br.valid || !bl.valid) {
        return;
    }
    // The quad is dropped only if both halves are out of view; otherwise both are staged.
    if (OutsideView(tl, tr, br) && OutsideView(tl, br, bl)) {
        return;
    }
    const SDL_Color color = ToSdlColor(item.color);
    // A texture forces blending even with an opaque tint, since its own texels may be transparent.
    const TriangleInfo info{item.texture, item.texture != nullptr || item.color.a < 1.0f};
    const SDL_Vertex vtl{{tl.x, tl.y}, color, {0.0f, 0.0f}};
    const SDL_Vertex vtr{{tr.x, tr.y}, color, {1.0f, 0.0f}};
    const SDL_Vertex vbr{{br.x, br.y}, color, {1.0f, 1.0f}};
    const SDL_Vertex vbl{{bl.x, bl.y}, color, {0.0f, 1.0f}};
    // Both halves use the centre's depth, so they sort next to each other and the quad is never
    // separated by another depth. No facing test is needed, as the quad is built from the camera's
    // axes.
    Stage(vtl, vbl, vbr, centre.depth, info);
    Stage(vtl, vbr, vtr, centre.depth, info);
}

void WorldPass::Build() {
    _staged.clear();
    _stagedInfo.clear();
    _order.clear();
    _vertices.clear();
    _rects.clear();
    _batches.clear();
    _submittedTriangles = 0;

    const Matrix4 viewProjection = _projection * _view;
    for (const QueuedMesh& item : _meshes) {
        BuildMesh(item, viewProjection);
    }
    if (!_billboards.empty()) {
        // The camera's own axes in world space face billboards to the screen.
        const Matrix4 cameraToWorld = glm::inverse(_view);
        const Vector3 right = glm::normalize(Vector3(cameraToWorld[0]));
        const Vector3 up = glm::normalize(Vector3(cameraToWorld[1]));
        for (const QueuedBillboard& item : _billboards) {
            BuildBillboard(item, viewProjection, right, up);
        }
    }
    _meshes.clear();
    _billboards.clear();

    // Ties keep submission order: the low half of each key is the staging index.
    std::sort(_order.begin(), _order.end());
    // Sized once before the loop, because `out` points into this buffer and a later reallocation
    // would leave it dangling.
    _vertices.resize(_staged.size());
    SDL_Vertex* out = _vertices.data();
    const SDL_Rect bounds{0, 0, static_cast<int>(_viewport.x), static_cast<int>(_viewport.y)};
    for (const std::uint64_t key : _order) {
        const auto index = static_cast<std::size_t>(key & 0xFFFFFFFFu);
        const TriangleInfo& info = _stagedInfo[index];
        const SDL_BlendMode blend = info.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        const int first = static_cast<int>(out - _vertices.data());
        const SDL_Vertex* corners = &_staged[index * 3];
        out[0] = corners[0];
        out[1] = corners[1];
        out[2] = corners[2];
        out += 3;
        // The corners are copied out before this test because clipped batches refer to them by
        // `first`. Only opaque, untextured triangles qualify, since a fill writes one plain
        // colour.
        if (_splitLarge && info.texture == nullptr && !info.blended && SplitLarge(corners, first, bounds)) {
            continue;
        }
        // Only the newest batch may grow; joining an earlier one would break the back-to-front
        // order. Unsplit triangles with textures A, A, B, A and equal blending give three batches
        // of 6, 3 and 3 vertices.
        if (_batches.empty() || _batches.back().kind != Batch::Kind::Triangles ||
            _batches.back().texture != info.texture || _batches.back().blend != blend) {
            Batch batch;
            batch.texture = info.texture;
            batch.blend = blend;
            batch.firstVertex = first;
            _batches.push_back(batch);
        }
        _batches.back().vertexCount += 3;
    }
}

bool WorldPass::SplitLarge(const SDL_Vertex* corners, int firstVertex, const SDL_Rect& bounds) {
    // Small triangles gain nothing from being split.
    constexpr float kMinArea = 96.0f * 96.0f;
    constexpr int kBand = 128;
    const float minX = std::max(0.0f, std::min({corners[0].position.x, corners[1].position.x, corners[2].position.x}));
    const float maxX = std::min(_viewport.x, std::max({corners[0].position.x, corners[1].position.x, corners[2].position.x}));
    const float minY = std::max(0.0f, std::min({corners[0].position.y, corners[1].position.y, corners[2].position.y}));
    const float maxY = std::min(_viewport.y, std::max({corners[0].position.y, corners[1].position.y, corners[2].position.y}));
    // Measures the bounding box cut to the viewport, not the triangle itself. The threshold is
    // 9216 pixels: a 200 by 40 box (8000) is drawn whole, a 300 by 40 box (12000) is split.
    if ((maxX - minX) * (maxY - minY) < kMinArea) {
        return false;
    }
    const SDL_FPoint points[3] = {corners[0].position, corners[1].position, corners[2].position};
    // _rects collects the fills of the whole frame, so the starting size marks where this
    // triangle's share begins; _clips serves one triangle and is emptied each time.
    const std::size_t firstRect = _rects.size();
    _clips.clear();
    SplitForSoftwareRaster(points, bounds, kBand, _rects, _clips);
    if (_rects.size() > firstRect) {
        Batch fills;
        fills.kind = Batch::Kind::Fills;
        fills.firstRect = static_cast<int>(firstRect);
        fills.rectCount = static_cast<int>(_rects.size() - firstRect);
        // One corner's colour stands for the whole face because meshes are flat-shaded.
        fills.color = corners[0].color;
        _batches.push_back(fills);
    }
    // Every clip rectangle becomes its own batch, all naming the same three vertices, so the
    // triangle is drawn once per rectangle without copying its corners.
    for (const SDL_Rect& clip : _clips) {
        Batch clipped;
        clipped.kind = Batch::Kind::ClippedTriangle;
        clipped.firstVertex = firstVertex;
        clipped.vertexCount = 3;
        clipped.clip = clip;
        _batches.push_back(clipped);
    }
    return true;
}

}  // namespace engine
