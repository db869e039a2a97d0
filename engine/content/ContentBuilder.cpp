/*
 * Builds object trees from parsed JSON and copies template prototypes. BuildObject clones a
 * template or creates a blank object, then ApplyEntry lays the entry's values over it and calls
 * BuildObject again for the children. Errors gather in the ReadContext, and reading often
 * continues after one so that a single run reports several. Ids are registered during building and
 * fixups run afterwards; a scene receives its roots only when these steps and the scene checks
 * have succeeded. Cloning takes two passes that share a RemapTable: copy the tree, then redirect
 * its references.
 */
#include "engine/content/ContentBuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ReadContext.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Accepts an index or a name; 31 passes and 32 is refused. A failed lookup can leave a negative
// number in `layer`, but the false result makes BuildObject give up the object.
bool ReadLayer(const Json& j, int& layer, ReadContext& ctx) {
    if (j.is_number()) {
        if (detail::ToInteger(j, layer) && layer >= 0 && layer < 32) return true;
        return ctx.Fail("expected a layer index 0..31");
    }
    if (j.is_string()) {
        layer = Layers::NameToLayer(j.get<std::string>());
        if (layer >= 0) return true;
        return ctx.Fail(fmt::format("unknown layer \"{}\"", j.get<std::string>()));
    }
    return ctx.Fail("expected a layer name");
}

bool CheckKeys(const Json& entry, std::initializer_list<std::string_view> allowed, ReadContext& ctx) {
    bool ok = true;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || it.key() == a;
        // FailAt stands left of && so that it runs, and reports the key, even when an earlier key
        // has already failed.
        if (!known) ok = ctx.FailAt(it.key(), "unknown key") && ok;
    }
    return ok;
}
}  // namespace

// Returns a detached object owned by the caller, or null once an error has been recorded. Null
// tells the caller to mark its own result as failed, so one bad descendant rejects the whole tree
// above it.
std::unique_ptr<GameObject> ContentBuilder::BuildObject(const Json& entry, ReadContext& ctx) {
    // Children build recursively; the limit keeps that recursion far from the stack's end.
    struct DepthScope {
        ReadContext& ctx;
        // Raising the depth here and lowering it in the destructor keeps the count right on each
        // early return below.
        explicit DepthScope(ReadContext& c) : ctx(c) { ctx.SetObjectDepth(ctx.ObjectDepth() + 1); }
        ~DepthScope() { ctx.SetObjectDepth(ctx.ObjectDepth() - 1); }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
    } depthScope(ctx);
    if (ctx.ObjectDepth() > kMaxObjectDepth) {
        ctx.Fail(fmt::format("objects nested deeper than {} levels", kMaxObjectDepth));
        return nullptr;
    }
    if (!entry.is_object()) {
        ctx.Fail("expected an object entry");
        return nullptr;
    }
    std::unique_ptr<GameObject> object;
    const bool isInstance = entry.contains("template");
    if (isInstance) {
        PathScope scope(ctx, "template");
        if (!entry["template"].is_string()) {
            ctx.Fail("expected a template path");
            return nullptr;
        }
        std::string error;
        GameObject* prototype = ctx.Assets() ? ctx.Assets()->LoadTemplate(entry["template"].get<std::string>(), &error) : nullptr;
        if (!prototype) {
            ctx.Fail(error.empty() ? "template not found" : error);
            return nullptr;
        }
        // The template's root takes the place of this entry, hence the minus one: an entry at
        // depth 3 with a template 2 levels high reaches level 4. The check comes before cloning
        // because CloneTree and RemapTree recurse as deep as the tree.
        if (ctx.ObjectDepth() - 1 + TreeHeight(*prototype) > kMaxObjectDepth) {
            ctx.Fail(fmt::format("objects nested deeper than {} levels with this template", kMaxObjectDepth));
            return nullptr;
        }
        // The prototype is shared through the asset cache, so the entry's values must go onto a
        // copy.
        object = Clone(*prototype);
    } else {
        // The kind of transform is fixed at creation, so the "rect" key has to be looked up before
        // ApplyEntry reads its contents.
        const bool rect = entry.contains("rect");
        std::string name = "GameObject";
        if (auto it = entry.find("name"); it != entry.end()) {
            if (!it->is_string()) {
                ctx.FailAt("name", "expected a string");
                return nullptr;
            }
            name = it->get<std::string>();
        }
        object = GameObject::CreateDetached(std::move(name), rect);
    }
    if (!ApplyEntry(*object, entry, ctx, isInstance)) {
        // The context may still know this object's address from RegisterId, and fixups run even
        // after a failure. Handing the object over, instead of destroying it here, keeps that
        // address valid until then.
        ctx.Discard(std::move(object));
        return nullptr;
    }
    return object;
}

