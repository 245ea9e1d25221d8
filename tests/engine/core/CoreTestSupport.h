#pragma once
// Shared pieces of the core tests: a journal of hook calls and a component that writes to it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace coretest {

// What happened, in order: entries such as "a:Create" or "sys:FixedStep".
struct Journal {
    std::vector<std::string> lines;

    void Add(std::string line) { lines.push_back(std::move(line)); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // Position of the first occurrence, or -1.
    int IndexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    // The entries ending in ":" + hook, in order, as their prefixes ("a", "b", ...).
    std::vector<std::string> Who(const std::string& hook) const {
        std::vector<std::string> out;
        const std::string suffix = ":" + hook;
        for (const auto& l : lines)
            if (l.size() > suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l.substr(0, l.size() - suffix.size()));
        return out;
    }
    void Clear() { lines.clear(); }
};

// Records every lifecycle hook; optional callbacks let a test act from inside a hook.
class Probe : public engine::Component {
  public:
    Probe(Journal& journal, std::string id, int order = 0)
        : _journal(journal), _id(std::move(id)), _order(order) {}

    int ExecutionOrder() const override { return _order; }
    const std::string& Id() const { return _id; }

    int authored = 0;  // a field a builder sets before OnCreate
    int authoredSeenAtCreate = -1;
    std::function<void(Probe&)> onCreate, onEnable, onStart, onUpdate, onPhysicsStep, onDisable, onDestroy;

    void OnCreate() override {
        authoredSeenAtCreate = authored;
        Log("Create", onCreate);
    }
    void OnEnable() override { Log("Enable", onEnable); }
    void OnStart() override { Log("Start", onStart); }
    void OnUpdate() override { Log("Update", onUpdate); }
    void OnPhysicsStep() override { Log("PhysicsStep", onPhysicsStep); }
    void OnDisable() override { Log("Disable", onDisable); }
    void OnDestroy() override { Log("Destroy", onDestroy); }
    void OnAppPause(bool paused) override { _journal.Add(_id + (paused ? ":Pause" : ":Resume")); }
    void OnAppFocus(bool focused) override { _journal.Add(_id + (focused ? ":Focus" : ":Blur")); }

  private:
    void Log(const char* hook, const std::function<void(Probe&)>& fn) {
        _journal.Add(_id + ":" + hook);
        if (fn) fn(*this);
    }
    Journal& _journal;
    std::string _id;
    int _order;
};

// An object with one probe, made outside any batch.
inline Probe* MakeProbe(engine::World& world, Journal& journal, const std::string& id, int order = 0,
                        engine::Transform* parent = nullptr) {
    return world.CreateObject(id, parent)->AddComponent<Probe>(journal, id, order);
}

inline void RunFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
}

}  // namespace coretest
