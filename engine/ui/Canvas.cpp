#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.ActiveSelf()) return;
    for (const auto& c : object.Components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
    }
    for (const auto& child : object.Children()) CollectGraphics(*child, out);
}
}  // namespace

Vector2 Canvas::ScreenSize() {
    return Engine::HasCurrent() ? Engine::Current().Input().ScreenSize() : Vector2(1080.0f, 1920.0f);
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = GetGameObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root != this) return root->ScaleFactor();
    const Vector2 screen = ScreenSize();
    if (_referenceResolution.x <= 0.0f || _referenceResolution.y <= 0.0f) return 1.0f;
    return std::min(screen.x / _referenceResolution.x, screen.y / _referenceResolution.y);
}

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

void Canvas::FitToScreen() {
    RectTransform* rect = GetRectTransform();
    if (!rect || !IsRootCanvas()) return;
    const Vector2 screen = ScreenSize();
    const float scale = ScaleFactor();
    const Vector2 size = scale > 0.0f ? screen / scale : screen;
    // Moves made through Transform inside are measured against the old size.
    if (size != rect->_sizeDelta) rect->ForceUpdateRectTransforms();
    rect->_anchorMin = Vector2(0.0f);
    rect->_anchorMax = Vector2(0.0f);
    rect->_pivot = Vector2(0.5f);
    rect->_sizeDelta = size;
    rect->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const Transform* parent = rect->Parent();
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
    rect->SetLocalScale({parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale,
                         parentScale.z != 0.0f ? scale / parentScale.z : scale});
    // Through Transform: the update below takes the new local position as the anchored one.
    rect->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    rect->ForceUpdateRectTransforms();
}

void Canvas::OnEnable() {
    if (IsRootCanvas()) {
        FitToScreen();
    } else if (RectTransform* rect = GetRectTransform()) {
        rect->ForceUpdateChain();
        rect->ForceUpdateRectTransforms();
    }
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) canvas->FitToScreen();
    }
}

std::vector<Canvas*> Canvas::CanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) out.push_back(canvas);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->_sortingOrder < b->_sortingOrder; });
    return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    if (!GetGameObject().ActiveInHierarchy()) return;
    CollectGraphics(GetGameObject(), out);
}

Rectangle Canvas::InputRect(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    Vector2 lo(corners[0]);
    Vector2 hi(corners[0]);
    for (const Vector3& c : corners) {
        lo = glm::min(lo, Vector2(c));
        hi = glm::max(hi, Vector2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rectangle Canvas::ScreenRect(const RectTransform& rect) {
    const Rectangle r = InputRect(rect);
    return {r.x, ScreenSize().y - (r.y + r.height), r.width, r.height};
}

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("_sortingOrder", &Canvas::_sortingOrder).Field("_referenceResolution", &Canvas::_referenceResolution);
}

SF_REGISTER_COMPONENT(Canvas, "Canvas", Component);

}  // namespace engine
