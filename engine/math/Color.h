#pragma once
// RGBA colour with four float channels, the HTML forms the store and content use, and HSV.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Two colours are equal when the sum of the squared channel differences is below 1e-10.
    friend bool operator==(const Color& x, const Color& y);

    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

Color Lerp(const Color& a, const Color& b, float t);

namespace color {
// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "cyan", ...).
std::optional<Color> ParseHtml(std::string_view text);
// Eight upper-case hexadecimal digits RRGGBBAA, no "#": each channel scaled to 0..255.
std::string ToHexRGBA(const Color& c);
// Six digits RRGGBB, no "#".
std::string ToHexRGB(const Color& c);
void ToHSV(const Color& c, float& h, float& s, float& v);
Color FromHSV(float h, float s, float v, float a = 1.0f);
}  // namespace color

}  // namespace engine
