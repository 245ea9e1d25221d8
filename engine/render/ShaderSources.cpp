/*
 * Holds the GLSL text of the built-in shaders and hands out the vertex and fragment source for a
 * kind. Every kind except Sky uses the same vertex stage, so those fragment stages declare the
 * same four inputs, whose names and types must match its outputs. The texts are joined from
 * literals at compile time. None has a #version line, and one that allows in, out and layout
 * locations has to be put ahead of them before compiling.
 */
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// Attribute slots shared by every shader (the device binds meshes and instances to these).
#define PF_ATTRIBUTES                            \
    "layout(location = 0) in vec3 a_Position;\n" \
    "layout(location = 1) in vec3 a_Normal;\n"   \
    "layout(location = 2) in vec2 a_Uv;\n"       \
    "layout(location = 3) in vec4 a_Color;\n"    \
    "layout(location = 4) in mat4 a_Model;\n"    \
    "layout(location = 8) in vec4 a_InstanceColor;\n"

// Display colours to light and back, and the tone curve: identity up to a knee, then a soft roll-off
// of the brightest channel that keeps the hue (authored colours stay as rich as authored under full
// light), with very bright light (rim, emission) turning towards white as it would on film.
#define PF_COLOR_FUNCTIONS                                                                \
    "vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }\n"               \
    "vec3 ToDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }\n"        \
    "vec3 Tonemap(vec3 c) {\n"                                                            \
    "    const float knee = 0.8;\n"                                                       \
    "    float m = max(max(c.r, c.g), c.b);\n"                                            \
    "    if (m <= knee) return c;\n"                                                      \
    "    float rolled = knee + (1.0 - knee) * (1.0 - exp(-(m - knee) / (1.0 - knee)));\n" \
    "    vec3 kept = c * (rolled / m);\n"                                                 \
    "    float white = clamp((m - 1.0) / 3.0, 0.0, 1.0);\n"                               \
    "    return mix(kept, vec3(rolled), white * 0.85);\n"                                 \
    "}\n"

// Places a vertex in the world first, because lighting works there, and then projects it. The
// matrix attribute a_Model takes the four slots 4 to 7, which is why a_InstanceColor sits at 8.
// Positions get w = 1 so that translation applies, while mat3 leaves translation out for normals.
// Vertex and instance colours multiply, so a white mesh shows the instance colour.
constexpr std::string_view kStandardVertex =
    "precision highp float;\n" PF_ATTRIBUTES
    "uniform mat4 u_ViewProj;\n"
    "out vec3 v_WorldPos;\n"
    "out vec3 v_Normal;\n"
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "void main() {\n"
    "    vec4 world = a_Model * vec4(a_Position, 1.0);\n"
    "    v_WorldPos = world.xyz;\n"
    // Uniform scales are what the game uses; the normal is renormalised in the fragment stage.
    "    v_Normal = mat3(a_Model) * a_Normal;\n"
    "    v_Uv = a_Uv;\n"
    "    v_Color = a_Color * a_InstanceColor;\n"
    "    gl_Position = u_ViewProj * world;\n"
    "}\n";

