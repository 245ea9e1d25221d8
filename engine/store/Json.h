#pragma once
// JSON as the game stores its records: objects keep their fields in the order they were added, output
// is indented by four spaces, times are ISO 8601 UTC text with seven fractional digits ("ticks" of
// 100 ns counted from 0001-01-01T00:00:00), colours are HTML text.
//
// Reading is lenient: a field that is missing or of the wrong type yields the caller's default, so a
// record written by an older build still loads.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace json {

// ---- text ----
// Indented by four spaces, fields in insertion order. Text that is not valid UTF-8 is written with
// replacement characters instead of failing.
std::string ToIndentedText(const OrderedJson& value);
// One line, no spaces (for line-per-record logs).
std::string ToCompactText(const OrderedJson& value);
// Parses text. On failure returns nothing and, when error is given, puts the parser's message there.
std::optional<OrderedJson> Parse(std::string_view text, std::string* error = nullptr);

// A float as a JSON number that prints in its shortest exact form (0.1f is written "0.1", not
// "0.10000000149011612") and reads back as the same float.
OrderedJson FromFloat(float value);

// ---- lenient field reads (object may be anything; a non-object has no fields) ----
// The field itself, or null when object is not an object or has no such field.
const OrderedJson* Find(const OrderedJson& object, std::string_view name);
// An integer, or a float with no fractional part, inside the int range; else def.
int GetInt(const OrderedJson& object, std::string_view name, int def);
int64_t GetInt64(const OrderedJson& object, std::string_view name, int64_t def);
// Any number; else def.
float GetFloat(const OrderedJson& object, std::string_view name, float def);
double GetDouble(const OrderedJson& object, std::string_view name, double def);
bool GetBool(const OrderedJson& object, std::string_view name, bool def);
std::string GetString(const OrderedJson& object, std::string_view name, std::string_view def);
// An HTML colour text ("#RRGGBBAA", "#RGB", "red", ...); def when missing or not a colour.
Color GetColor(const OrderedJson& object, std::string_view name, const Color& def);

// ---- colours ----
// "#RRGGBBAA", upper case.
std::string ColorToHtml(const Color& color);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name.
std::optional<Color> ColorFromHtml(std::string_view text);

// ---- UTC time ----
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
// 1970-01-01T00:00:00Z in ticks.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31T23:59:59.9999999Z, the last moment the text form can hold.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

// The wall clock now, in ticks.
int64_t UtcTicksNow();
// "2026-12-22T20:28:51.1234567Z": always seven fractional digits and the Z. Ticks outside
// [0, kMaxTicks] are clamped into it.
std::string FormatUtcTicks(int64_t ticks);
// Reads the form above. Lenient: fewer (or more, which are cut) fractional digits or none, no Z
// (taken as UTC), a "+hh:mm"/"-hh:mm" offset (converted to UTC), lower-case 't'/'z', surrounding
// spaces. Returns nothing for anything else, for impossible dates (2025-02-29) and for results
// outside [0, kMaxTicks].
std::optional<int64_t> ParseUtcTicks(std::string_view text);

}  // namespace json
}  // namespace engine
