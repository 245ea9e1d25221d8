#pragma once
// What a surface looks like: one of the built-in shaders and its named properties. Renderers share a
// material unless they ask for their own copy (Renderer::OwnMaterial), so changing a shared material
// changes everything drawn with it.
//
// Property names the shaders read (anything else is kept for the game to read back):
//   all        "_BaseColor" (colour, white), "_BaseMap" (texture, white)
//   Lit        "_EmissionColor" (black; HDR values glow), "_RimColor" (white, alpha = strength 0.35),
//              "_RimPower" (3), "_Smoothness" (0.5), "_Metallic" (0)
//   Text       "_OutlineColor" (black), "_OutlineWidth" (0, in distance units 0..0.5), "_Softness" (0)
//   Sky        "_TopColor", "_MiddleColor", "_BottomColor", "_MiddleHeight" (0.5 = halfway; below 0:
//              two colours), "_Exponent" (1)
//   Particles  "_BaseMap" (a soft round dot made in code when none is set)
//   Liquid     "_SurfaceColor" (a lighter band near the top), "_SheenStrength" (0.25)
// Colours are authored in display (sRGB) values; the Lit shader lights in linear space. Emission is
// always added (black adds nothing); the "_EMISSION" keyword is kept for the game to read back.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/ShaderKind.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };

struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

class Material {
  public:
    explicit Material(ShaderKind shader = ShaderKind::Lit);
    // By shader name ("Lit", "Unlit", ...); an unknown name gives an Unlit material and a diagnostic.
    explicit Material(std::string_view shaderName);
    static std::shared_ptr<Material> Create(ShaderKind shader);
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    // A copy with its own identity (same shader, properties and state).
    std::shared_ptr<Material> Clone() const;

    std::string name;

    ShaderKind Shader() const { return _shader; }
    void SetShader(ShaderKind shader);

    // The main colour ("_BaseColor").
    Color GetColor() const { return _mainColor; }
    void SetColor(const Color& c) { SetColor("_BaseColor", c); }

    // Reading a property that was never set gives the shader's default (or black / 0 / none).
    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    void SetVector(std::string_view property, const Vec4& v);
    Vec4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Draw order: lower queues first; queues from RenderQueue::Transparent up are sorted back to
    // front. Setting transparent moves the queue between Geometry and Transparent and picks alpha
    // blending; an explicit queue or blend set afterwards wins.
    int renderQueue = RenderQueue::Geometry;
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return renderQueue >= RenderQueue::Transparent; }
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthWrite = true;
    bool depthTest = true;

    // Every property and state except the main colour, hashed: materials with the same signature
    // draw together in one instanced call, each instance with its own main colour.
    uint64_t BatchSignature() const;
    // Moves on with every change (the GPU device re-reads uniforms only then).
    uint64_t Version() const { return _version; }
    uint64_t Id() const { return _id; }

    const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
    const std::map<std::string, Vec4, std::less<>>& Vectors() const { return _vectors; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() const { return _textures; }

  private:
    Material(const Material&) = default;
    void Touch() {
        ++_version;
        _signatureValid = false;
    }

    ShaderKind _shader;
    Color _mainColor = Color::White();  // "_BaseColor", read for every instance drawn
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Vec4, std::less<>> _vectors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
    std::set<std::string, std::less<>> _keywords;
    uint64_t _id;
    uint64_t _version = 1;
    mutable uint64_t _signature = 0;  // properties only
    mutable bool _signatureValid = false;
    // The full signature and the state it was made with (the state fields are public).
    mutable uint64_t _fullSignature = 0;
    mutable int _signedQueue = 0, _signedBlend = -1, _signedCull = -1;
    mutable bool _signedDepthWrite = false, _signedDepthTest = false;
    mutable bool _signatureFresh = false;
};

}  // namespace engine