// Albedo, rim and emission are converted to linear light, summed with the lighting, then
// tone-mapped and converted back; light and ambient colours are used unconverted. Back faces flip
// their normal so both sides are lit. u_LightDir points away from the light and must have unit
// length, as dot(n, l) serves as a cosine. The wrapped diffuse reaches zero only at ndl = -0.35.
// The step removes highlights on the side turned away, where the half vector can still lie near
// the normal. Shininess runs from 4 at smoothness 0 to 2048 at 1. Tonemap takes a brightest
// channel of 1.0 to about 0.93.
constexpr std::string_view kLitFragment =
    "precision highp float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "uniform sampler2D u_BaseMap;\n"
    "uniform vec3 u_LightDir;\n"
    "uniform vec3 u_LightColor;\n"
    "uniform vec3 u_AmbientSky;\n"
    "uniform vec3 u_AmbientGround;\n"
    "uniform vec3 u_CameraPos;\n"
    "uniform vec3 u_CameraForward;\n"
    "uniform float u_Ortho;\n"
    "uniform vec4 u_Emission;\n"
    "uniform vec4 u_Rim;\n"
    "uniform float u_RimPower;\n"
    "uniform float u_Smoothness;\n"
    "uniform float u_Metallic;\n"
    "out vec4 o_Color;\n" PF_COLOR_FUNCTIONS
    "void main() {\n"
    "    vec4 base = v_Color * texture(u_BaseMap, v_Uv);\n"
    "    vec3 albedo = ToLinear(base.rgb);\n"
    "    vec3 n = normalize(v_Normal);\n"
    "    if (!gl_FrontFacing) n = -n;\n"
    "    vec3 v = u_Ortho > 0.5 ? -u_CameraForward : normalize(u_CameraPos - v_WorldPos);\n"
    "    vec3 l = -u_LightDir;\n"
    // Wrapped diffuse: the terminator is soft and the shadow side never goes flat black.
    "    float ndl = dot(n, l);\n"
    "    float diffuse = max((ndl + 0.35) / 1.35, 0.0);\n"
    "    diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse) * 0.35 + diffuse * 0.65;\n"
    "    vec3 ambient = mix(u_AmbientGround, u_AmbientSky, n.y * 0.5 + 0.5);\n"
    "    vec3 h = normalize(l + v);\n"
    "    float shininess = exp2(2.0 + 9.0 * u_Smoothness);\n"
    "    float spec = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.13 * u_Smoothness * "
    "0.25;\n"
    "    spec *= step(0.0, ndl);\n"
    "    vec3 specColor = mix(vec3(0.04), albedo, u_Metallic);\n"
    "    float facing = max(dot(n, v), 0.0);\n"
    "    float rim = pow(1.0 - facing, max(u_RimPower, 0.01)) * u_Rim.a;\n"
    "    vec3 color = albedo * (ambient + u_LightColor * diffuse) * (1.0 - 0.5 * u_Metallic)\n"
    "               + u_LightColor * spec * (specColor * 6.0)\n"
    "               + ToLinear(u_Rim.rgb) * rim * (0.6 + 0.4 * albedo)\n"
    "               + ToLinear(u_Emission.rgb);\n"
    "    o_Color = vec4(ToDisplay(Tonemap(color)), base.a);\n"
    "}\n";

// Multiplies the colours as they are, without conversion to linear light or the tone curve, so a
// white texel shows the vertex colour exactly as authored.
constexpr std::string_view kUnlitFragment =
    "precision mediump float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "uniform sampler2D u_BaseMap;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    o_Color = v_Color * texture(u_BaseMap, v_Uv);\n"
    "}\n";

// Reads no texture or uniform, so it draws correctly whatever base map or material values are
// bound.
constexpr std::string_view kVertexColorFragment =
    "precision mediump float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    o_Color = v_Color;\n"
    "}\n";

// Glyph coverage is a signed distance stored in the atlas's alpha (0.5 on the outline), so text
// stays sharp at any size; the screen-space derivative sets the edge width.
constexpr std::string_view kTextFragment =
    "precision mediump float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "uniform sampler2D u_BaseMap;\n"
    "uniform vec4 u_OutlineColor;\n"
    "uniform float u_OutlineWidth;\n"
    "uniform float u_Softness;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    float d = texture(u_BaseMap, v_Uv).a;\n"
    "    float w = max(fwidth(d) * 0.75, 1e-4) + u_Softness;\n"
    "    float fill = smoothstep(0.5 - w, 0.5 + w, d);\n"
    "    if (u_OutlineWidth > 0.0) {\n"
    "        float outer = smoothstep(0.5 - u_OutlineWidth - w, 0.5 - u_OutlineWidth + w, d);\n"
    "        vec4 outline = vec4(u_OutlineColor.rgb, u_OutlineColor.a * v_Color.a);\n"
    "        vec4 c = mix(outline, v_Color, fill);\n"
    "        o_Color = vec4(c.rgb, c.a * outer);\n"
    "    } else {\n"
    "        o_Color = vec4(v_Color.rgb, v_Color.a * fill);\n"
    "    }\n"
    "    if (o_Color.a <= 0.002) discard;\n"
    "}\n";

// Reads a_Position as clip-space coordinates and applies no matrix, so the mesh has to span -1 to
// 1 in x and y to fill the screen; v_Screen then runs from 0 to 1. With z and w both 1 the sky
// lands on the far plane, so against a depth buffer cleared to 1 it passes a less-or-equal test
// but not a strict less.
constexpr std::string_view kSkyVertex = "precision highp float;\n" PF_ATTRIBUTES
                                        "out vec2 v_Screen;\n"
                                        "void main() {\n"
                                        "    v_Screen = a_Position.xy * 0.5 + 0.5;\n"
                                        "    gl_Position = vec4(a_Position.xy, 1.0, 1.0);\n"
                                        "}\n";

