#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavObstacle.h"

namespace engine {

class NavGround;
class NavObstacleBox;

// The navigation of the loaded level: the NavMesh built from the active NavGround and the
// carving NavObstacleBoxes, and the path queries on it. The Engine owns one
// (Engine::Navigation()); the components register themselves in OnEnable and leave in
// OnDisable, so loading a level scene registers its ground and buildings and unloading it
// removes them.
//
// The mesh is rebuilt lazily, inside the first path request (or Refresh) after a change;
// nothing is rebuilt at the start of a frame. A level that loads, or a building that is
// placed, so costs one build however many components change in the frame. When only
// obstacles changed, only the mesh tiles their old and new footprints reach are rebuilt
// (NavMesh::Update), which keeps a building placed mid-level to a few milliseconds; another
// ground, a ground moved or resized and new settings build the whole mesh. Changes are
//   - a ground or carving box enabled or disabled, a box's carve flag, centre or size or a
//     ground's size changed, new build settings (these mark the world dirty);
//   - a ground or carving box moved or turned. Transforms send no notification, so every
//     request compares the current world poses with those of the last build (cheap next to a
//     build: one pose per registered component).
// Nothing is rebuilt while the inputs stay the same.
//
// Ground: when several grounds are active, the first one in the engine's search order (loaded
// scenes in load order, then hierarchy order; see engine/core/Find.h) is used and the others
// are ignored. The choice is made again whenever a ground is enabled or disabled (not when
// the hierarchy is merely reordered).
//
// Failures: with no active ground there is no mesh; requests fail with NoGround and one
// warning is logged, once until a ground is active again. A build that fails (a ground of no
// size, obstacles covering all of it) logs an error naming the ground and leaves no mesh, so
// requests fail with MeshBuildFailed until the inputs change. A box with a negative or
// non-finite size is left out of the build with a warning naming its object.
//
// Single thread. No call throws.
class NavWorld {
public:
    enum class PathStatus {
        Found,            // corners hold the path
        NoGround,         // no active NavGround
        MeshBuildFailed,  // the ground and obstacles gave no mesh (see the log)
        Unreachable,      // an end has no walkable ground near it, or the ends are not connected
    };

    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Settings of every build; changing them rebuilds at the next request.
    [[nodiscard]] const NavMeshBuildSettings& BuildSettings() const { return _settings; }
    void SetBuildSettings(const NavMeshBuildSettings& settings);

    // Called by the components in OnEnable / OnDisable. Adding twice or removing an unknown
    // component is harmless.
    void AddGround(NavGround& ground);
    void RemoveGround(NavGround& ground);
    void AddObstacle(NavObstacleBox& box);
    void RemoveObstacle(NavObstacleBox& box);

    // Makes the next request compare the inputs with the mesh's and bring the mesh up to date
    // (the components call it when their size or carve flag changes).
    void MarkDirty() { _dirty = true; }

    // Brings the mesh up to date with the registered components (rebuilding only when they
    // changed since the last build). Returns true when a mesh is ready for queries.
    bool Refresh();

    // Refreshes, then writes the path from start to end to `corners` as NavMesh::FindPath does
    // (first corner = start, last = end, each snapped to the nearest walkable point; y = the
    // ground's height). On failure `corners` is left empty.
    PathStatus FindPath(Vector3 start, Vector3 end, std::vector<Vector3>& corners);

    // The mesh as of the last Refresh (not refreshed by this call).
    [[nodiscard]] const NavMesh& Mesh() const { return _mesh; }
    // The ground the last Refresh used, or null.
    [[nodiscard]] NavGround* Ground() const { return _built.ground.Get(); }
    // How many meshes have been built successfully; for statistics and tests.
    [[nodiscard]] int BuildCount() const { return _buildCount; }

private:
    // What a build is made of, compared request by request to notice changes.
    struct Inputs {
        Ref<NavGround> ground;
        Vector2 groundMin{0.0f};
        Vector2 groundMax{0.0f};
        float groundY = 0.0f;
        std::vector<NavObstacle> obstacles;
        std::vector<Ref<NavObstacleBox>> boxes;  // the source of each obstacle, for messages
    };

    [[nodiscard]] NavGround* FirstGround() const;
    void Gather(Inputs& inputs);
    [[nodiscard]] static bool SameGeometry(const Inputs& a, const Inputs& b);
    // Fills _valid with the obstacles of _built that can go into a mesh, warning about the rest.
    void CollectValid();
    // Appends to `out` the obstacles of `from` that `without` does not hold (as a multiset).
    void Difference(const std::vector<NavObstacle>& from, const std::vector<NavObstacle>& without,
                    std::vector<NavObstacle>& out, bool clear = true);
    bool Rebuild();

    NavMeshBuildSettings _settings;
    std::vector<Ref<NavGround>> _grounds;
    std::vector<Ref<NavObstacleBox>> _boxes;
    NavMesh _mesh;
    Inputs _built;    // the inputs of the last build attempt
    Inputs _current;  // scratch for the comparison; kept to reuse its storage
    Ref<NavGround> _chosenGround;
    bool _chooseGround = true;  // the registered grounds changed since the choice
    bool _hasBuilt = false;     // a build has been attempted since construction
    bool _dirty = true;
    bool _rebuildAll = true;  // new settings: the next build cannot be limited to the obstacles' tiles
    bool _warnedNoGround = false;
    int _buildCount = 0;
    std::vector<NavObstacle> _valid;    // the obstacles that go into a build
    std::vector<NavObstacle> _inMesh;   // scratch: the obstacles of the mesh before an update
    std::vector<NavObstacle> _changed;  // scratch: the obstacles removed or added by an update
    std::vector<char> _matched;         // scratch of Difference
};

}  // namespace engine
