#pragma once
// Every template of the game by name. Data files name templates by text; the library turns a name
// into the engine's Template. A name nobody has registered yet still gives a Template of that name,
// so configuration loads whole while content is being written: building it reports the missing
// template then and there (or builds the real one if it has been registered since).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"

namespace content {

class TemplateLibrary {
  public:
    TemplateLibrary();

    // The library content registers its templates into at start.
    static TemplateLibrary& Shared();

    // Registers the builder of `name`; a second registration of a name replaces the first.
    void Register(const std::string& name, engine::Template::Builder builder);
    bool Has(std::string_view name) const;
    // The template of `name`; an empty name is none. The same name always gives the same Template
    // until the name is registered.
    engine::Template Get(const std::string& name) const;
    // The registered names, in order.
    std::vector<std::string> Names() const;
    // The names asked for that are still not registered, in order.
    std::vector<std::string> MissingNames() const;

  private:
    struct Table {
        std::map<std::string, engine::Template, std::less<>> registered;
        std::map<std::string, engine::Template, std::less<>> standIns;
    };
    std::shared_ptr<Table> _table;
};

}  // namespace content
