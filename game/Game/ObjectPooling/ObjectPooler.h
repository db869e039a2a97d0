#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Game/ContentLimits.h"
#include "Utilities/RingQueue.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"

namespace Velt::Game {

// Makes the level scene the active scene when the scene of `pooler` is not the active one, as
// the level scene manager does after a load (a pool may build up before the load ends).
void ActivateLevelSceneFor(const engine::Component& pooler);

// Pre-created, deactivated copies of template objects, handed out by pool id and recycled in
// turn, so that play spawns effects, workers and texts without creating objects.
//
// T is the pooled type: engine::GameObject (SceneObjectPool) or engine::Component
// (ComponentPool, whose templates are components and which works on their objects).
//
// Build-up runs on the pooler's first frame (Start), after every component of its scene was
// created: the level scene becomes the active scene if the pooler's scene is not; then for each
// definition, in order, `size` copies of the template are made at the template's own pose,
// moved under `parent` (keeping their world pose) when one is set, deactivated, and queued
// under the definition's id.
//
// Every copy, up front or grown at run time, is made in the pooler's own scene, whichever
// scene is active, so that the copies unload with the level that owns the pool.
//
// A copy handed out stays in the rotation; its user deactivates it when done (an income text
// does so at the end of its animation) and the rotation reuses it when it comes round again.
// The pool never destroys its copies: they belong to the scene they were created in and go
// with it.
template <class T>
class ObjectPooler : public engine::Component {
    static_assert(std::is_same_v<T, engine::GameObject> || std::is_same_v<T, engine::Component>);

public:
    // One pool definition, authored in the pooler's `pools` list.
    struct Pool {
        int id = 0;                              // unique within one pooler
        engine::Ref<T> templateObject;           // authored as "template"
        int size = 1;                            // copies made up front
        engine::Ref<engine::Transform> parent;   // where the copies go; empty: the scene root

        static void Reflect(engine::RecordBuilder<Pool>& r) {
            r.Field("id", &Pool::id).Field("template", &Pool::templateObject).Field("size", &Pool::size).Field("parent", &Pool::parent);
        }
    };

    static void Reflect(engine::TypeBuilder<ObjectPooler>& type) {
        type.Field("pools", &ObjectPooler::_pools).Check([](const ObjectPooler& pooler, engine::ReadContext& ctx) {
            bool ok = true;
            engine::PathScope list(ctx, "pools");
            for (std::size_t i = 0; i < pooler._pools.size(); ++i) {
                const int size = pooler._pools[i].size;
                if (size < 0 || size > GameContent::kMaxPoolSize) {
                    engine::PathScope item(ctx, i);
                    ok = ctx.FailAt("size", fmt::format("expected a pool size 0..{}", GameContent::kMaxPoolSize));
                }
            }
            return ok;
        });
    }

    // Hands out the next copy of pool `id`, active, at the given world position and rotation:
    //   - no pool under `id`: logs the warning "Pool with index <id> doesn't exist." and
    //     returns null, touching nothing;
    //   - copies destroyed by someone else leave the pool as the rotation meets them;
    //   - the next copy still active (in use): the pool grows by a new copy of the template
    //     (at the scene root, not under `parent`) and returns it. The busy copy moves to the
    //     back of the rotation and the new copy is queued after it, once. A spawn never returns
    //     a copy still in use.
    // The returned copy is at the back of the rotation. For a ComponentPool the result is the
    // copy's counterpart of the template component.
    T* SpawnFromPool(int id, const engine::Vector3& position, const engine::Quaternion& rotation) {
        auto found = _poolDictionary.find(id);
        if (found == _poolDictionary.end()) {
            engine::Log::Warning("Pool with index {} doesn't exist.", id);
            return nullptr;
        }
        RingQueue<engine::Ref<T>>& queue = found->second;
        while (!queue.Empty() && !queue.Front()) {
            queue.PopFront();
        }
        T* copy = nullptr;
        if (!queue.Empty() && !ObjectOf(*queue.Front()).ActiveSelf()) {
            copy = queue.Front().Get();
            queue.PopFront();
        } else {
            if (!queue.Empty()) {
                queue.PushBack(queue.Front());
                queue.PopFront();
            }
            const Pool* definition = FindDefinition(id);
            if (definition == nullptr || !definition->templateObject) {
                return nullptr;
            }
            copy = MakeCopy(*definition->templateObject);
            if (copy == nullptr) {
                return nullptr;
            }
        }
        engine::GameObject& object = ObjectOf(*copy);
        object.SetActive(true);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(rotation);
        queue.PushBack(copy);
        return copy;
    }

    [[nodiscard]] const std::vector<Pool>& Pools() const { return _pools; }
    // Definitions set in code take effect at the next build-up (the pooler's first frame).
    void SetPools(std::vector<Pool> pools) { _pools = std::move(pools); }

    // The copies of pool `id` in rotation order (front first), destroyed ones included until
    // the rotation drops them; empty for an unknown id.
    [[nodiscard]] std::vector<T*> Copies(int id) const {
        std::vector<T*> out;
        if (auto found = _poolDictionary.find(id); found != _poolDictionary.end()) {
            for (std::size_t i = 0; i < found->second.Size(); ++i) {
                out.push_back(found->second[i].Get());
            }
        }
        return out;
    }

protected:
    ObjectPooler() = default;

    void Start() override { BuildPools(); }

    // Makes the copies of every definition; replaces whatever the pools held before.
    void BuildPools() {
        _poolDictionary = {};
        ActivateLevelSceneFor(*this);
        for (const Pool& definition : _pools) {
            if (_poolDictionary.count(definition.id) != 0) {
                engine::Log::Warning("Pool with index {} is defined twice; the later definition is ignored.", definition.id);
                continue;
            }
            RingQueue<engine::Ref<T>>& queue = _poolDictionary[definition.id];
            if (!definition.templateObject) {
                continue;
            }
            for (int i = 0; i < definition.size; ++i) {
                T* copy = MakeCopy(*definition.templateObject);
                if (copy == nullptr) {
                    continue;
                }
                engine::GameObject& object = ObjectOf(*copy);
                if (definition.parent) {
                    object.GetTransform().SetParent(definition.parent.Get(), true);
                }
                object.SetActive(false);
                queue.PushBack(copy);
            }
        }
    }

private:
    static engine::GameObject& ObjectOf(T& copy) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return copy;
        } else {
            return copy.GetGameObject();
        }
    }

    // A copy at the root of the pooler's scene (none when the pooler is in no scene).
    T* MakeCopy(const T& original) const {
        engine::Scene* scene = GetGameObject().GetScene();
        if (scene == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return engine::Instantiate(original, *scene);
        } else {
            return engine::Instantiate<engine::Component>(original, *scene);
        }
    }

    const Pool* FindDefinition(int id) const {
        for (const Pool& definition : _pools) {
            if (definition.id == id) {
                return &definition;
            }
        }
        return nullptr;
    }

    std::vector<Pool> _pools;
    std::unordered_map<int, RingQueue<engine::Ref<T>>> _poolDictionary;
};

}  // namespace Velt::Game
