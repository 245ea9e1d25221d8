#pragma once
// The built-in shaders. A material names one of them; the GPU device compiles each once.
#include <optional>
#include <string_view>

namespace engine {

enum class ShaderKind {
    Lit,          // one directional light, hemisphere ambient, soft specular, rim light, emission
    Unlit,        // colour x texture x vertex colour
    VertexColor,  // colour x vertex colour (shapes, lines, trails)
    Text,         // signed-distance glyphs with optional outline
    Sky,          // vertical gradient of two or three colours behind everything
    Particles,    // soft round sprites, colour x vertex colour
    Liquid,       // vertex colour with a gentle vertical sheen (filled liquid shapes)
    Count
};

// "Lit", "Unlit", ...; nullopt for a name that is not a built-in shader.
std::optional<ShaderKind> ShaderKindFromName(std::string_view name);
std::string_view ShaderKindName(ShaderKind kind);

}  // namespace engine
