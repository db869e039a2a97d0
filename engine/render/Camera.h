#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/Ray.h"

namespace engine {

// An orthographic camera. It sits at its transform's world position and looks along the
// transform's Forward (+Z) with the transform's Up as screen up (left-handed, +Y up); the
// transform's scale is ignored.
//
// Spaces:
//   camera space  x right, y up, z forward (depth), in world units, origin at the camera.
//   screen space  pixels of the viewport from its BOTTOM-left corner, x right, y up; the z of a
//                 screen point is the depth in world units along the view direction.
//   clip space    ProjectionMatrix maps camera space to x, y in [-1, 1] and depth z in [0, 1]
//                 (0 on the near plane, 1 on the far plane).
// The view shows OrthographicSize world units above and below its centre, and
// OrthographicSize * Aspect to the left and right.
class Camera : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& type);

    // The camera flagged main among the active and enabled cameras, else the first of them to
    // have become enabled; null when there is none.
    [[nodiscard]] static Camera* Main();
    // Active and enabled cameras, in the order they became enabled (kept for the process, like
    // the physics registry; one engine runs at a time).
    [[nodiscard]] static const std::vector<Camera*>& AllCameras();

    ~Camera() override;

    // Half the view's height in world units. Values that are not positive and finite are
    // refused with a warning (the size stays as it was).
    [[nodiscard]] float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size);
    // Clip planes, world units along the view direction from the camera.
    [[nodiscard]] float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    [[nodiscard]] float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    [[nodiscard]] const Color& BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& color) { _backgroundColor = color; }
    // Layers the camera draws.
    [[nodiscard]] LayerMask CullingMask() const { return _cullingMask; }
    void SetCullingMask(LayerMask mask) { _cullingMask = mask; }
    [[nodiscard]] bool IsMainCamera() const { return _isMainCamera; }
    void SetIsMainCamera(bool isMain) { _isMainCamera = isMain; }

    // The viewport in pixels, set by the window or renderer (1080 x 1920 until then). Sizes
    // below one pixel are refused with a warning.
    [[nodiscard]] int PixelWidth() const { return _pixelWidth; }
    [[nodiscard]] int PixelHeight() const { return _pixelHeight; }
    void SetPixelSize(int width, int height);
    // Width over height of the viewport.
    [[nodiscard]] float Aspect() const { return static_cast<float>(_pixelWidth) / static_cast<float>(_pixelHeight); }

    // World space to camera space.
    [[nodiscard]] Matrix4 ViewMatrix() const;
    // Camera space to clip space (see above).
    [[nodiscard]] Matrix4 ProjectionMatrix() const;

    // Screen pixels (from the bottom-left corner) of a world point, with z = its depth along
    // the view direction in world units (negative behind the camera).
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at screen pixel (x, y) and depth z: the inverse of WorldToScreenPoint.
    [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray through a screen pixel (from the bottom-left corner): it starts on the near
    // plane and runs along the view direction (every such ray is parallel).
    [[nodiscard]] Ray ScreenPointToRay(const Vector2& screen) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height in world units.
    [[nodiscard]] Vector2 HalfExtents() const;
    [[nodiscard]] Matrix4 CameraToWorldMatrix() const;

    float _orthographicSize = 5.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    Color _backgroundColor = Color::FromBytes(232, 196, 140);
    LayerMask _cullingMask = AllLayers;
    bool _isMainCamera = false;
    int _pixelWidth = 1080;
    int _pixelHeight = 1920;
    bool _registered = false;
};

}  // namespace engine
