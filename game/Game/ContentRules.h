#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class ReadContext;
}  // namespace engine

// The rules a whole scene of the game must keep, beyond each component's own ranges. The
// engine's content builder runs them on every scene it builds (the loader and --validate
// alike), so a scene that breaks one is refused before any of it runs:
//   - no two buildings of one scene share a save index (their progress would mix in the save);
//   - the first scene of the build is the persistent scene, never a level scene (one holding
//     the Locator).
class ContentRules {
public:
    // Both rules on the roots of one scene at `buildIndex` (-1: outside the build).
    static bool CheckScene(const std::vector<const engine::GameObject*>& roots, int buildIndex, engine::ReadContext& ctx);
};
