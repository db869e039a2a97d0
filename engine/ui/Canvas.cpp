/*
 * Keeps root canvases fitted to the screen and hands out canvases and graphics in draw order.
 * Enabling a canvas puts it in one shared list, which RootCanvases() filters and sorts only when
 * it is marked stale or the object tree's version has moved on. ForceUpdateCanvases() fits each
 * canvas of that result, and the fit records its inputs so that an unchanged frame costs only a
 * comparison. Rectangles read through InputRect() and ScreenRect() are as fresh as the last
 * update, so callers run the update first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The enabled canvases, and the active root canvases among them in search order.
struct CanvasList {
    // Not owning: OnDisable() and the destructor take a canvas out through Forget() before its
    // pointer can dangle.
    std::vector<Canvas*> enabled;
    std::vector<Canvas*> roots;
    std::uint64_t hierarchyVersion = 0;
    bool stale = true;
};

CanvasList& Canvases() {
    static CanvasList list;
    return list;
}

// The component's place in the search order: the position of its scene among the loaded ones
// (the survivors' scene last), the index of each object from the root down, the component's
// index on its object. False when no loaded scene holds it.
bool SearchKey(const Component& component, std::vector<size_t>& key) {
    // The key is gathered from the component up to the scene and reversed at the end. Component 1
    // on child 2 of root object 0 in scene 1 pushes 1, 2, 0, 1 and ends as {1, 0, 2, 1}, so a
    // plain lexicographic comparison gives search order.
    key.clear();
    const GameObject& object = component.GetGameObject();
    const auto& components = object.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &component) key.push_back(i);
    }
    const GameObject* o = &object;
    // Captures `o` by reference, so each call looks up the object the climb has reached; after the
    // loop that is the root object.
    const auto indexIn = [&](const std::vector<std::unique_ptr<GameObject>>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == o) return i;
        }
        return list.size();
    };
    for (; o->Parent(); o = o->Parent()) key.push_back(indexIn(o->Parent()->Children()));
    const Scene* scene = o->GetScene();
    if (!scene || !Engine::HasCurrent()) return false;
    key.push_back(indexIn(scene->Roots()));
    SceneManager& scenes = Engine::Current().Scenes();
    const auto& loaded = scenes.LoadedScenes();
    size_t position = 0;
    while (position < loaded.size() && loaded[position].get() != scene) ++position;
    // For the survivors' scene the position stays at loaded.size(), one past every loaded scene,
    // which sorts it last.
    if (position == loaded.size() && scene != &scenes.SurvivingScene()) return false;
    key.push_back(position);
    std::reverse(key.begin(), key.end());
    return true;
}

const std::vector<Canvas*>& RootCanvases() {
    CanvasList& list = Canvases();
    // A changed sorting order need not mark the list stale: this order ignores it, and
    // CanvasesInDrawOrder() applies it on each call.
    if (!list.stale && list.hierarchyVersion == GameObject::HierarchyVersion()) return list.roots;
    // Kept between sorts with their keys' room: every spawn or copy changes the tree, and the
    // next hit test sorts again. Nothing below calls back into this.
    static std::vector<std::pair<std::vector<size_t>, Canvas*>> keyed;
    size_t count = 0;
    for (Canvas* canvas : list.enabled) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        if (count == keyed.size()) keyed.emplace_back();
        // The count moves on only when a key was found, so the slot of a canvas outside the loaded
        // scenes is reused by the next one. Slots past the count hold leftovers, and the sort must
        // stop before them.
        if (SearchKey(*canvas, keyed[count].first)) keyed[count++].second = canvas;
    }
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(count);
    std::sort(keyed.begin(), end, [](const auto& a, const auto& b) { return a.first < b.first; });
    list.roots.clear();
    for (auto it = keyed.begin(); it != end; ++it) list.roots.push_back(it->second);
    list.hierarchyVersion = GameObject::HierarchyVersion();
    list.stale = false;
    return list.roots;
}

void Forget(Canvas* canvas) {
    CanvasList& list = Canvases();
    // Does no harm when the canvas is not listed, so it can run before an insert and again on
    // destruction.
    list.enabled.erase(std::remove(list.enabled.begin(), list.enabled.end(), canvas), list.enabled.end());
    list.stale = true;
}

void CollectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
    // Checking the object's own flag is enough, because the walk starts at an object active in the
    // hierarchy and never descends below an inactive one.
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

// Climbs to the very top instead of stopping at the first canvas found, so the last match, the
// highest, wins.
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
    // The smaller ratio lets both axes fit. A 2160x2880 screen with a 1080x1920 reference gives
    // min(2, 1.5) = 1.5, and the canvas becomes 1440x1920 reference pixels.
    return std::min(screen.x / _referenceResolution.x, screen.y / _referenceResolution.y);
}

RectTransform* Canvas::GetRectTransform() const { return dynamic_cast<RectTransform*>(&GetTransform()); }

// The caller must have checked that the RectTransform exists. Exact float comparison works here
// because unchanged inputs reproduce the same values bit for bit.
bool Canvas::FitIsCurrent(const Vector2& screen, float scale, const Matrix4& parentToWorld) const {
    const RectTransform* rect = GetRectTransform();
    const Vector2 size = scale > 0.0f ? screen / scale : screen;
    return _fit.valid && _fit.hierarchyVersion == GameObject::HierarchyVersion() &&
           _fit.uiMoveVersion == Transform::UiMoveVersion() && _fit.screen == screen && _fit.scale == scale &&
           _fit.parentToWorld == parentToWorld && rect->_sizeDelta == size && rect->_anchorMin == Vector2(0.0f) &&
           rect->_anchorMax == Vector2(0.0f) && rect->_pivot == Vector2(0.5f) && rect->LocalScale() == _fit.localScale &&
           rect->LocalRotation() == _fit.localRotation;
}

void Canvas::FitToScreen() {
    RectTransform* rect = GetRectTransform();
    if (!rect || !IsRootCanvas()) return;
    const Vector2 screen = ScreenSize();
    const float scale = ScaleFactor();
    const Transform* parentTransform = rect->Parent();
    // Part of the fit's inputs, because the local scale written below depends on what lies above
    // the canvas.
    const Matrix4 parentToWorld = parentTransform ? parentTransform->LocalToWorldMatrix() : Matrix4(1.0f);
    // Every frame would otherwise bring the whole UI tree in step again.
    if (FitIsCurrent(screen, scale, parentToWorld)) return;
    const Vector2 size = scale > 0.0f ? screen / scale : screen;
    // Moves made through Transform inside are measured against the old size.
    if (size != rect->_sizeDelta) rect->ForceUpdateRectTransforms();
    // These writes bypass the setters, so the ForceUpdateRectTransforms() call below has to bring
    // the rectangles in step.
    rect->_anchorMin = Vector2(0.0f);
    rect->_anchorMax = Vector2(0.0f);
    rect->_pivot = Vector2(0.5f);
    rect->_sizeDelta = size;
    rect->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    const Transform* parent = rect->Parent();
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
    // Dividing by the parent's scale cancels it: a factor of 1.5 under a parent scaled by 2 gives
    // a local 0.75. An axis where the parent's scale is zero takes the factor undivided.
    rect->SetLocalScale({parentScale.x != 0.0f ? scale / parentScale.x : scale,
                         parentScale.y != 0.0f ? scale / parentScale.y : scale,
                         parentScale.z != 0.0f ? scale / parentScale.z : scale});
    // Through Transform: the update below takes the new local position as the anchored one.
    rect->SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    rect->ForceUpdateRectTransforms();
    // Taken after the update, so version changes made by the fit itself are included; read
    // earlier, they could make the next check fail without need.
    _fit = {true,   GameObject::HierarchyVersion(), Transform::UiMoveVersion(), screen, scale, parentToWorld,
            rect->LocalScale(), rect->LocalRotation()};
}

Canvas::~Canvas() { Forget(this); }

void Canvas::OnDisable() { Forget(this); }

void Canvas::OnEnable() {
    // Removing first keeps the canvas from being listed twice.
    Forget(this);
    Canvases().enabled.push_back(this);
    // Forces a full fit, whatever was recorded before the canvas was enabled.
    _fit.valid = false;
    if (IsRootCanvas()) {
        FitToScreen();
    } else if (RectTransform* rect = GetRectTransform()) {
        rect->ForceUpdateChain();
        rect->ForceUpdateRectTransforms();
    }
}

void Canvas::ForceUpdateCanvases() {
    const std::vector<Canvas*>& roots = RootCanvases();
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->FitToScreen();
}

std::vector<Canvas*> Canvas::CanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    CanvasesInDrawOrder(out);
    return out;
}

void Canvas::CanvasesInDrawOrder(std::vector<Canvas*>& out) {
    const std::vector<Canvas*>& roots = RootCanvases();
    out.assign(roots.begin(), roots.end());
    // A stable insertion sort by sorting order: a handful of canvases, and std::stable_sort
    // would take a scratch buffer from the heap every frame.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* canvas = out[i];
        std::size_t j = i;
        // The strict comparison keeps ties in search order: sorting orders 5, 0, 5 become 0, 5, 5
        // with the first 5 still ahead of the second.
        for (; j > 0 && out[j - 1]->_sortingOrder > canvas->_sortingOrder; --j) out[j] = out[j - 1];
        out[j] = canvas;
    }
}

// Appends without clearing `out`, so the caller empties it. Graphics under nested canvases are
// included, since the walk does not stop at them.
void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    if (!GetGameObject().ActiveInHierarchy()) return;
    CollectGraphics(GetGameObject(), out);
}

Rectangle Canvas::InputRect(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Taking the extremes of the corners gives a box with non-negative size even when the
    // rectangle is rotated or mirrored.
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
    // Flips the y axis: on a screen 1920 high, a rectangle with its bottom at 100 and a height of
    // 50 gets its top at 1920 - 150 = 1770.
    return {r.x, ScreenSize().y - (r.y + r.height), r.width, r.height};
}

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("_sortingOrder", &Canvas::_sortingOrder).Field("_referenceResolution", &Canvas::_referenceResolution);
}

SF_REGISTER_COMPONENT(Canvas, "Canvas", Component);

}  // namespace engine
