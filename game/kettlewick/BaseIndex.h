#pragma once
// The base of the game's global registry: a data asset fetched from the application's resources by
// its type name on first use and cached by the caller.
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/kettlewick/TypeName.h"

namespace Kettlewick {

class BaseIndex {
  public:
    virtual ~BaseIndex() = default;

    // The cached registry when it is set; otherwise the asset named after T, which is cached. When it
    // cannot be loaded a warning says where it belongs and null is returned; the cache stays empty,
    // so the next call tries again.
    template <class T>
    static T* GetOrLoad(std::shared_ptr<T>& instance) {
        if (instance) return instance.get();
        const std::string name = TypeName<T>();
        instance = engine::Resources::TryLoadAsset<T>(name);
        if (!instance)
            engine::Log::Warning("Failed to load index: '" + name +
                                 "'.\nIndex file must be placed at: Resources/" + name + ".asset");
        return instance.get();
    }
};

}  // namespace Kettlewick
