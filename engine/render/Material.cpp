/*
 * Stores a surface's named properties and render state, and boils them down to a hash that tells
 * which materials can be drawn together. Property setters write into sorted maps and normally call
 * Touch, which raises the version and drops the property hash. BatchSignature works in two stages:
 * one hash over shader, properties and keywords, rebuilt after a Touch, and a second that folds in
 * the public state fields. Getters fall back on defaults without storing them.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Materials may be made on a loading thread while the game thread makes its own.
uint64_t NextMaterialId() {
    static std::atomic<uint64_t> next{1};
    // Only uniqueness matters, not the order relative to other memory, so relaxed is enough.
    // Counting starts at 1, so 0 is not handed out first.
    return next.fetch_add(1, std::memory_order_relaxed);
}

ShaderKind KindOrUnlit(std::string_view name) {
    if (auto k = ShaderKindFromName(name)) return *k;
    Log::Error(Log::Cat("Material: there is no shader named '", name, "'; drawing it unlit"));
    return ShaderKind::Unlit;
}

// What a shader reads when a property was never set.
Color DefaultColor(ShaderKind shader, std::string_view p) {
    if (p == "_BaseColor") return Color::White();
    if (p == "_RimColor") return Color(1, 1, 1, 0.35f);
    if (p == "_OutlineColor") return Color(0, 0, 0, 1);
    // These three names have a colour of their own only under Sky; with another shader they fall
    // through to transparent black.
    if (shader == ShaderKind::Sky) {
        if (p == "_TopColor") return Color(0.24f, 0.42f, 0.78f, 1);
        if (p == "_MiddleColor") return Color(0.55f, 0.68f, 0.9f, 1);
        if (p == "_BottomColor") return Color(0.93f, 0.8f, 0.86f, 1);
    }
    if (p == "_SurfaceColor") return Color(1, 1, 1, 1);
    return Color(0, 0, 0, 0);
}

float DefaultFloat(std::string_view p) {
    if (p == "_RimPower") return 3.0f;
    if (p == "_Smoothness") return 0.5f;
    if (p == "_MiddleHeight") return 0.5f;
    if (p == "_Exponent") return 1.0f;
    if (p == "_SheenStrength") return 0.25f;
    return 0.0f;
}

// Folds bytes in one at a time by xor and multiply, so their order matters as well as their
// values.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void Str(std::string_view s) {
        Bytes(s.data(), s.size());
        // The closing zero byte keeps neighbours apart: "ab" then "c" would otherwise feed the
        // same bytes as "a" then "bc".
        const char end = 0;
        Bytes(&end, 1);
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes of the object, so T must have no padding. 0.0f and -0.0f compare
        // equal but hash differently.
        Bytes(&v, sizeof v);
    }
};

}  // namespace

Material::Material(ShaderKind shader) : _shader(shader), _id(NextMaterialId()) {
    // Sky, Text and Particles start with their own state; the other kinds keep the member defaults
    // from the class. Depth testing stays on for all of them.
    if (shader == ShaderKind::Sky) {
        renderQueue = RenderQueue::Background;
        depthWrite = false;
        cull = CullMode::Off;
    }
    if (shader == ShaderKind::Text || shader == ShaderKind::Particles) {
        renderQueue = RenderQueue::Transparent;
        blend = BlendMode::Alpha;
        depthWrite = false;
        cull = CullMode::Off;
    }
}

Material::Material(std::string_view shaderName) : Material(KindOrUnlit(shaderName)) {}

std::shared_ptr<Material> Material::Create(ShaderKind shader) {
    return std::make_shared<Material>(shader);
}
std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(shaderName);
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy constructor is private, which std::make_shared cannot reach, so the copy is made
    // with new inside the class.
    std::shared_ptr<Material> copy(new Material(*this));
    // The copied signature caches can stay: neither id nor version enters the hash, so a clone has
    // the signature of its source until one of them changes.
    copy->_id = NextMaterialId();
    copy->_version = 1;
    return copy;
}

void Material::SetShader(ShaderKind shader) {
    // Only the kind changes. Queue, blend, cull and depth flags keep their values, unlike in the
    // constructor, so a switch to Sky does not move the material to the Background queue.
    _shader = shader;
    Touch();
}

void Material::SetColor(std::string_view property, const Color& c) {
    // The maps compare with std::less<>, so the lookup takes the string_view as it is; a
    // std::string is made only when a new key is inserted.
    auto it = _colors.find(property);
    if (it == _colors.end())
        _colors.emplace(std::string(property), c);
    else
        it->second = c;
    // The main colour travels per instance: changing it keeps the batch signature.
    if (property == "_BaseColor") {
        // Keeps the copy that the plain GetColor() returns in step with the map entry.
        _mainColor = c;
        ++_version;
    } else
        Touch();
}

Color Material::GetColor(std::string_view property) const {
    auto it = _colors.find(property);
    return it != _colors.end() ? it->second : DefaultColor(_shader, property);
}

void Material::SetFloat(std::string_view property, float v) {
    auto it = _floats.find(property);
    if (it == _floats.end())
        _floats.emplace(std::string(property), v);
    else
        it->second = v;
    Touch();
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(property);
    return it != _floats.end() ? it->second : DefaultFloat(property);
}

void Material::SetVector(std::string_view property, const Vec4& v) {
    auto it = _vectors.find(property);
    if (it == _vectors.end())
        _vectors.emplace(std::string(property), v);
    else
        it->second = v;
    Touch();
}

Vec4 Material::GetVector(std::string_view property) const {
    auto it = _vectors.find(property);
    return it != _vectors.end() ? it->second : Vec4(0);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = _textures.find(property);
    if (it == _textures.end())
        _textures.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
    Touch();
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    auto it = _textures.find(property);
    return it != _textures.end() ? it->second : nullptr;
}

bool Material::HasProperty(std::string_view p) const {
    // Counts only what was set: a property that merely has a default gives false, while a texture
    // set to null gives true.
    return _colors.count(p) || _floats.count(p) || _vectors.count(p) || _textures.count(p);
}

void Material::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword that is already on inserts nothing, so the version and the cached hash
    // stay as they are.
    if (_keywords.emplace(std::string(keyword)).second) Touch();
}

void Material::DisableKeyword(std::string_view keyword) {
    auto it = _keywords.find(keyword);
    if (it == _keywords.end()) return;
    _keywords.erase(it);
    Touch();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return _keywords.count(keyword) > 0;
}

void Material::SetTransparent(bool transparent) {
    if (transparent) {
        // A queue of 3100 or an Additive blend is kept; only a lower queue and an Opaque blend are
        // replaced.
        if (renderQueue < RenderQueue::Transparent) renderQueue = RenderQueue::Transparent;
        if (blend == BlendMode::Opaque) blend = BlendMode::Alpha;
        depthWrite = false;
    } else {
        // On the way back a queue of 3100 becomes 2000 while 2450 stays, but the blend is reset
        // whatever it was. Cull is left alone in both directions.
        if (renderQueue >= RenderQueue::Transparent) renderQueue = RenderQueue::Geometry;
        blend = BlendMode::Opaque;
        depthWrite = true;
    }
    Touch();
}

uint64_t Material::BatchSignature() const {
    if (!_signatureValid) {
        Hasher h;
        h.Value(static_cast<int>(_shader));
        // std::map iterates in key order, so the order in which properties were set does not
        // change the hash.
        for (const auto& [k, v] : _colors) {
            if (k == "_BaseColor") continue;
            h.Str(k);
            h.Value(v);
        }
        for (const auto& [k, v] : _floats) {
            h.Str(k);
            h.Value(v);
        }
        for (const auto& [k, v] : _vectors) {
            h.Str(k);
            h.Value(v);
        }
        for (const auto& [k, v] : _textures) {
            h.Str(k);
            h.Value(v ? v->Id() : 0);
        }
        for (const auto& k : _keywords) h.Str(k);
        _signature = h.h;
        _signatureValid = true;
        // The second stage starts from the property hash, so it must run again even if no state
        // field changed.
        _signatureFresh = false;
    }
    // The public state fields may change without notice: refold when one differs from last time.
    const int blendNow = static_cast<int>(blend), cullNow = static_cast<int>(cull);
    if (!_signatureFresh || _signedQueue != renderQueue || _signedBlend != blendNow ||
        _signedCull != cullNow || _signedDepthWrite != depthWrite || _signedDepthTest != depthTest) {
        Hasher h;
        h.Value(_signature);
        h.Value(renderQueue);
        h.Value(blendNow);
        h.Value(cullNow);
        h.Value(depthWrite);
        h.Value(depthTest);
        _fullSignature = h.h;
        _signedQueue = renderQueue;
        _signedBlend = blendNow;
        _signedCull = cullNow;
        _signedDepthWrite = depthWrite;
        _signedDepthTest = depthTest;
        _signatureFresh = true;
    }
    return _fullSignature;
}

}  // namespace engine
