/*
 * Checks a scene's content for buildings that share a save index and, in the first scene of the
 * build, for a Locator. CheckScene walks the flat list that AllObjects makes of the object tree,
 * looks at each component and reports problems through the read context.
 */
#include "Game/ContentRules.h"

#include <map>
#include <utility>

#include <fmt/format.h>

#include "Building.h"
#include "Locator.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ReadContext.h"
#include "engine/core/GameObject.h"

namespace {
// Every object of the scene, parents before children, without recursion.
std::vector<const engine::GameObject*> AllObjects(const std::vector<const engine::GameObject*>& roots) {
    std::vector<const engine::GameObject*> out;
    // The stack pops from its end, so roots and children go in reversed to come out in their own
    // order.
    std::vector<const engine::GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const engine::GameObject* object = stack.back();
        stack.pop_back();
        out.push_back(object);
        const auto& children = object->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// Initialising this constant is what runs the registration, so no other code has to call it.
const bool kRegistered = [] {
    engine::ContentBuilder::AddSceneCheck(&ContentRules::CheckScene);
    return true;
}();
}  // namespace

bool ContentRules::CheckScene(const std::vector<const engine::GameObject*>& roots, int buildIndex, engine::ReadContext& ctx) {
    bool ok = true;
    std::map<int, std::string> owners;
    for (const engine::GameObject* object : AllObjects(roots)) {
        for (const auto& component : object->Components()) {
            if (const auto* building = dynamic_cast<const Building*>(component.get())) {
                // emplace keeps the first owner of an index, so a third building with it is also
                // reported against the first. The loop carries on after a failure to find further
                // clashes.
                const auto [it, added] = owners.emplace(building->SaveIndex(), object->HierarchyPath());
                if (!added) {
                    ok = ctx.Fail(fmt::format("\"{}\" and \"{}\" share the save index {}", it->second, object->HierarchyPath(),
                                              building->SaveIndex()));
                }
            }
            if (buildIndex == 0 && dynamic_cast<const Locator*>(component.get()) != nullptr) {
                ok = ctx.Fail(fmt::format("\"{}\" holds a Locator: the first scene of the build must be the persistent scene, "
                                          "not a level scene", object->HierarchyPath()));
            }
        }
    }
    return ok;
}