// Applies the entry's keys in a fixed order: the object's own settings, overrides, added
// components, then children. In lines of the form `ok = call && ok` the call comes first so that
// it still runs after an earlier failure; swapping the operands would hide later errors.
bool ContentBuilder::ApplyEntry(GameObject& object, const Json& entry, ReadContext& ctx, bool isInstance) {
    // "template" and "overrides" are accepted just for instances; in a plain entry they count as
    // unknown keys.
    bool ok = isInstance ? CheckKeys(entry, {"template", "name", "id", "active", "layer", "transform", "rect", "overrides", "components", "children"}, ctx)
                         : CheckKeys(entry, {"name", "id", "active", "layer", "transform", "rect", "components", "children"}, ctx);
    // A plain object already got its name when BuildObject created it; an instance carries the
    // template's name until it is replaced here.
    if (isInstance) {
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string()) {
                object.SetName(it->get<std::string>());
            } else {
                ok = ctx.FailAt("name", "expected a string");
            }
        }
    }
    if (auto it = entry.find("id"); it != entry.end()) {
        PathScope scope(ctx, "id");
        if (!it->is_string()) {
            ok = ctx.Fail("expected a string");
        } else {
            ok = ctx.RegisterId(it->get<std::string>(), &object) && ok;
        }
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        if (!it->is_boolean()) {
            ok = ctx.FailAt("active", "expected a boolean");
        } else {
            // An entry without "active" leaves the flag alone, so an instance keeps its template's
            // state.
            object._activeSelf = it->get<bool>();
        }
    }
    if (auto it = entry.find("layer"); it != entry.end()) {
        PathScope scope(ctx, "layer");
        ok = ReadLayer(*it, object._layer, ctx) && ok;
    } else if (!isInstance && entry.contains("rect")) {
        object._layer = Layers::UI;
    }
    // Both keys write to the same transform, and "rect" is read second, so it wins where both set
    // a field.
    for (const char* key : {"transform", "rect"}) {
        if (auto it = entry.find(key); it != entry.end()) {
            PathScope scope(ctx, key);
            if (!it->is_object()) {
                ok = ctx.Fail("expected an object");
                continue;
            }
            const TypeInfo* type = object.GetTransform().Type();
            if (!type) {
                ok = ctx.Fail("transform type is not registered");
                continue;
            }
            // "transform" is accepted on either kind of transform, but "rect" needs a
            // RectTransform, which a clone has only if its prototype had one.
            if (std::string_view(key) == "rect" && type->name != "RectTransform") {
                ok = ctx.Fail("a template instance cannot turn its root into a UI object");
                continue;
            }
            ok = ReadFields(*type, static_cast<Object*>(&object.GetTransform()), *it, ctx) && ok;
        }
    }
    // Overrides come before added components and children, so their paths and component names are
    // looked up in the template's own content, not in what this entry adds.
    if (auto it = entry.find("overrides"); it != entry.end()) {
        PathScope scope(ctx, "overrides");
        if (!it->is_array()) {
            ok = ctx.Fail("expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                PathScope item(ctx, i);
                ok = ApplyOverride(object, (*it)[i], ctx) && ok;
            }
        }
    }
    if (auto it = entry.find("components"); it != entry.end()) {
        PathScope scope(ctx, "components");
        if (!it->is_array()) {
            ok = ctx.Fail("expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                PathScope item(ctx, i);
                ok = ReadComponent(object, (*it)[i], ctx) && ok;
            }
        }
    }
    if (auto it = entry.find("children"); it != entry.end()) {
        PathScope scope(ctx, "children");
        if (!it->is_array()) {
            ok = ctx.Fail("expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                PathScope item(ctx, i);
                // A failed child does not end the loop, so mistakes in its later siblings are
                // reported in the same run.
                if (auto child = BuildObject((*it)[i], ctx)) {
                    AddChild(object, std::move(child));
                } else {
                    ok = false;
                }
            }
        }
    }
    return ok;
}

