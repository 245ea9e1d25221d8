/*
 * Writes and reads JSON values, colours and times for the game's records. The typed getters share
 * one path: Find() locates the field, a type or range check follows, and the caller's default
 * replaces whatever fails it. Whole numbers go through AsInt64(), so GetInt() and GetInt64()
 * accept the same forms. The time functions convert between a tick count and text by way of the
 * calendar types of std::chrono, whose day count starts at 1970 and is shifted by
 * kDaysBeforeUnixEpoch.
 */
#include "engine/store/Json.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine::json {
namespace {

namespace chr = std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kDaysBeforeUnixEpoch = kUnixEpochTicks / kTicksPerDay;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads exactly n digits at text[pos], advancing pos.
bool ReadDigits(std::string_view text, std::size_t& pos, int n, int& out) {
    // The length is checked before the loop, so the index stays inside the text. On failure pos
    // and out keep their old values.
    if (pos + static_cast<std::size_t>(n) > text.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = text[pos + static_cast<std::size_t>(i)];
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(n);
    out = v;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// An integer number, or a float number without a fractional part, that fits in 64 bits.
std::optional<int64_t> AsInt64(const OrderedJson& v) {
    // Must come before the is_number_integer() test, which is also true for unsigned numbers.
    // 9223372036854775808 is one more than int64_t can hold; it is refused here instead of
    // wrapping to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // 3.0 gives 3, while 3.5 gives nothing. The range test has to precede the cast, because
        // converting a double outside the target range is undefined.
        const double d = v.get<double>();
        // -2^63 and 2^63 are exact doubles; the range is [-2^63, 2^63).
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
            return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

std::string ToIndentedText(const OrderedJson& value) {
    return value.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ToCompactText(const OrderedJson& value) {
    // An indent of -1 selects the form without line breaks.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<OrderedJson> Parse(std::string_view text, std::string* error) {
    try {
        // The parser reports bad input by throwing; the catch turns that into an empty result, so
        // callers need no handler of their own. On success *error is not touched.
        return OrderedJson::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

OrderedJson FromFloat(float value) {
    // Infinity and NaN have no JSON number form; the library writes such a value as null.
    if (!std::isfinite(value)) return OrderedJson(static_cast<double>(value));
    // The shortest text that reads back as this float, read as a double: that double prints as the
    // same short text.
    char buf[32];
    // One byte is held back for the terminator, which to_chars does not write and strtod needs.
    // The shortest form of a float fits well within the rest.
    const auto result = std::to_chars(buf, buf + sizeof buf - 1, value);
    *result.ptr = '\0';
    return OrderedJson(std::strtod(buf, nullptr));
}

// The result points into object, so it must not be used after fields are added or removed there.
const OrderedJson* Find(const OrderedJson& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

int64_t GetInt64(const OrderedJson& object, std::string_view name, int64_t def) {
    const OrderedJson* v = Find(object, name);
    return v ? AsInt64(*v).value_or(def) : def;
}

int GetInt(const OrderedJson& object, std::string_view name, int def) {
    const OrderedJson* v = Find(object, name);
    if (!v) return def;
    const std::optional<int64_t> n = AsInt64(*v);
    // Checked before the narrowing cast: 3000000000 fits int64_t but not int, and yields def
    // rather than a wrapped number.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(*n);
}

double GetDouble(const OrderedJson& object, std::string_view name, double def) {
    const OrderedJson* v = Find(object, name);
    if (!v || !v->is_number()) return def;
    return v->get<double>();
}

float GetFloat(const OrderedJson& object, std::string_view name, float def) {
    const OrderedJson* v = Find(object, name);
    if (!v || !v->is_number()) return def;
    return static_cast<float>(v->get<double>());
}

bool GetBool(const OrderedJson& object, std::string_view name, bool def) {
    const OrderedJson* v = Find(object, name);
    // Nothing is converted: 1 or "true" in the field yields def.
    if (!v || !v->is_boolean()) return def;
    return v->get<bool>();
}

std::string GetString(const OrderedJson& object, std::string_view name, std::string_view def) {
    const OrderedJson* v = Find(object, name);
    if (!v || !v->is_string()) return std::string(def);
    return v->get<std::string>();
}

Color GetColor(const OrderedJson& object, std::string_view name, const Color& def) {
    const OrderedJson* v = Find(object, name);
    if (!v || !v->is_string()) return def;
    return ColorFromHtml(v->get_ref<const std::string&>()).value_or(def);
}

std::string ColorToHtml(const Color& color) {
    return "#" + color::ToHexRGBA(color);
}

std::optional<Color> ColorFromHtml(std::string_view text) {
    return color::ParseHtml(text);
}

int64_t UtcTicksNow() {
    using Ticks = chr::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    // floor rounds towards the past even for a clock set before 1970. With a nanosecond clock,
    // 1234 ns become 12 ticks.
    const auto since = chr::floor<Ticks>(chr::system_clock::now().time_since_epoch());
    return kUnixEpochTicks + since.count();
}

std::string FormatUtcTicks(int64_t ticks) {
    // The clamp keeps the year within 1 to 9999, hence four digits, and keeps the remainders below
    // from going negative.
    if (ticks < 0) ticks = 0;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    // kUnixEpochTicks, for example, gives 719162 days; subtracting kDaysBeforeUnixEpoch leaves 0,
    // which is 1970-01-01.
    const chr::year_month_day date{chr::sys_days{chr::days{days - kDaysBeforeUnixEpoch}}};
    // The fraction must be taken before rest is reduced to whole seconds. 73731 seconds then split
    // into 20:28:51.
    const int64_t fraction = rest % kTicksPerSecond;
    rest /= kTicksPerSecond;
    const int second = static_cast<int>(rest % 60);
    const int minute = static_cast<int>(rest / 60 % 60);
    const int hour = static_cast<int>(rest / 3600);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), hour, minute,
                  second, static_cast<long long>(fraction));
    return buf;
}

// Moves pos through the text piece by piece, checking the shape first and the ranges of the fields
// afterwards. ReadDigits() sets its output only on success, and each failure returns at once, so
// no unset field is read.
std::optional<int64_t> ParseUtcTicks(std::string_view raw) {
    const std::string_view text = Trim(raw);
    std::size_t pos = 0;
    int year, month, day, hour, minute, second;
    if (!ReadDigits(text, pos, 4, year) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, day))
        return std::nullopt;
    if (pos >= text.size() || (text[pos] != 'T' && text[pos] != 't')) return std::nullopt;
    ++pos;
    if (!ReadDigits(text, pos, 2, hour) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, second))
        return std::nullopt;

    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && IsDigit(text[pos])) {
            // Digits past the seventh are consumed but dropped: ".123456789" gives 1234567.
            // Shorter fractions are filled up below, so ".5" becomes 5000000.
            if (digits < 7) fraction = fraction * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        for (int d = digits; d < 7; ++d) fraction *= 10;
    }

    int64_t offsetTicks = 0;
    // Another character here leaves pos where it is, and the test for leftover text below refuses
    // it.
    if (pos < text.size()) {
        const char c = text[pos];
        if (c == 'Z' || c == 'z') {
            ++pos;
        } else if (c == '+' || c == '-') {
            ++pos;
            int oh, om;
            if (!ReadDigits(text, pos, 2, oh)) return std::nullopt;
            // The colon is optional, so "+0130" reads like "+01:30".
            if (pos < text.size() && text[pos] == ':') ++pos;
            if (!ReadDigits(text, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
            offsetTicks = (oh * 3600LL + om * 60LL) * kTicksPerSecond * (c == '-' ? -1 : 1);
        }
    }
    if (pos != text.size()) return std::nullopt;

    // Month and day are left to date.ok(), which knows month lengths and leap years. A leap
    // second, written as 60, is refused.
    if (year < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                   chr::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    const int64_t days = chr::sys_days{date}.time_since_epoch().count() + kDaysBeforeUnixEpoch;
    const int64_t local =
        days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond + fraction;
    // An offset ahead of UTC is subtracted: 12:00:00+02:00 is 10:00:00 UTC. The range is tested
    // after this step because the offset can push a time near either end out of it.
    const int64_t utc = local - offsetTicks;
    if (utc < 0 || utc > kMaxTicks) return std::nullopt;
    return utc;
}

}  // namespace engine::json
