#pragma once
// Templates are builder functions registered by content: building one creates an object tree and
// returns its root. A Template is a cheap value (a name and a shared builder); an empty Template is
// "none".
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;
class World;

class Template {
  public:
    using Builder = std::function<Object*(World&)>;

    Template() = default;
    Template(std::string name, Builder builder)
        : _def(std::make_shared<Def>(Def{std::move(name), std::move(builder)})) {}

    explicit operator bool() const { return _def != nullptr; }
    const std::string& Name() const;
    // Builds the tree (inside an instantiation batch; use World::Instantiate rather than this).
    Object* Build(World& world) const { return _def->builder(world); }

    friend bool operator==(const Template& a, const Template& b) { return a._def == b._def; }

  private:
    struct Def {
        std::string name;
        Builder builder;
    };
    std::shared_ptr<const Def> _def;
};

}  // namespace engine