// Creates the component on the object first and then fills it in place. After a failure the
// component stays attached, but the false result makes BuildObject reject the whole object.
bool ContentBuilder::ReadComponent(GameObject& object, const Json& entry, ReadContext& ctx) {
    if (!entry.is_object()) return ctx.Fail("expected a component entry");
    bool ok = CheckKeys(entry, {"type", "enabled", "fields"}, ctx);
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) return ctx.FailAt("type", "expected a component type name");
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->kind != TypeKind::Component) {
        return ctx.FailAt("type", fmt::format("unknown component type \"{}\"", typeName));
    }
    if (!type->create) return ctx.FailAt("type", fmt::format("\"{}\" is abstract", typeName));
    // An object gets its transform when it is created, so a listed one would be a second.
    if (typeName == "Transform" || typeName == "RectTransform") {
        return ctx.FailAt("type", "the transform is set with \"transform\"/\"rect\"");
    }
    Component* component = object.AddComponent(*type);
    if (!component) return ctx.FailAt("type", fmt::format("\"{}\" cannot be created", typeName));
    if (auto it = entry.find("enabled"); it != entry.end()) {
        if (!it->is_boolean()) {
            ok = ctx.FailAt("enabled", "expected a boolean");
        } else {
            component->_enabled = it->get<bool>();
        }
    }
    if (auto it = entry.find("fields"); it != entry.end()) {
        PathScope scope(ctx, "fields");
        if (!it->is_object()) return ctx.Fail("expected an object");
        ok = ReadFields(*type, static_cast<Object*>(component), *it, ctx) && ok;
    }
    // The scope is opened again because the checks also run when the entry has no "fields", which
    // lets them catch defaults that are not acceptable. They run before the file's fixups, so a
    // check cannot count on values that a fixup fills in.
    PathScope scope(ctx, "fields");
    return ok && RunChecks(*type, static_cast<Object*>(component), ctx);
}

// Changes one object inside a freshly cloned template, named by a path from its root; a missing or
// empty path means the root itself. Unlike ApplyEntry, it returns at once on several errors, since
// without a valid target or component the remaining keys have nothing to act on.
bool ContentBuilder::ApplyOverride(GameObject& root, const Json& entry, ReadContext& ctx) {
    if (!entry.is_object()) return ctx.Fail("expected an override entry");
    bool ok = CheckKeys(entry, {"path", "active", "component", "fields", "transform"}, ctx);
    GameObject* target = &root;
    if (auto it = entry.find("path"); it != entry.end() && it->is_string() && !it->get<std::string>().empty()) {
        target = root.FindPath(it->get<std::string>());
        if (!target) return ctx.FailAt("path", fmt::format("no child \"{}\" in the template", it->get<std::string>()));
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        if (!it->is_boolean()) return ctx.FailAt("active", "expected a boolean");
        target->_activeSelf = it->get<bool>();
    }
    if (auto it = entry.find("transform"); it != entry.end()) {
        PathScope scope(ctx, "transform");
        if (const TypeInfo* type = target->GetTransform().Type(); type && it->is_object()) {
            ok = ReadFields(*type, static_cast<Object*>(&target->GetTransform()), *it, ctx) && ok;
        } else {
            ok = ctx.Fail("expected an object");
        }
    }
    if (auto it = entry.find("component"); it != entry.end()) {
        if (!it->is_string()) return ctx.FailAt("component", "expected a component type name");
        const TypeInfo* type = TypeRegistry::Instance().Find(it->get<std::string>());
        Component* component = nullptr;
        if (type) {
            for (const auto& c : target->Components()) {
                // IsA lets a base type's name find a derived component. The first match in
                // component order is taken, so further components of that type cannot be reached
                // by an override.
                if (c->Type() && c->Type()->IsA(*type)) {
                    component = c.get();
                    break;
                }
            }
        }
        if (!component) {
            return ctx.FailAt("component", fmt::format("\"{}\" has no component \"{}\"", target->Name(), it->get<std::string>()));
        }
        if (auto f = entry.find("fields"); f != entry.end()) {
            PathScope scope(ctx, "fields");
            if (!f->is_object()) return ctx.Fail("expected an object");
            // Uses the component's actual type, not the type named in the entry, so fields of a
            // derived class can be set through its base name.
            ok = ReadFields(*component->Type(), static_cast<Object*>(component), *f, ctx) && ok;
            ok = ok && RunChecks(*component->Type(), static_cast<Object*>(component), ctx);
        }
    }
    return ok;
}

