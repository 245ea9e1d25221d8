#pragma once
// The plain name of a type, without namespaces ("game::GameManager" -> "GameManager"): the name a
// singleton gives the object it creates and the resource name a registry is loaded by.
#include <string>
#include <typeinfo>

namespace Kettlewick {

std::string PlainTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return PlainTypeName(typeid(T));
}

}  // namespace Kettlewick
