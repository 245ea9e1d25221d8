#pragma once
// Event channels and authored callback lists.
//
// Listeners run synchronously, in subscription order. A raise works on a snapshot, so listeners may
// subscribe, unsubscribe or raise again from inside a listener: a listener removed during a raise is
// not called afterwards; one added during a raise is called from the next raise on. A listener whose
// owner (an object or component) has been freed is skipped and dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class EventChannel {
  public:
    using Fn = std::function<void(Args...)>;

    EventChannel() = default;
    explicit EventChannel(std::string name) : name(std::move(name)) {}

    // Subscribes fn; when owner is given, the listener lives only as long as the owner does.
    ListenerId AddListener(Fn fn, Referable* owner = nullptr) {
        auto l = std::make_shared<Listener>();
        l->id = ++_nextId;
        l->fn = std::move(fn);
        l->hasOwner = owner != nullptr;
        if (owner) l->owner = owner->Handle();
        _listeners.push_back(std::move(l));
        return _listeners.back()->id;
    }

    void RemoveListener(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                _listeners.erase(it);
                return;
            }
        }
    }

    // Removes every listener owned by owner.
    void RemoveListenersOf(const Referable* owner) {
        if (!owner) return;
        std::erase_if(_listeners, [&](const std::shared_ptr<Listener>& l) {
            if (l->hasOwner && l->owner == owner->Handle()) {
                l->removed = true;
                return true;
            }
            return false;
        });
    }

    void RemoveAllListeners() {
        for (auto& l : _listeners) l->removed = true;
        _listeners.clear();
    }

    void Raise(Args... args) {
        auto snapshot = _listeners;
        bool sawDead = false;
        for (auto& l : snapshot) {
            if (l->removed) continue;
            if (l->hasOwner && !Referable::Resolve(l->owner)) {
                sawDead = true;
                continue;
            }
            l->fn(args...);
        }
        if (sawDead) {
            std::erase_if(_listeners, [](const std::shared_ptr<Listener>& l) {
                return l->hasOwner && !Referable::Resolve(l->owner);
            });
        }
    }

    // The authored-callback-list spelling of Raise.
    void Invoke(Args... args) { Raise(std::forward<Args>(args)...); }

    std::size_t ListenerCount() const { return _listeners.size(); }

    std::string name;

  private:
    struct Listener {
        ListenerId id = 0;
        Fn fn;
        bool hasOwner = false;
        HandleId owner;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Listener>> _listeners;
    ListenerId _nextId = 0;
};

// An authored callback list (OnClick, onHit, ...): the same mechanism without a value.
using CallbackList = EventChannel<>;

}  // namespace engine