// Builds all the roots outside the scene and inserts them at the end, so a failure leaves the
// scene as it was.
bool ContentBuilder::BuildScene(const Json& file, Scene& scene, ReadContext& ctx, int buildIndex) {
    if (!file.is_object()) return ctx.Fail("expected a scene object with \"objects\"");
    auto it = file.find("objects");
    if (it == file.end() || !it->is_array()) return ctx.FailAt("objects", "expected an array of objects");
    // Owns the roots until insertion; an early return destroys them.
    std::vector<std::unique_ptr<GameObject>> roots;
    bool ok = true;
    {
        PathScope scope(ctx, "objects");
        for (size_t i = 0; i < it->size(); ++i) {
            PathScope item(ctx, i);
            if (auto object = BuildObject((*it)[i], ctx)) {
                roots.push_back(std::move(object));
            } else {
                ok = false;
            }
        }
    }
    // RunFixups comes first so that reference errors are reported even if an object failed. Ok()
    // also catches errors that were recorded without reaching a return value.
    ok = ctx.RunFixups() && ok && ctx.Ok();
    if (ok) {
        // Scene checks see the finished roots as read-only pointers, before insertion. They are
        // skipped for a broken scene, but once started they all run, even when one fails.
        std::vector<const GameObject*> rootView;
        for (const auto& r : roots) rootView.push_back(r.get());
        for (const auto& check : SceneChecks()) ok = check(rootView, buildIndex, ctx) && ok;
    }
    if (!ok) return false;  // broken scenes are refused whole
    for (auto& r : roots) scene.InsertRoot(std::move(r));
    return true;
}

// Reading and parsing fill `error` directly, while build errors gather in the context and are
// joined here, one to a line.
bool ContentBuilder::BuildSceneFile(AssetDatabase& assets, const std::string& path, Scene& scene, std::string& error, int buildIndex) {
    std::string text;
    if (!assets.ReadText(path, text, error)) return false;
    Json json;
    if (!ParseContentJson(text, path, json, error)) return false;
    ReadContext ctx(path, &assets);
    if (BuildScene(json, scene, ctx, buildIndex)) return true;
    error.clear();
    for (const auto& e : ctx.Errors()) error += (error.empty() ? "" : "\n") + e;
    // Ensures that a false result comes with a message even if a scene check failed without
    // recording one.
    if (error.empty()) error = path + ": broken scene";
    return false;
}

void ContentBuilder::AddSceneCheck(SceneCheck check) { SceneChecks().push_back(std::move(check)); }

// Created on first use, so a check can be added during static initialisation. The list is shared
// by the whole process and grows with each added check, which then applies to later scenes.
std::vector<ContentBuilder::SceneCheck>& ContentBuilder::SceneChecks() {
    static std::vector<SceneCheck> checks;
    return checks;
}