// A negative u_MiddleHeight selects two colours. Otherwise the middle colour sits where the warped
// height t equals m; with an exponent of 2, m = 0.25 lies halfway up the screen, since 0.5 squared
// is 0.25. Clamping m keeps both divisions away from zero. The vignette takes its full amount in
// the corners, where dot(q, q) is 0.5, and half of it at the middle of an edge: 0.3 leaves 0.7 and
// 0.85 of the colour.
constexpr std::string_view kSkyFragment =
    "precision highp float;\n"
    "in vec2 v_Screen;\n"
    "uniform vec4 u_Top;\n"
    "uniform vec4 u_Middle;\n"
    "uniform vec4 u_Bottom;\n"
    "uniform float u_MiddleHeight;\n"
    "uniform float u_Exponent;\n"
    "uniform float u_Vignette;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    float t = pow(clamp(v_Screen.y, 0.0, 1.0), max(u_Exponent, 0.01));\n"
    "    vec3 c;\n"
    "    if (u_MiddleHeight < 0.0) {\n"
    "        c = mix(u_Bottom.rgb, u_Top.rgb, smoothstep(0.0, 1.0, t));\n"
    "    } else {\n"
    "        float m = clamp(u_MiddleHeight, 0.001, 0.999);\n"
    "        c = t < m ? mix(u_Bottom.rgb, u_Middle.rgb, smoothstep(0.0, 1.0, t / m))\n"
    "                  : mix(u_Middle.rgb, u_Top.rgb, smoothstep(0.0, 1.0, (t - m) / (1.0 - m)));\n"
    "    }\n"
    "    vec2 q = v_Screen - 0.5;\n"
    "    c *= 1.0 - u_Vignette * dot(q, q) * 2.0;\n"
    // Half a level of ordered noise hides the bands a smooth gradient shows in 8 bits.
    "    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;\n"
    "    o_Color = vec4(c + n / 255.0, 1.0);\n"
    "}\n";

// The sprite's shape comes from the base map's alpha. Fragments below about half an 8-bit step of
// alpha are discarded, so nearly invisible corners write neither colour nor depth.
constexpr std::string_view kParticlesFragment =
    "precision mediump float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "uniform sampler2D u_BaseMap;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    o_Color = v_Color * texture(u_BaseMap, v_Uv);\n"
    "    if (o_Color.a <= 0.002) discard;\n"
    "}\n";

// Treats v_Uv.y as the height within the liquid, so the mesh must set it to 1 at the surface; the
// band is zero up to 0.78 and full at the top. The glint varies the blend between 0.7 and 1, so a
// sheen of 0.5 mixes 35 to 50 percent of u_Surface into the top edge. The pattern is fixed in
// world space and slides across a shape that moves. Alpha stays that of the vertex colour.
constexpr std::string_view kLiquidFragment =
    "precision mediump float;\n"
    "in vec3 v_WorldPos;\n"
    "in vec3 v_Normal;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "uniform vec4 u_Surface;\n"
    "uniform float u_Sheen;\n"
    "out vec4 o_Color;\n"
    "void main() {\n"
    "    float band = smoothstep(0.78, 1.0, v_Uv.y);\n"
    "    float glint = 0.5 + 0.5 * sin(v_WorldPos.x * 3.0 + v_WorldPos.y * 1.7);\n"
    "    vec3 c = mix(v_Color.rgb, u_Surface.rgb, band * u_Sheen * (0.7 + 0.3 * glint));\n"
    "    o_Color = vec4(c, v_Color.a);\n"
    "}\n";

}  // namespace

// Must be paired with Fragment for the same kind: the sky's vertex stage outputs only v_Screen,
// which the other fragment stages do not read.
std::string_view ShaderSources::Vertex(ShaderKind kind) {
    return kind == ShaderKind::Sky ? kSkyVertex : kStandardVertex;
}

// The returned views point at constants that last for the whole program, so callers may keep them.
std::string_view ShaderSources::Fragment(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return kLitFragment;
        case ShaderKind::Unlit:
            return kUnlitFragment;
        case ShaderKind::VertexColor:
            return kVertexColorFragment;
        case ShaderKind::Text:
            return kTextFragment;
        case ShaderKind::Sky:
            return kSkyFragment;
        case ShaderKind::Particles:
            return kParticlesFragment;
        case ShaderKind::Liquid:
            return kLiquidFragment;
        case ShaderKind::Count:
            break;
    }
    // Reached for Count or a value outside the enum. Vertex answers those with the standard stage,
    // which fits this fragment stage, so the pair still links.
    return kUnlitFragment;
}

}  // namespace engine
