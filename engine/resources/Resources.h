#pragma once
// The application's resources: text resources by name and data assets by name.
//
// Text: LoadText("gems") returns the text registered under that name (content may embed texts), else
// the first of gems.json, gems.txt and gems.csv found in the data folder.
//
// Data assets: content registers a factory per asset name; the first load builds the asset and keeps
// it, later loads share it, until UnloadAssets() (a new start). An asset type with an
// OnAssetLoaded() member has it called every time the asset is built, which is how shared values
// start again from their initial value.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Resources {
  public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>()>;

    // The folder text resources are read from. Until one is set: the PEARLFALL_DATA environment
    // variable when it names a folder, else the working directory.
    static void SetDataDirectory(std::filesystem::path dir);
    static std::filesystem::path DataDirectory();

    // ---- text ----
    // A text under a name, found before any file of that name.
    static void RegisterText(std::string name, std::string text);
    static void UnregisterText(std::string_view name);
    // The text, or nothing (with a diagnostic line) when no text of that name exists or it cannot be
    // read. Names are relative paths without ".." parts; anything else is refused.
    static std::optional<std::string> LoadText(std::string_view name);

    // ---- data assets ----
    // Registers (or replaces) the factory of an asset; a loaded asset of that name is forgotten.
    template <class T>
    static void RegisterAsset(std::string name, Factory<T> factory) {
        ErasedFactory erased;
        if (factory)
            erased = [f = std::move(factory)]() -> std::shared_ptr<void> {
                std::shared_ptr<T> asset = f();
                if constexpr (requires(T & t) { t.OnAssetLoaded(); }) {
                    if (asset) asset->OnAssetLoaded();
                }
                return asset;
            };
        RegisterErased(std::move(name), std::type_index(typeid(T)), typeid(T).name(), std::move(erased));
    }
    // The asset, built on first use. Null with a diagnostic line when no asset of that name is
    // registered, it is of another type, or its factory gave nothing.
    template <class T>
    static std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadErased(name, std::type_index(typeid(T)), true));
    }
    // The same without the diagnostic for a name nothing is registered under (the caller says what
    // was missing); a wrong type is still reported.
    template <class T>
    static std::shared_ptr<T> TryLoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadErased(name, std::type_index(typeid(T)), false));
    }
    static bool HasAsset(std::string_view name);
    static void UnregisterAsset(std::string_view name);
    // Forgets every built asset; the next load builds it again.
    static void UnloadAssets();

    // Forgets every registered text and asset and the data folder (tests).
    static void Reset();

  private:
    using ErasedFactory = std::function<std::shared_ptr<void>()>;
    static void RegisterErased(std::string name, std::type_index type, const char* typeName,
                               ErasedFactory factory);
    static std::shared_ptr<void> LoadErased(std::string_view name, std::type_index type, bool reportMissing);
};

}  // namespace engine
