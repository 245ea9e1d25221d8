#include "content/templates/TemplateLibrary.h"

#include "engine/core/Log.h"

namespace content {

TemplateLibrary::TemplateLibrary() : _table(std::make_shared<Table>()) {}

TemplateLibrary& TemplateLibrary::Shared() {
    static TemplateLibrary library;
    return library;
}

void TemplateLibrary::Register(const std::string& name, engine::Template::Builder builder) {
    if (name.empty()) {
        engine::Log::Error("A template cannot be registered without a name");
        return;
    }
    if (_table->registered.count(name) > 0)
        engine::Log::Warning(
            engine::Log::Cat("Template '", name, "' is registered twice: the later one is used"));
    _table->registered.insert_or_assign(name, engine::Template(name, std::move(builder)));
}

bool TemplateLibrary::Has(std::string_view name) const {
    return _table->registered.find(name) != _table->registered.end();
}

engine::Template TemplateLibrary::Get(const std::string& name) const {
    if (name.empty()) return {};
    if (auto it = _table->registered.find(name); it != _table->registered.end()) return it->second;
    if (auto it = _table->standIns.find(name); it != _table->standIns.end()) return it->second;

    // The stand-in looks the name up again when it is built; the weak reference keeps a stand-in that
    // outlives its library from reaching into freed memory.
    std::weak_ptr<const Table> table = _table;
    engine::Template standIn(name, [table, name](engine::World& world) -> engine::Object* {
        if (const auto t = table.lock()) {
            if (auto it = t->registered.find(name); it != t->registered.end()) return it->second.Build(world);
        }
        engine::Log::Error(engine::Log::Cat("template '", name, "' is not available yet"));
        return nullptr;
    });
    _table->standIns.emplace(name, standIn);
    return standIn;
}

std::vector<std::string> TemplateLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : _table->registered) names.push_back(name);
    return names;
}

std::vector<std::string> TemplateLibrary::MissingNames() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : _table->standIns)
        if (!Has(name)) names.push_back(name);
    return names;
}

}  // namespace content
