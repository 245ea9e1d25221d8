/*
 * Compares and blends colours and converts them to and from HTML text and HSV. ParseHtml turns a
 * name or hex digits into float channels, while the two hex writers go the other way through
 * ToByte, which limits each channel to a byte. ToHSV and FromHSV share one convention: hue runs
 * from 0 to 1 for a full turn, not in degrees.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine {

bool operator==(const Color& x, const Color& y) {
    const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
    // The limit amounts to a distance of about 0.00001 over all four channels. Such equality is
    // not transitive: two colours may each equal a third without equalling each other.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Color Lerp(const Color& a, const Color& b, float t) {
    // A t outside 0..1 gives one of the end colours instead of going beyond them.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace color {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Names must be stored in lower case, since ParseHtml lowers its input before comparing.
struct NamedColor {
    const char* name;
    Color color;
};

// The colour names the HTML form accepts.
constexpr std::array<NamedColor, 14> kNames{{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160.0f / 255.0f, 1}},
    {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1}},
    {"purple", {128.0f / 255.0f, 0, 128.0f / 255.0f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1}},
    {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165.0f / 255.0f, 0, 1}},
}};

int ToByte(float v) {
    // The clamp keeps each channel to two hex digits, which the fixed buffers of the writers rely
    // on. Halves round up here: 0.5 gives 127.5 and so 128.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<Color> ParseHtml(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower;
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char can hold for non-ASCII text.
        for (char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        if (lower == "gray") lower = "grey";
        if (lower == "magenta") lower = "fuchsia";
        for (const auto& n : kNames)
            if (lower == n.name) return n.color;
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
        // Stops a ninth digit before it is written past the end of the array.
        if (i >= d.size()) return std::nullopt;
        d[i] = HexDigit(hex[i]);
        if (d[i] < 0) return std::nullopt;
    }
    // Multiplying by 17 doubles the digit, as the short form means: 8 becomes 136, which is hex
    // 88, and F becomes 255.
    auto shortChannel = [&](int i) { return static_cast<float>(d[i] * 17) / 255.0f; };
    // Here i is the position of the pair's first digit, hence the steps of two below.
    auto longChannel = [&](int i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
    switch (hex.size()) {
        case 3:
            return Color(shortChannel(0), shortChannel(1), shortChannel(2), 1.0f);
        case 4:
            return Color(shortChannel(0), shortChannel(1), shortChannel(2), shortChannel(3));
        case 6:
            return Color(longChannel(0), longChannel(2), longChannel(4), 1.0f);
        case 8:
            return Color(longChannel(0), longChannel(2), longChannel(4), longChannel(6));
        default:
            return std::nullopt;
    }
}

std::string ToHexRGBA(const Color& c) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    return buf;
}

std::string ToHexRGB(const Color& c) {
    char buf[7];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b));
    return buf;
}

void ToHSV(const Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    v = mx;
    // Black would divide by zero, so its saturation is set to 0.
    s = mx > 0 ? delta / mx : 0;
    if (delta <= 0) {
        h = 0;
        return;
    }
    // Hue is counted in sixths of a turn from the largest channel. For (1, 0, 0.5) red leads and
    // blue exceeds green, so -0.5 + 6 gives 5.5, and h is about 0.917.
    float hue;
    if (mx == c.r)
        hue = (c.g - c.b) / delta + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        hue = (c.b - c.r) / delta + 2.0f;
    else
        hue = (c.r - c.g) / delta + 4.0f;
    h = hue / 6.0f;
}

Color FromHSV(float h, float s, float v, float a) {
    // Hue wraps, so 1.25 and -0.75 both become 0.25.
    h = h - std::floor(h);
    const float scaled = h * 6.0f;
    // A tiny negative hue can round up to exactly 1 after wrapping, which makes scaled 6; the
    // remainder brings it back to sector 0.
    const int sector = static_cast<int>(scaled) % 6;
    const float f = scaled - std::floor(scaled);
    // p is the lowest channel, q falls across the sector and t rises. Hue 0.25 with s and v at 1
    // gives sector 1 and f 0.5, so the colour is (0.5, 1, 0).
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

}  // namespace color
}  // namespace engine
