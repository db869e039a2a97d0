/*
 * Edits a data-asset file by running one operation on the asset it describes. Run keeps two forms
 * of the file: the ordered JSON document, which is what gets written back, and a live asset built
 * from its fields, on which the operation runs. Only the changed field travels from the asset back
 * into the document. The file is touched in the last step alone, by WriteAtomically, so every
 * earlier failure leaves it as it was.
 */
#include "Game/Scriptables/ScriptableAuthoring.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Game/Scriptables/MainBaseScriptable.h"
#include "Game/Scriptables/Stat.h"
#include "engine/content/ReadContext.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/TypeRegistry.h"

namespace DefaultNamespace::Game::Scriptables {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string_view OperationName(AuthoringOperation operation) {
    switch (operation) {
        case AuthoringOperation::UpgradePrice:
            return "UpgradePrice";
        case AuthoringOperation::SetStat:
            return "SetStat";
        case AuthoringOperation::ResetLevel:
            return "ResetLevel";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

AuthoringResult Fail(std::string message) { return {false, std::move(message)}; }

// Floats are held as doubles in JSON; a value that came from a float is spelled as the float's
// shortest form (0.1, not 0.10000000149011612).
void ShortenFloats(OrderedJson& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        const float f = static_cast<float>(d);
        // Only a double that a float holds exactly is respelled. 0.10000000149011612 survives the
        // trip through float and becomes 0.1, while a double 0.1 does not survive it and stays as
        // it is.
        if (static_cast<double>(f) == d) {
            value = std::strtod(fmt::format("{}", f).c_str(), nullptr);
        }
        return;
    }
    if (value.is_structured()) {
        // Walks arrays and objects alike, so floats inside table rows are reached; integers and
        // strings pass through unchanged.
        for (auto& element : value) {
            ShortenFloats(element);
        }
    }
}

// Replaces `file` in one step through a temporary file beside it, since a rename is atomic only
// within one file system. On failure it removes the temporary file it created, fills `error` and
// returns false.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    const std::filesystem::path temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("{}: cannot create {}: {}", file.string(), temp.string(), std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        // One call may take fewer bytes than asked, so the loop goes on from what was written. An
        // interrupted call is repeated, and other errors leave `written` short, which the test
        // below detects.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the file's name on
    // incomplete contents.
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    // Saved because close and unlink may overwrite errno before the message is built.
    const int savedErrno = errno;
    ::close(fd);
    if (!complete) {
        error = fmt::format("{}: cannot write {}: {}", file.string(), temp.string(), std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = fmt::format("{}: cannot replace the file: {}", file.string(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    std::filesystem::path directory = file.parent_path();
    // A bare file name such as "Duration.json" has an empty parent path, which means the current
    // directory.
    if (directory.empty()) {
        directory = ".";
    }
    // A failure from here on does not change the result, because the file has already been
    // replaced.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

std::optional<AuthoringOperation> ScriptableAuthoring::ParseOperation(std::string_view name) {
    // Matches against OperationName, so parsing and messages share one spelling. A new operation
    // must be added both to this list and to that switch.
    for (AuthoringOperation operation :
         {AuthoringOperation::UpgradePrice, AuthoringOperation::SetStat, AuthoringOperation::ResetLevel}) {
        if (OperationName(operation) == name) {
            return operation;
        }
    }
    return std::nullopt;
}

AuthoringResult ScriptableAuthoring::Run(const std::filesystem::path& file, AuthoringOperation operation, int count) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail(fmt::format("{}: cannot open the file", name));
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    // With exceptions turned off, bad input comes back as a discarded value, tested next. The
    // ordered type keeps the file's key order when it is written again.
    OrderedJson document = OrderedJson::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        return Fail(fmt::format("{}: not valid JSON", name));
    }
    if (!document.is_object() || !document.contains("type")) {
        return Fail(fmt::format("{}: /: expected a data asset ({{\"type\": ..., \"fields\": {{...}}}})", name));
    }
    if (!document["type"].is_string()) {
        return Fail(fmt::format("{}: /type: expected a data asset type name", name));
    }

    const std::string typeName = document["type"].get<std::string>();
    const engine::TypeInfo* statType = engine::TypeRegistry::Instance().Of<Stat>();
    const engine::TypeInfo* baseType = engine::TypeRegistry::Instance().Of<MainBaseScriptable>();
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(typeName);
    // Compares registered types and not names. The main base passes with UpgradePrice alone, which
    // is why its branch below runs that operation without a switch.
    const bool applies = type != nullptr &&
                         (type == statType || (type == baseType && operation == AuthoringOperation::UpgradePrice));
    if (!applies) {
        return Fail(fmt::format("{}: /type: {} does not apply to \"{}\" (UpgradePrice applies to {} and {}; SetStat and "
                                "ResetLevel to {})",
                                name, OperationName(operation), typeName, statType->name, baseType->name,
                                statType->name));
    }

    // The asset is read as the game reads it, so a file the game would refuse is refused here.
    std::unique_ptr<engine::Object> asset = type->create();
    engine::ReadContext ctx(name, nullptr);
    if (document.contains("fields")) {
        engine::PathScope scope(ctx, "fields");
        // The reader gets a plain json value while the document is ordered_json, so the fields
        // cross over as text.
        engine::ReadFields(*type, asset.get(), nlohmann::json::parse(document["fields"].dump()), ctx);
    }
    if (!ctx.Ok()) {
        std::string message;
        // Joins the collected errors, one per line, so that a single run shows them together.
        for (const auto& e : ctx.Errors()) {
            message += (message.empty() ? "" : "\n") + e;
        }
        return Fail(message);
    }

    std::string field;
    // Counted after the operation over the whole table: with 6 entries and a count of 4,
    // UpgradePrice on a main base reports 6 rows.
    std::size_t rows = 0;
    if (auto* stat = dynamic_cast<Stat*>(asset.get())) {
        switch (operation) {
            case AuthoringOperation::UpgradePrice:
                stat->UpgradePrice(count);
                field = "StatConfigData";
                break;
            case AuthoringOperation::SetStat:
                stat->SetStat(count);
                field = "StatConfigData";
                break;
            case AuthoringOperation::ResetLevel:
                stat->ResetLevel();
                field = "Level";
                break;
        }
        rows = stat->StatConfigData().size();
    } else if (auto* base = dynamic_cast<MainBaseScriptable*>(asset.get())) {
        base->UpgradePrice(count);
        field = "UpgradeCostList";
        rows = base->UpgradeCostList().size();
    }

    engine::WriteContext writeContext;
    const nlohmann::json written = engine::WriteFields(*type, static_cast<const engine::Object*>(asset.get()), writeContext);
    // WriteFields gives the asset's fields in full, but just the changed one is taken, so defaults
    // the file never spelled out are not added to it.
    OrderedJson value = OrderedJson::parse(written.at(field).dump());
    ShortenFloats(value);
    // A file with only a "type" loads with defaults, so the object may have to be created before
    // the field is stored.
    if (!document.contains("fields") || !document["fields"].is_object()) {
        document["fields"] = OrderedJson::object();
    }
    document["fields"][field] = std::move(value);

    std::string error;
    // The whole document is written anew with two-space indents and a closing line break, whatever
    // the file's layout was.
    if (!WriteAtomically(file, document.dump(2) + "\n", error)) {
        return Fail(error);
    }
    // Level is a single number and not a table, so its message has no row count.
    if (field == "Level") {
        return {true, fmt::format("{}: Level: 1", name)};
    }
    return {true, fmt::format("{}: {}: {} rows", name, field, rows)};
}

}  // namespace DefaultNamespace::Game::Scriptables
