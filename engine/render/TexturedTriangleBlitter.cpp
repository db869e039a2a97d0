#include "engine/render/TexturedTriangleBlitter.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Corners within this many pixels of the origin keep every product of SDL's 32-bit edge
// arithmetic (corners doubled, then doubled again per step) far from overflowing.
constexpr float kLargest = 4096.0f;

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// SDL compares vertex colours as one 32-bit word.
bool SameWord(const SDL_Color& a, const SDL_Color& b) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Vertex `k`, or the first of the pending triangle's vertices equal to it: how SDL finds the
// vertices two triangles share when it is given no indices.
int Remap(const int (&prev)[3], int k, std::span<const SDL_Vertex> v) {
    if (prev[0] == -1) {
        return k;
    }
    for (const int p : prev) {
        if (v[p].position.x == v[k].position.x && v[p].position.y == v[k].position.y &&
            v[p].tex_coord.x == v[k].tex_coord.x && v[p].tex_coord.y == v[k].tex_coord.y &&
            SameWord(v[p].color, v[k].color)) {
            return p;
        }
    }
    return k;
}

// True when the pending triangle and the next one make an axis-aligned, single-coloured
// rectangle, which SDL draws as a copy instead of two triangles.
bool IsRectangle(const int (&prev)[3], const int (&k)[3], std::span<const SDL_Vertex> v) {
    int shared = 0;
    for (const int p : prev) {
        shared += (p == k[0] || p == k[1] || p == k[2]) ? 1 : 0;
    }
    if (shared != 2) {
        return false;
    }
    const auto x = [&](int i) { return v[i].position.x; };
    const auto y = [&](int i) { return v[i].position.y; };
    // Top left and bottom right of the new triangle, picked as SDL picks them.
    int a = 0;
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1])) {
        a = (x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2])) ? k[0] : k[2];
    } else {
        a = (x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2])) ? k[1] : k[2];
    }
    int b = 0;
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1])) {
        b = (x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2])) ? k[0] : k[2];
    } else {
        b = (x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2])) ? k[1] : k[2];
    }
    const int c = (k[0] != a && k[0] != b) ? k[0] : ((k[1] != a && k[1] != b) ? k[1] : k[2]);
    const int c2 = (prev[0] != a && prev[0] != b) ? prev[0] : ((prev[1] != a && prev[1] != b) ? prev[1] : prev[2]);
    const auto square = [&](int third) {
        return (x(a) == x(third) && y(b) == y(third)) || (y(a) == y(third) && x(b) == x(third));
    };
    if (!square(c) || !square(c2)) {
        return false;
    }
    return SameWord(v[a].color, v[b].color) && SameWord(v[a].color, v[c].color) && SameWord(v[a].color, v[c2].color);
}

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) {
        --q;
    }
    return q;
}

std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return -FloorDiv(-n, d); }

// A texel coordinate along a span: floor(n / divisor) kept as quotient and remainder.
struct Stepper {
    std::int64_t q = 0;
    std::int64_t r = 0;
    std::int64_t divisor = 1;
    std::int64_t stepQ = 0;
    std::int64_t stepR = 0;

    void Start(std::int64_t n, std::int64_t step, std::int64_t d) {
        divisor = d;
        q = FloorDiv(n, d);
        r = n - q * d;
        stepQ = FloorDiv(step, d);
        stepR = step - stepQ * d;
    }
    void Next() {
        r += stepR;
        q += stepQ;
        if (r >= divisor) {
            r -= divisor;
            ++q;
        }
    }
};

}  // namespace

bool TexturedTriangleBlitter::CanBlit(const SDL_Surface* surface) {
    if (surface == nullptr || surface->format == nullptr || surface->pixels == nullptr) {
        return false;
    }
    const SDL_PixelFormat& f = *surface->format;
    const auto byteMask = [](Uint32 mask, int shift) { return shift % 8 == 0 && mask == (0xFFu << shift); };
    return f.BytesPerPixel == 4 && byteMask(f.Rmask, f.Rshift) && byteMask(f.Gmask, f.Gshift) &&
           byteMask(f.Bmask, f.Bshift) && (f.Amask == 0 || byteMask(f.Amask, f.Ashift));
}

