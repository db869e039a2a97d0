/*
 * Keeps one navigation mesh in step with the registered grounds and boxes, doing the work when a
 * path is asked for. FindPath calls Refresh, which gathers a snapshot into _current, compares it
 * with _built, and then keeps the mesh, updates some tiles or builds it whole. The snapshots are
 * swapped before building, so CollectValid and Rebuild read the new inputs from _built. A failed
 * attempt is remembered like a successful one and is not repeated until something changes.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Find.h"
#include "engine/nav/NavGround.h"
#include "engine/nav/NavObstacleBox.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// Compares exactly, without a tolerance, so even a tiny move counts as a change.
bool SameObstacle(const NavObstacle& a, const NavObstacle& b) {
    return a.center == b.center && a.halfExtents == b.halfExtents && a.yawDegrees == b.yawDegrees;
}

bool IsValid(const NavObstacle& o) {
    const auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    return std::isfinite(o.center.x) && std::isfinite(o.center.y) && std::isfinite(o.center.z) &&
           std::isfinite(o.yawDegrees) && ok(o.halfExtents.x) && ok(o.halfExtents.y) && ok(o.halfExtents.z);
}

template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) {
        list.emplace_back(&item);
    }
}

template <class T>
bool RemoveIfPresent(std::vector<Ref<T>>& list, T& item) {
    const auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) {
        return false;
    }
    // Erasing keeps the order of the rest, which matters because SameGeometry compares obstacles
    // by index and FirstGround falls back to the front entry.
    list.erase(it);
    return true;
}

}  // namespace

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

void NavWorld::SetBuildSettings(const NavMeshBuildSettings& settings) {
    _settings = settings;
    _dirty = true;
    // New settings affect every tile, so this flag keeps Refresh from taking the obstacles-only
    // route.
    _rebuildAll = true;
}

void NavWorld::AddGround(NavGround& ground) {
    AddOnce(_grounds, ground);
    _chooseGround = true;
    _dirty = true;
}

void NavWorld::RemoveGround(NavGround& ground) {
    if (RemoveIfPresent(_grounds, ground)) {
        _chooseGround = true;
        _dirty = true;
    }
}

void NavWorld::AddObstacle(NavObstacleBox& box) {
    AddOnce(_boxes, box);
    // A box that does not carve leaves the mesh as it is.
    if (box.Carve()) {
        _dirty = true;
    }
}

void NavWorld::RemoveObstacle(NavObstacleBox& box) {
    // The removal comes first in the condition so that a box that does not carve also leaves the
    // list; only the dirty flag depends on Carve().
    if (RemoveIfPresent(_boxes, box) && box.Carve()) {
        _dirty = true;
    }
}

NavGround* NavWorld::FirstGround() const {
    if (_grounds.empty()) {
        return nullptr;
    }
    if (_grounds.size() == 1) {
        return _grounds.front().Get();
    }
    NavGround* first = nullptr;
    VisitObjects(false, [&](GameObject& object) {
        for (const auto& component : object.Components()) {
            auto* ground = dynamic_cast<NavGround*>(component.get());
            // An object in the scenes may hold a ground that is not registered, for example a
            // disabled one, so the component must also be in _grounds.
            if (ground != nullptr && std::find(_grounds.begin(), _grounds.end(), ground) != _grounds.end()) {
                first = ground;
                return false;
            }
        }
        return true;
    });
    // A registered ground outside the loaded scenes (a detached test tree) still counts.
    return first != nullptr ? first : _grounds.front().Get();
}

void NavWorld::Gather(Inputs& inputs) {
    // With several grounds the choice walks the scene graph: make it only when they change.
    if (_chooseGround) {
        _chosenGround = FirstGround();
        _chooseGround = false;
    }
    inputs.ground = _chosenGround;
    if (NavGround* ground = inputs.ground.Get()) {
        inputs.groundMin = ground->Min();
        inputs.groundMax = ground->Max();
        inputs.groundY = ground->Height();
    } else {
        // Fixed values without a ground keep successive snapshots equal, so Refresh does not take
        // leftovers of an earlier ground for a change.
        inputs.groundMin = inputs.groundMax = Vector2{0.0f};
        inputs.groundY = 0.0f;
    }
    inputs.obstacles.clear();
    inputs.boxes.clear();
    for (const Ref<NavObstacleBox>& box : _boxes) {
        if (box && box->Carve()) {
            // The two lists grow together: entry i of boxes is the source of entry i of obstacles,
            // and CollectValid relies on that to name the object.
            inputs.obstacles.push_back(box->WorldObstacle());
            inputs.boxes.push_back(box);
        }
    }
}

bool NavWorld::SameGeometry(const Inputs& a, const Inputs& b) {
    if (a.ground != b.ground || a.groundMin != b.groundMin || a.groundMax != b.groundMax || a.groundY != b.groundY ||
        a.obstacles.size() != b.obstacles.size()) {
        return false;
    }
    // The sizes are equal here, so i is valid in both lists. The same obstacles in another order
    // count as different; Refresh then finds an empty difference and leaves the mesh alone.
    for (size_t i = 0; i < a.obstacles.size(); ++i) {
        if (!SameObstacle(a.obstacles[i], b.obstacles[i])) {
            return false;
        }
    }
    return true;
}

bool NavWorld::Refresh() {
    Gather(_current);
    if (_hasBuilt && !_dirty && SameGeometry(_current, _built)) {
        // After a failed build with unchanged inputs this returns false without trying, or
        // logging, again.
        return _mesh.IsBuilt();
    }
    // Only obstacles changed on a mesh that stands: rebuild the tiles they reach.
    const bool obstaclesOnly = _hasBuilt && !_rebuildAll && _mesh.IsBuilt() && _current.ground &&
                               _current.ground == _built.ground && _current.groundMin == _built.groundMin &&
                               _current.groundMax == _built.groundMax && _current.groundY == _built.groundY;
    // From here _built holds the new inputs and _current the old ones, so the comparison for
    // obstaclesOnly has to come before the swap.
    std::swap(_current, _built);
    _hasBuilt = true;
    _dirty = false;
    _rebuildAll = false;
    if (obstaclesOnly) {
        // Saves the obstacles the mesh now contains before CollectValid overwrites _valid.
        _inMesh.swap(_valid);
        CollectValid();
        // Collects the removed obstacles, then appends the added ones. A box moved from x = 0 to x
        // = 5 appears twice, so the tiles under both its old and its new footprint are rebuilt.
        Difference(_inMesh, _valid, _changed);
        Difference(_valid, _inMesh, _changed, false);
        // Reached when the world was marked dirty without effect on the mesh, such as by resizing
        // a box that does not carve. The mesh stands, as obstaclesOnly requires.
        if (_changed.empty()) {
            return true;
        }
        if (_mesh.Update(_valid, _changed)) {
            ++_buildCount;
            return true;
        }
        // A whole build says what is wrong, the same way a first build does.
        return Rebuild();
    }
    CollectValid();
    return Rebuild();
}

void NavWorld::Difference(const std::vector<NavObstacle>& from, const std::vector<NavObstacle>& without,
                          std::vector<NavObstacle>& out, bool clear) {
    if (clear) {
        out.clear();
    }
    // A multiset difference: each obstacle of `without` cancels one equal obstacle of `from`.
    _matched.assign(without.size(), 0);
    for (const NavObstacle& o : from) {
        bool found = false;
        for (size_t j = 0; j < without.size() && !found; ++j) {
            // Each entry of `without` can cancel only once: with from = {A, A} and without = {A},
            // the first A is matched and the second goes to `out`, so removing one of two
            // identical boxes is noticed.
            if (!_matched[j] && SameObstacle(o, without[j])) {
                _matched[j] = 1;
                found = true;
            }
        }
        if (!found) {
            out.push_back(o);
        }
    }
}

void NavWorld::CollectValid() {
    _valid.clear();
    for (size_t i = 0; i < _built.obstacles.size(); ++i) {
        const NavObstacle& obstacle = _built.obstacles[i];
        if (IsValid(obstacle)) {
            _valid.push_back(obstacle);
            continue;
        }
        const NavObstacleBox* box = _built.boxes[i].Get();
        // Doubled back to the full size, the unit of the component's field: a half extent of -0.5
        // is reported as -1.
        const Vector3 size = 2.0f * obstacle.halfExtents;
        Log::Warning("Navigation: the NavObstacleBox on '{}' is left out of the mesh: its size ({}, {}, {}) must be "
                     ">= 0 and its pose finite",
                     box != nullptr ? box->GetGameObject().HierarchyPath() : std::string("?"), size.x, size.y, size.z);
    }
}

// Builds the whole mesh from _built and _valid, so both must be filled first. On failure the mesh
// is cleared, which stops queries from using an outdated one and makes the next change go through
// a whole build again.
bool NavWorld::Rebuild() {
    NavGround* ground = _built.ground.Get();
    if (ground == nullptr) {
        _mesh.Clear();
        if (!_warnedNoGround) {
            Log::Warning("Navigation: no active NavGround in the loaded scenes; path requests fail until one is "
                         "enabled");
            _warnedNoGround = true;
        }
        return false;
    }
    _warnedNoGround = false;

    std::string error;
    if (!_mesh.Build(_settings, _built.groundMin, _built.groundMax, _built.groundY, _valid, &error)) {
        _mesh.Clear();
        Log::Error("Navigation: no mesh for the NavGround on '{}' (size {} x {} m): {}",
                   ground->GetGameObject().HierarchyPath(), ground->Size().x, ground->Size().y, error);
        return false;
    }
    ++_buildCount;
    return true;
}

NavWorld::PathStatus NavWorld::FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& corners) {
    corners.clear();
    if (!Refresh()) {
        // Refresh has already moved the latest inputs into _built, so a ground there means that
        // one was found but gave no mesh.
        return _built.ground ? PathStatus::MeshBuildFailed : PathStatus::NoGround;
    }
    return _mesh.FindPath(start, end, corners) ? PathStatus::Found : PathStatus::Unreachable;
}

}  // namespace engine
