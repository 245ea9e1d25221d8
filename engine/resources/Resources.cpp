/*
 * Serves texts and typed assets by name from one shared state. LoadText tries registered texts
 * first and then files in the data folder, which is worked out anew on each call until one is set.
 * Assets are stored type-erased: the templates in the header wrap a typed factory for
 * RegisterErased and cast what LoadErased returns, relying on its type check. Built assets stay
 * cached until they are unloaded, replaced or unregistered. The state has no lock, so calls must
 * not overlap between threads.
 */
#include "engine/resources/Resources.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Tried in this order. LoadText's warning spells the three names out, so a change here needs one
// there as well.
constexpr std::array<std::string_view, 3> kTextExtensions = {".json", ".txt", ".csv"};

// The void pointers still destroy the asset correctly, because a shared_ptr keeps the deleter of
// the type it was made with.
struct AssetEntry {
    std::type_index type = std::type_index(typeid(void));
    std::string typeName;
    std::function<std::shared_ptr<void>()> factory;
    std::shared_ptr<void> loaded;
};

struct ResourceState {
    std::optional<std::filesystem::path> dataDir;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, AssetEntry, std::less<>> assets;
};

ResourceState& State() {
    // Created on first use, so content may register itself from static initialisers in any order.
    static ResourceState s;
    return s;
}

// A resource name is a relative path of plain parts: no root, no "." or ".." parts, no control
// characters, so a name can never reach outside the data folder.
bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is checked like the others. An empty part
    // is refused too, which rules out "a//b" and "a/".
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            const std::string_view part = name.substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        // Unsigned, so that bytes of 0x80 and above, as in UTF-8 names, are not negative and taken
        // for control characters.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f || c == ':') return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit of the output stream, not of the input, so it is returned as
    // an empty text and not as a failure.
    text << in.rdbuf();
    if (in.bad()) {
        why = "reading it failed";
        return std::nullopt;
    }
    return text.str();
}

}  // namespace

void Resources::SetDataDirectory(std::filesystem::path dir) {
    State().dataDir = std::move(dir);
}

std::filesystem::path Resources::DataDirectory() {
    ResourceState& s = State();
    if (s.dataDir) return *s.dataDir;
    if (const char* env = std::getenv("PEARLFALL_DATA"); env && *env) {
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined counts as no folder
        // and the working directory is used.
        if (std::filesystem::is_directory(env, ec)) return env;
    }
    return std::filesystem::current_path();
}

void Resources::RegisterText(std::string name, std::string text) {
    State().texts.insert_or_assign(std::move(name), std::move(text));
}

void Resources::UnregisterText(std::string_view name) {
    auto& texts = State().texts;
    if (auto it = texts.find(name); it != texts.end()) texts.erase(it);
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    ResourceState& s = State();
    // Comes before the name check, so a registered text may have a name that would be refused as a
    // path.
    if (auto it = s.texts.find(name); it != s.texts.end()) return it->second;
    if (!IsSafeName(name)) {
        Log::Error(Log::Cat("Text resource \"", name, "\" was refused: a resource name is a relative path."));
        return std::nullopt;
    }
    const std::filesystem::path dir = DataDirectory();
    for (std::string_view ext : kTextExtensions) {
        // The extension is appended, not swapped in, so "level.1" looks for "level.1.json".
        std::filesystem::path path = dir / (std::string(name) + std::string(ext));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        std::string why;
        if (auto text = ReadFile(path, why)) return text;
        Log::Error(Log::Cat("Text resource \"", name, "\": ", path.string(), " was found but ", why, "."));
        // A file that exists but cannot be read ends the search; falling through to the next
        // extension could quietly serve different content.
        return std::nullopt;
    }
    Log::Warning(Log::Cat("Text resource \"", name, "\" not found: no ", name, ".json, ", name, ".txt or ",
                          name, ".csv in ", dir.string(), "."));
    return std::nullopt;
}

void Resources::RegisterErased(std::string name, std::type_index type, const char* typeName,
                               ErasedFactory factory) {
    AssetEntry entry;
    entry.type = type;
    entry.typeName = typeName;
    entry.factory = std::move(factory);
    // The new entry has nothing loaded, so the next load uses the new factory. Whoever still holds
    // the old asset keeps it alive.
    State().assets.insert_or_assign(std::move(name), std::move(entry));
}

std::shared_ptr<void> Resources::LoadErased(std::string_view name, std::type_index type, bool reportMissing) {
    auto& assets = State().assets;
    auto it = assets.find(name);
    if (it == assets.end() || !it->second.factory) {
        if (reportMissing) Log::Warning(Log::Cat("Asset \"", name, "\" is not registered."));
        return nullptr;
    }
    AssetEntry& entry = it->second;
    // The caller's static cast checks nothing, so the types must match exactly; asking for a base
    // class of the registered type is refused as well.
    if (entry.type != type) {
        Log::Error(Log::Cat("Asset \"", name,
                            "\" was asked for as another type than it was registered with (", entry.typeName,
                            ")."));
        return nullptr;
    }
    if (!entry.loaded) {
        // Copy the factory: it may register assets itself.
        auto factory = entry.factory;
        std::shared_ptr<void> built = factory();
        if (!built) {
            Log::Error(Log::Cat("Asset \"", name, "\" could not be built."));
            // Failure is not remembered, so the next load runs the factory again.
            return nullptr;
        }
        // The factory may have replaced or removed this very name, which would leave the entry
        // reference dangling, so the name is looked up afresh. If it is gone or has another type,
        // the caller still gets the asset but it is not kept.
        auto again = assets.find(name);
        if (again != assets.end() && again->second.type == type) again->second.loaded = built;
        return built;
    }
    return entry.loaded;
}

// Tells of registration and builds nothing, so a true answer does not promise that a load will
// succeed.
bool Resources::HasAsset(std::string_view name) {
    return State().assets.contains(name);
}

void Resources::UnregisterAsset(std::string_view name) {
    auto& assets = State().assets;
    if (auto it = assets.find(name); it != assets.end()) assets.erase(it);
}

void Resources::UnloadAssets() {
    // Factories stay registered. An asset someone still holds lives on, and a later load builds a
    // separate instance beside it.
    for (auto& [name, entry] : State().assets) entry.loaded.reset();
}

void Resources::Reset() {
    ResourceState& s = State();
    s.dataDir.reset();
    s.texts.clear();
    s.assets.clear();
}

}  // namespace engine