bool TexturedTriangleBlitter::Draw(SDL_Surface* surface, const SDL_Rect& clip, const Source& source,
                                   std::span<const SDL_Vertex> vertices, Handoff handoff, void* context) {
    if (vertices.size() % 3 != 0) {
        return false;
    }
    for (const SDL_Vertex& v : vertices) {
        const float u = v.tex_coord.x;
        const float w = v.tex_coord.y;
        if (u < 0.0f || w < 0.0f || u > 1.0f || w > 1.0f) {
            return false;
        }
    }
    if (vertices.size() < 3) {
        return true;
    }
    const auto hand = [&](const int* indices, int count) {
        const int first = *std::min_element(indices, indices + count);
        const int last = *std::max_element(indices, indices + count);
        int local[6];
        for (int i = 0; i < count; ++i) {
            local[i] = indices[i] - first;
        }
        handoff(context, vertices.data() + first, last - first + 1, local, count);
    };
    const auto lone = [&](const int (&t)[3]) {
        if (!Triangle(surface, clip, source, vertices[t[0]], vertices[t[1]], vertices[t[2]])) {
            hand(t, 3);
        }
    };
    // The pending triangle: drawn alone unless the next one makes a rectangle with it.
    int prev[3] = {-1, -1, -1};
    const int count = static_cast<int>(vertices.size());
    for (int i = 0; i < count; i += 3) {
        int k[3];
        k[0] = Remap(prev, i, vertices);
        k[1] = Remap(prev, i + 1, vertices);
        k[2] = Remap(prev, i + 2, vertices);
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        if (IsRectangle(prev, k, vertices)) {
            const int pair[6] = {prev[0], prev[1], prev[2], k[0], k[1], k[2]};
            hand(pair, 6);
            prev[0] = -1;
            continue;
        }
        lone(prev);
        std::copy(k, k + 3, prev);
    }
    if (prev[0] != -1) {
        lone(prev);
    }
    return true;
}