// Counts levels with the root as 1, as the depth check in BuildObject expects: a lone object gives
// 1, a root with a grandchild 3. The explicit stack avoids recursion.
int ContentBuilder::TreeHeight(const GameObject& root) {
    int height = 0;
    std::vector<std::pair<const GameObject*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        const auto [object, depth] = stack.back();
        stack.pop_back();
        height = std::max(height, depth);
        for (const auto& child : object->Children()) stack.emplace_back(child.get(), depth + 1);
    }
    return height;
}

void ContentBuilder::AddChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    parent.AttachChild(std::move(child), -1);
}

// Two passes are needed because a reference can point forward: a component on the first child may
// name the second child, which has no copy yet. The table is complete only when CloneTree returns.
std::unique_ptr<GameObject> ContentBuilder::Clone(const GameObject& original) {
    RemapTable table;
    auto copy = CloneTree(original, table);
    RemapTree(*copy, table);
    return copy;
}

// Copies one object and then its children, adding each original and its copy to the table.
// Objects, transforms and components all get entries, since a field may refer to any of them.
std::unique_ptr<GameObject> ContentBuilder::CloneTree(const GameObject& original, RemapTable& table) {
    const bool rect = original.GetTransform().TypeName() == "RectTransform";
    auto copy = GameObject::CreateDetached(original.Name(), rect);
    copy->_activeSelf = original._activeSelf;
    copy->_layer = original._layer;
    table.Add(static_cast<const Object*>(&original), static_cast<Object*>(copy.get()));
    const Transform& fromTransform = original.GetTransform();
    Transform& toTransform = copy->GetTransform();
    table.Add(static_cast<const Object*>(&fromTransform), static_cast<Object*>(&toTransform));
    if (const TypeInfo* t = fromTransform.Type()) {
        t->ForEachField([&](const TypeInfo&, const FieldInfo& f) {
            if (f.copy) f.copy(static_cast<const Object*>(&fromTransform), static_cast<Object*>(&toTransform));
        });
    } else {
        toTransform.SetLocalPosition(fromTransform.LocalPosition());
        toTransform.SetLocalRotation(fromTransform.LocalRotation());
        toTransform.SetLocalScale(fromTransform.LocalScale());
    }
    // Slot 0 holds the transform, which came with the new object and was copied above; starting at
    // 0 would add a second one.
    for (size_t i = 1; i < original._components.size(); ++i) {
        const Component& from = *original._components[i];
        // Components already waiting to be destroyed get no copy and no table entry; the same
        // holds for children below.
        if (from._destroyQueued) continue;
        const TypeInfo* type = from.Type();
        if (!type || !type->create) continue;  // unregistered types cannot be copied
        auto object = type->create();
        auto* to = dynamic_cast<Component*>(object.get());
        if (!to) continue;
        // Ownership is released only after the cast succeeded; on a failed cast `object` still
        // owns the instance and frees it. From here to the push_back nothing owns it.
        object.release();
        type->ForEachField([&](const TypeInfo&, const FieldInfo& f) {
            if (f.copy) f.copy(static_cast<const Object*>(&from), static_cast<Object*>(to));
        });
        to->_enabled = from._enabled;
        // The component is put into the list directly, not through AddComponent, so its owner has
        // to be set here.
        to->_gameObject = copy.get();
        copy->_components.push_back(std::unique_ptr<Component>(to));
        table.Add(static_cast<const Object*>(&from), static_cast<Object*>(to));
    }
    for (const auto& child : original._children) {
        if (child->_destroyQueued) continue;
        copy->AttachChild(CloneTree(*child, table), -1);
    }
    return copy;
}

// Before this pass, copied references still point into the original tree. Unlike the copy loop,
// this one includes slot 0, so references held by the transform are redirected too; fields without
// a remap function are left as copied.
void ContentBuilder::RemapTree(GameObject& copy, const RemapTable& table) {
    for (const auto& c : copy._components) {
        if (const TypeInfo* type = c->Type()) {
            type->ForEachField([&](const TypeInfo&, const FieldInfo& f) {
                if (f.remap) f.remap(static_cast<Object*>(c.get()), table);
            });
        }
    }
    for (const auto& child : copy._children) RemapTree(*child, table);
}

}  // namespace engine
