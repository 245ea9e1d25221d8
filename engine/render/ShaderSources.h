#pragma once
// The GLSL bodies of the built-in shaders, written for OpenGL ES 3.0 (and WebGL2). The device puts
// the version line in front: "#version 300 es" on ES, "#version 330 core" on a desktop core context,
// where the same bodies compile unchanged (precision qualifiers are accepted and ignored there).
#include <string_view>

#include "engine/render/ShaderKind.h"

namespace engine {

struct ShaderSources {
    static std::string_view Vertex(ShaderKind kind);
    static std::string_view Fragment(ShaderKind kind);
};

}  // namespace engine
