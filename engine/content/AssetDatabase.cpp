/*
 * Turns content paths into cached objects. Load normalises the path, returns the object already
 * held for it or builds a new one, and passes that to Add, which takes ownership and records the
 * path. JSON is read under a ReadContext that gathers errors, while other extensions go to a
 * registered loader. Loading can re-enter itself, because a file may name others, and _loading
 * holds the JSON paths in progress to stop cycles and overlong chains. A failed load caches
 * nothing, so the next request tries again.
 */
#include "engine/content/AssetDatabase.h"

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ReadContext.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// A function-local static is built on first use, so static initialisers in other source files can
// register loaders whatever the initialisation order.
std::unordered_map<std::string, AssetDatabase::Loader>& Loaders() {
    static std::unordered_map<std::string, AssetDatabase::Loader> loaders;
    return loaders;
}

std::string Normalise(std::string_view path) {
    std::string p(path);
    for (auto& c : p) {
        if (c == '\\') c = '/';
    }
    while (p.rfind("./", 0) == 0) p.erase(0, 2);
    return p;
}

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string out;
    for (const auto& e : errors) out += (out.empty() ? "" : "\n") + e;
    return out;
}
}  // namespace

// The key keeps its leading dot, to match what path::extension() returns in Load. A second
// registration for an extension replaces the first.
void AssetDatabase::RegisterLoader(std::string extension, Loader loader) { Loaders()[std::move(extension)] = std::move(loader); }

AssetDatabase::AssetDatabase() = default;
AssetDatabase::~AssetDatabase() = default;

std::filesystem::path AssetDatabase::FullPath(std::string_view relative) const { return _root / Normalise(relative); }

bool AssetDatabase::ReadText(std::string_view path, std::string& out, std::string& error) const {
    const std::filesystem::path full = FullPath(path);
    std::error_code ec;
    const auto status = std::filesystem::status(full, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = fmt::format("{}: cannot open the file", Normalise(path));
        return false;
    }
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(status)) {
        error = fmt::format("{}: not a regular file", Normalise(path));
        return false;
    }
    // The size is checked before the buffer is allocated; a file of exactly kMaxContentFileBytes
    // still passes.
    const auto size = std::filesystem::file_size(full, ec);
    if (ec || size > kMaxContentFileBytes) {
        error = fmt::format("{}: larger than {} bytes", Normalise(path), kMaxContentFileBytes);
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", Normalise(path));
        return false;
    }
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // Keeps just the bytes actually read, in case the file became shorter after its size was
    // taken.
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

Object* AssetDatabase::Add(std::string path, std::unique_ptr<Object> asset) {
    path = Normalise(path);
    Object* raw = asset.get();
    _paths[raw] = path;
    _assets[path] = std::move(asset);
    return raw;
}

std::string AssetDatabase::PathOf(const Object* asset) const {
    auto it = _paths.find(asset);
    return it == _paths.end() ? std::string() : it->second;
}

Object* AssetDatabase::Load(std::string_view rawPath, std::string* error) {
    const std::string path = Normalise(rawPath);
    if (auto it = _assets.find(path); it != _assets.end()) return it->second.get();
    std::string message;
    auto fail = [&](std::string m) -> Object* {
        if (error) *error = std::move(m);
        return nullptr;
    };
    // A file enters _assets only when finished. If a.json names b.json and b.json names a.json,
    // the second request for a.json misses the cache and is caught here.
    if (_loading.count(path)) return fail(fmt::format("{}: refers back to itself", path));
    // Each file loads the ones it names before it is done: a long chain would recurse as deep.
    if (_loading.size() >= static_cast<std::size_t>(kMaxObjectDepth)) {
        return fail(fmt::format("{}: files nested more than {} deep through their references", path, kMaxObjectDepth));
    }
    const std::string ext = std::filesystem::path(path).extension().string();
    std::unique_ptr<Object> asset;
    if (ext == ".json") {
        std::string text;
        if (!ReadText(path, text, message)) return fail(message);
        Json j;
        if (!ParseContentJson(text, path, j, message)) return fail(message);
        if (!j.is_object()) return fail(fmt::format("{}: /: expected an object", path));
        // The matching erase comes after all the branches; a return added in between would leave
        // the path marked, and later loads of it would fail as circular.
        _loading.insert(path);
        ReadContext ctx(path, this);
        if (j.contains("object")) {
            PathScope scope(ctx, "object");
            auto root = ContentBuilder::BuildObject(j["object"], ctx);
            // Fixups wait until the tree is built and its ids are registered. They run even if
            // building failed, so their errors are reported too.
            ctx.RunFixups();
            if (root && ctx.Ok()) asset = std::make_unique<Template>(std::move(root));
        } else if (j.contains("type")) {
            const Json& type = j["type"];
            const TypeInfo* info = type.is_string() ? TypeRegistry::Instance().Find(type.get<std::string>()) : nullptr;
            if (!info || info->kind != TypeKind::DataAsset || !info->create) {
                ctx.FailAt("type", type.is_string() ? fmt::format("unknown data asset type \"{}\"", type.get<std::string>())
                                                    : std::string("expected a data asset type name"));
            } else {
                asset = info->create();
                PathScope scope(ctx, "fields");
                if (auto f = j.find("fields"); f != j.end()) ReadFields(*info, asset.get(), *f, ctx);
                ctx.RunFixups();
                // Checks come after the fixups and are skipped on errors, so they do not judge a
                // half-read asset.
                if (ctx.Ok()) RunChecks(*info, asset.get(), ctx);
            }
        } else {
            ctx.Fail("expected \"type\" (a data asset) or \"object\" (a template)");
        }
        _loading.erase(path);
        if (!ctx.Ok()) return fail(JoinErrors(ctx.Errors()));
    } else {
        auto it = Loaders().find(ext);
        if (it == Loaders().end()) return fail(fmt::format("{}: no loader for \"{}\" files", path, ext));
        asset = it->second(FullPath(path), path, *this, message);
        if (!asset) return fail(message.empty() ? fmt::format("{}: cannot be loaded", path) : message);
    }
    if (!asset) return fail(fmt::format("{}: cannot be loaded", path));
    // The name is the file name without its extension: "units/tank.json" gives "tank".
    asset->SetName(std::filesystem::path(path).stem().string());
    return Add(path, std::move(asset));
}

// The returned root stays owned by the cached Template and is shared by its users, so callers copy
// it instead of changing it.
GameObject* AssetDatabase::LoadTemplate(std::string_view path, std::string* error) {
    Object* asset = Load(path, error);
    if (!asset) return nullptr;
    auto* t = dynamic_cast<Template*>(asset);
    if (!t) {
        if (error) *error = fmt::format("{}: is not a template", Normalise(path));
        return nullptr;
    }
    return t->Root();
}

Template::Template(std::unique_ptr<GameObject> root) : _root(std::move(root)) {}
Template::~Template() = default;

}  // namespace engine
