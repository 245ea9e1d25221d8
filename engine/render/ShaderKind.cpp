/*
 * Translates between shader kinds and their names through one table indexed by the enum's value;
 * names match by exact case.
 */
#include "engine/render/ShaderKind.h"

#include <array>

namespace engine {
namespace {

// Entries must follow the enum's order. A kind added without a name here would get an empty one.
constexpr std::array<std::string_view, static_cast<std::size_t>(ShaderKind::Count)> kNames = {
    "Lit", "Unlit", "VertexColor", "Text", "Sky", "Particles", "Liquid"};

}  // namespace

std::optional<ShaderKind> ShaderKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<ShaderKind>(i);
    return std::nullopt;
}

std::string_view ShaderKindName(ShaderKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

}  // namespace engine
