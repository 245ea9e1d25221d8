/*
 * Looks up a template's name, with a static empty string for none.
 */
#include "engine/core/Template.h"

namespace engine {

const std::string& Template::Name() const {
    static const std::string none;
    return _def ? _def->name : none;
}

}  // namespace engine