bool TexturedTriangleBlitter::Triangle(SDL_Surface* surface, const SDL_Rect& clip, const Source& source,
                                       const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    const SDL_Vertex* v[3] = {&v0, &v1, &v2};
    if (!SameColor(v0.color, v1.color) || !SameColor(v1.color, v2.color)) {
        return false;
    }
    // Corners doubled (SDL's fixed point, one bit), texel corners cut to whole texels.
    std::int64_t dx[3];
    std::int64_t dy[3];
    std::int64_t sx[3];
    std::int64_t sy[3];
    for (int i = 0; i < 3; ++i) {
        const SDL_FPoint& p = v[i]->position;
        if (!(p.x >= -kLargest && p.x <= kLargest && p.y >= -kLargest && p.y <= kLargest)) {
            return false;
        }
        dx[i] = static_cast<std::int64_t>(static_cast<int>(p.x)) * 2;
        dy[i] = static_cast<std::int64_t>(static_cast<int>(p.y)) * 2;
        sx[i] = static_cast<int>(v[i]->tex_coord.x * static_cast<float>(source.width));
        sy[i] = static_cast<int>(v[i]->tex_coord.y * static_cast<float>(source.height));
    }
    const auto cross = [](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx,
                          std::int64_t cy) { return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax); };
    std::int64_t area = cross(dx[0], dy[0], dx[1], dy[1], dx[2], dy[2]);
    if (area == 0) {
        return true;  // SDL draws nothing either
    }
    // The largest texel corner is pulled in by one, as interpolation reaches it; corners all
    // on the far edge would read outside the texture, which is left to SDL.
    const auto pullIn = [](std::int64_t (&s)[3], int size) {
        const std::int64_t lo = std::min({s[0], s[1], s[2]});
        const std::int64_t hi = std::max({s[0], s[1], s[2]});
        if (hi > lo) {
            for (std::int64_t& c : s) {
                c -= c == hi ? 1 : 0;
            }
            return true;
        }
        return hi < size;
    };
    if (!pullIn(sx, source.width) || !pullIn(sy, source.height)) {
        return false;
    }
    const bool clockwise = area > 0;
    area = clockwise ? area : -area;
    // SDL keeps the texel's constant term in 32 bits.
    constexpr std::int64_t kInt32 = std::int64_t{1} << 31;
    if (sx[2] * area >= kInt32 || sy[2] * area >= kInt32) {
        return false;
    }

    SDL_Rect box{static_cast<int>(std::min({dx[0], dx[1], dx[2]}) / 2),
                 static_cast<int>(std::min({dy[0], dy[1], dy[2]}) / 2),
                 static_cast<int>((std::max({dx[0], dx[1], dx[2]}) - std::min({dx[0], dx[1], dx[2]})) / 2),
                 static_cast<int>((std::max({dy[0], dy[1], dy[2]}) - std::min({dy[0], dy[1], dy[2]})) / 2)};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_IntersectRect(&box, &whole, &box);
    SDL_IntersectRect(&box, &clip, &box);
    if (box.w <= 0 || box.h <= 0) {
        return true;
    }

    // Edge i runs between corners i + 1 and i + 2; its function grows by colStep per pixel to
    // the right and rowStep per row down, and a pixel is inside when every function plus its
    // bias is at least 0 (the bias keeps centres on right and bottom edges out).
    const int sign = clockwise ? 1 : -1;
    std::int64_t colStep[3];
    std::int64_t rowStep[3];
    std::int64_t rowValue[3];
    std::int64_t bias[3];
    const std::int64_t px = static_cast<std::int64_t>(box.x) * 2 + 1;
    const std::int64_t py = static_cast<std::int64_t>(box.y) * 2 + 1;
    for (int i = 0; i < 3; ++i) {
        const int a = (i + 1) % 3;
        const int b = (i + 2) % 3;
        colStep[i] = sign * (dy[a] - dy[b]) * 2;
        rowStep[i] = sign * (dx[b] - dx[a]) * 2;
        rowValue[i] = sign * cross(dx[a], dy[a], dx[b], dy[b], px, py);
        bool topLeft = false;
        if (clockwise) {
            topLeft = (dy[a] == dy[b] && dx[a] < dx[b]) || dy[b] < dy[a];
        } else {
            topLeft = (dy[a] == dy[b] && dx[b] < dx[a]) || dy[a] < dy[b];
        }
        bias[i] = topLeft ? 0 : -1;
    }
    // Texel = floor((w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area) / area); inside the triangle
    // the weights are at least 0 and sum to the area, so the numerator never goes negative.
    const std::int64_t texelCol[2] = {colStep[0] * (sx[0] - sx[2]) + colStep[1] * (sx[1] - sx[2]),
                                      colStep[0] * (sy[0] - sy[2]) + colStep[1] * (sy[1] - sy[2])};

    const SDL_Color tint = v0.color;
    const Uint32 mr = tint.r;
    const Uint32 mg = tint.g;
    const Uint32 mb = tint.b;
    const Uint32 ma = tint.a;
    const SDL_PixelFormat& f = *surface->format;
    const int rShift = f.Rshift;
    const int gShift = f.Gshift;
    const int bShift = f.Bshift;
    const int aShift = f.Ashift;
    const bool dstAlpha = f.Amask != 0;
    const std::uint32_t* texels = source.pixels;
    const std::ptrdiff_t texPitch = source.width;

    auto* line = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(box.y) * surface->pitch;
    for (int row = 0; row < box.h; ++row, line += surface->pitch) {
        std::int64_t from = 0;
        std::int64_t to = box.w - 1;
        for (int i = 0; i < 3; ++i) {
            // rowValue + x * colStep + bias >= 0
            const std::int64_t need = -(rowValue[i] + bias[i]);
            if (colStep[i] > 0) {
                from = std::max(from, CeilDiv(need, colStep[i]));
            } else if (colStep[i] < 0) {
                to = std::min(to, FloorDiv(-need, -colStep[i]));
            } else if (need > 0) {
                to = -1;
            }
        }
        if (from <= to) {
            const std::int64_t w0 = rowValue[0] + from * colStep[0];
            const std::int64_t w1 = rowValue[1] + from * colStep[1];
            Stepper u;
            Stepper t;
            u.Start(w0 * (sx[0] - sx[2]) + w1 * (sx[1] - sx[2]) + sx[2] * area, texelCol[0], area);
            t.Start(w0 * (sy[0] - sy[2]) + w1 * (sy[1] - sy[2]) + sy[2] * area, texelCol[1], area);
            auto* out = reinterpret_cast<Uint32*>(line) + box.x;
            for (std::int64_t x = from; x <= to; ++x, u.Next(), t.Next()) {
                const std::uint32_t texel = texels[t.q * texPitch + u.q];
                Uint32 srcA = (texel >> 24) * ma / 255;
                if (srcA == 0 && dstAlpha) {
                    continue;  // leaves every channel as it was
                }
                Uint32 srcR = ((texel >> 16) & 0xFFu) * mr / 255;
                Uint32 srcG = ((texel >> 8) & 0xFFu) * mg / 255;
                Uint32 srcB = (texel & 0xFFu) * mb / 255;
                if (srcA < 255) {
                    srcR = srcR * srcA / 255;
                    srcG = srcG * srcA / 255;
                    srcB = srcB * srcA / 255;
                }
                const Uint32 d = out[x];
                const Uint32 keep = 255 - srcA;
                const Uint32 r = srcR + keep * ((d >> rShift) & 0xFFu) / 255;
                const Uint32 g = srcG + keep * ((d >> gShift) & 0xFFu) / 255;
                const Uint32 b = srcB + keep * ((d >> bShift) & 0xFFu) / 255;
                Uint32 pixel = (r << rShift) | (g << gShift) | (b << bShift);
                if (dstAlpha) {
                    pixel |= (srcA + keep * ((d >> aShift) & 0xFFu) / 255) << aShift;
                }
                out[x] = pixel;
            }
        }
        for (int i = 0; i < 3; ++i) {
            rowValue[i] += rowStep[i];
        }
    }
    return true;
}

}  // namespace engine
