/*
 * Moves a value of type T between two ends by writing interpolated values through a setter.
 * TweenTraits supplies the arithmetic for each supported type, and ValueDriver uses nothing else
 * to combine values. Begin or MakeFrom must run before Apply or Magnitude, since they fix the
 * start and end; after that the getter is no longer consulted. Whichever runs first marks the
 * driver prepared, and a later Begin leaves the ends alone.
 */
#pragma once
// A driver for any value read and written through a getter and a setter: floats, vectors, colours
// and rotations (quaternions interpolate along the shortest arc).
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/tween/TweenDriver.h"

namespace engine {

// Left undefined, so a ValueDriver of an unsupported type fails to compile. A specialization must
// keep Add(from, Change(from, to)) equal to `to`, apart from rounding, because Apply builds later
// cycles from that relation.
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
    // t is not clamped, so an ease that overshoots carries past the end: from 0 to 10 with t = 1.1
    // gives 11.
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Change(float from, float to) { return to - from; }
    static float Times(float change, int k) { return change * static_cast<float>(k); }
    static float Magnitude(float change) { return std::fabs(change); }
    // No conversion is tried: a TweenValue holding another type yields nullopt, which makes
    // MakeFrom refuse.
    static std::optional<float> Read(const TweenValue& v) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        return std::nullopt;
    }
};

template <>
struct TweenTraits<Vec3> {
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static Vec3 Add(const Vec3& a, const Vec3& b) { return a + b; }
    static Vec3 Change(const Vec3& from, const Vec3& to) { return to - from; }
    static Vec3 Times(const Vec3& change, int k) { return change * static_cast<float>(k); }
    static float Magnitude(const Vec3& change) { return glm::length(change); }
    static std::optional<Vec3> Read(const TweenValue& v) {
        if (auto* p = std::get_if<Vec3>(&v)) return *p;
        return std::nullopt;
    }
};

template <>
struct TweenTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color Add(const Color& a, const Color& b) { return a + b; }
    // A difference, not a displayable colour: channels may be negative, as with -1 for red when
    // going from white to black.
    static Color Change(const Color& from, const Color& to) {
        return {to.r - from.r, to.g - from.g, to.b - from.b, to.a - from.a};
    }
    static Color Times(const Color& change, int k) { return change * static_cast<float>(k); }
    static float Magnitude(const Color& c) {
        return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a);
    }
    static std::optional<Color> Read(const TweenValue& v) {
        if (auto* c = std::get_if<Color>(&v)) return *c;
        return std::nullopt;
    }
};

// Rotations compose by multiplication: "adding" a change turns by it about the local axes.
template <>
struct TweenTraits<Quat> {
    // Normalized so that rounding cannot let the result drift from unit length.
    static Quat Lerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
    static Quat Add(const Quat& a, const Quat& b) { return glm::normalize(a * b); }
    // The inverse stands on the left to match Add, which multiplies on the right: from *
    // (inverse(from) * to) gives `to`. Swapping either order would break looping and relative
    // turns.
    static Quat Change(const Quat& from, const Quat& to) { return glm::normalize(glm::inverse(from) * to); }
    // Scales the angle about a fixed axis, so a 90 degree change times 3 is 270 degrees. A
    // near-zero turn has no dependable axis and is treated as no turn.
    static Quat Times(const Quat& change, int k) {
        if (k == 0) return math::Identity();
        const float angle = glm::angle(change);
        if (angle < 1e-7f) return math::Identity();
        return glm::angleAxis(angle * static_cast<float>(k), glm::axis(change));
    }
    static float Magnitude(const Quat& change) { return math::Angle(math::Identity(), change); }
    static std::optional<Quat> Read(const TweenValue& v) {
        if (auto* q = std::get_if<Quat>(&v)) return *q;
        // Euler angles arrive as a Vec3, so a rotation tween accepts either form as its origin.
        if (auto* e = std::get_if<Vec3>(&v)) return math::FromEuler(*e);
        return std::nullopt;
    }
};

template <class T>
class ValueDriver final : public TweenDriver {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Traits = TweenTraits<T>;

    // guard: the referable whose life the getter and setter depend on (none = always alive).
    ValueDriver(Getter get, Setter set, const T& value, const Referable* guard = nullptr,
                std::string_view kind = "value")
        : _get(std::move(get)), _set(std::move(set)), _value(value), _kind(kind) {
        // A handle is kept instead of the pointer, so a freed object can be detected without
        // touching it. The separate flag tells "no guard given" from "guard gone".
        if (guard) {
            _guard = guard->Handle();
            _guarded = true;
        }
    }

    bool Alive() const override { return !_guarded || Referable::Resolve(_guard) != nullptr; }

    // The start is read here, not at construction, so changes made in between are respected. With
    // a current value of 2 and a given value of 3, the end is 5 when relative and 3 otherwise.
    void Begin(bool relative) override {
        if (_prepared) return;
        _start = _get();
        _end = relative ? Traits::Add(_start, _value) : _value;
        _prepared = true;
    }

    // Without `from`, the given value becomes the origin and the current one the end: at 2 with a
    // given 10, it runs from 10 to 2. With `from` = 4 it runs from 4 to 10.
    bool MakeFrom(bool relative, const TweenValue* from) override {
        const T current = _get();
        T origin = _value;
        if (from) {
            auto v = Traits::Read(*from);
            // Refused before any field is written, so the driver keeps its earlier state.
            if (!v) return false;
            origin = *v;
            // An explicit origin travels to the value given at creation.
            _end = _value;
        } else {
            _end = current;
        }
        _start = relative ? Traits::Add(current, origin) : origin;
        _prepared = true;
        // Written at once, so the old value does not linger until the first Apply.
        _set(_start);
        return true;
    }

    // `cycle` is the number of whole changes to add on top. From 0 to 10 with cycle 2 and eased
    // 0.5, the shift is 20 and the result lies halfway between 20 and 30, at 25.
    void Apply(float eased, int cycle) override {
        if (cycle == 0) {
            _set(Traits::Lerp(_start, _end, eased));
            return;
        }
        const T shift = Traits::Times(Traits::Change(_start, _end), cycle);
        _set(Traits::Lerp(Traits::Add(_start, shift), Traits::Add(_end, shift), eased));
    }

    float Magnitude() const override { return Traits::Magnitude(Traits::Change(_start, _end)); }
    std::string_view Kind() const override { return _kind; }

    const T& StartValue() const { return _start; }
    const T& EndValue() const { return _end; }

  private:
    Getter _get;
    Setter _set;
    // As given at creation; Begin treats it as the end or an offset, MakeFrom possibly as the
    // origin.
    T _value;
    T _start{};
    T _end{};
    HandleId _guard;
    bool _guarded = false;
    bool _prepared = false;
    // A view only: the text must outlive the driver.
    std::string_view _kind;
};

}  // namespace engine
