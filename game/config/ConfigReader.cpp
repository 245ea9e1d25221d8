/*
 * Turns JSON text into typed values, gathering faults as messages instead of stopping at the first
 * one. Parse gives the document; an Object wraps one JSON object in it, and its scalar readers
 * look a member up through Field, then hand the value to the matching Read method, which checks it
 * before writing the output. Faults end in Fail, whose running count lets Array tell whether its
 * elements were good. Finish belongs after an object's last read, since it reports the members
 * Field was not called for.
 */
#include "game/config/ConfigReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace game {

ConfigReader::ConfigReader(std::string fileName, std::vector<std::string>* problems)
    : _fileName(std::move(fileName)), _problems(problems) {}

std::optional<ConfigReader::Json> ConfigReader::Parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's text starts with its own error code in brackets; the rest names the line and
        // column, which is what the author needs.
        std::string what = e.what();
        const size_t close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
        Fail("", "invalid JSON: " + what);
        return std::nullopt;
    }
}

void ConfigReader::Fail(std::string_view path, std::string_view what) {
    // Counted before the line is routed, so ProblemCount works the same with a problem list or the
    // log.
    ++_problemCount;
    std::string line = _fileName + ": ";
    if (!path.empty()) line += std::string(path) + ": ";
    line += what;
    if (_problems)
        _problems->push_back(std::move(line));
    else
        engine::Log::Error(line);
}

void ConfigReader::Expected(std::string_view path, std::string_view expected, const Json& found) {
    Fail(path, "expected " + std::string(expected) + ", found " + DescribeValue(found));
}

std::string ConfigReader::DescribeValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            // dump keeps the quotes and escapes, so an empty text is visible as "" and a line
            // break cannot split the message.
            return "the text " + value.dump();
        case Json::value_t::array:
            if (value.empty()) return "an empty array";
            return value.size() == 1 ? "an array of 1 entry"
                                     : "an array of " + std::to_string(value.size()) + " entries";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.dump();
        default:
            return "an unreadable value";
    }
}

// The result is appended to "an integer", hence the leading space. A bound equal to the type's
// limit counts as absent: IntRange(0) gives " of at least 0", IntRange(1, 5) gives " from 1 to 5",
// and the default range gives nothing.
std::string ConfigReader::DescribeRange(IntRange range) {
    const IntRange all;
    const bool low = range.min != all.min, high = range.max != all.max;
    if (low && high) return " from " + std::to_string(range.min) + " to " + std::to_string(range.max);
    if (low) return " of at least " + std::to_string(range.min);
    if (high) return " of at most " + std::to_string(range.max);
    return "";
}

std::string ConfigReader::DescribeRange(FloatRange range) {
    const bool low = std::isfinite(range.min), high = std::isfinite(range.max);
    // A stream prints 0.5 as 0.5, where std::to_string would print 0.500000.
    const auto text = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    if (low && high) return " from " + text(range.min) + " to " + text(range.max);
    if (low) return " of at least " + text(range.min);
    if (high) return " of at most " + text(range.max);
    return "";
}

// An empty path means the root, whose members get no leading dot: "worlds" at the root,
// "worlds[2].gemValues" below an element.
std::string ConfigReader::Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string ConfigReader::Element(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

bool ConfigReader::ReadInt(const Json& value, const std::string& path, int& out, IntRange range) {
    const std::string expected = "an integer" + DescribeRange(range);
    // The library stores 3.0 as a floating-point number, so it is refused here although its value
    // is whole.
    if (!value.is_number_integer()) {
        Expected(path, expected, value);
        return false;
    }
    // Compare in 64 bits (or unsigned) so that a huge number is not wrapped into range.
    bool inside;
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        // A negative max must be ruled out before the cast: for -5 to -1, max would become 2^64 -
        // 1 and a value of 3 would pass. A min of zero or less cannot exclude an unsigned value,
        // so it is skipped rather than cast.
        inside = range.max >= 0 && v <= static_cast<uint64_t>(range.max) &&
                 (range.min <= 0 || v >= static_cast<uint64_t>(range.min));
    } else {
        const auto v = value.get<int64_t>();
        inside = v >= range.min && v <= range.max;
    }
    if (!inside) {
        Expected(path, expected, value);
        return false;
    }
    // Narrowing loses nothing now that the value lies between two int bounds; narrowed before the
    // check, 4294967297 would typically have passed as 1.
    out = value.get<int>();
    return true;
}

bool ConfigReader::ReadFloat(const Json& value, const std::string& path, float& out, FloatRange range) {
    const std::string expected = "a number" + DescribeRange(range);
    if (!value.is_number()) {
        Expected(path, expected, value);
        return false;
    }
    const double v = value.get<double>();
    if (!std::isfinite(v) || v < range.min || v > range.max) {
        Expected(path, expected, value);
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool ConfigReader::ReadBool(const Json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) {
        Expected(path, "true or false", value);
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool ConfigReader::ReadString(const Json& value, const std::string& path, std::string& out, bool nonEmpty) {
    // The type test must come first, as get_ref throws when the value is not a string.
    if (!value.is_string() || (nonEmpty && value.get_ref<const std::string&>().empty())) {
        Expected(path, nonEmpty ? "a non-empty text" : "a text", value);
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool ConfigReader::ReadColor(const Json& value, const std::string& path, engine::Color& out) {
    static constexpr std::string_view kExpected = "an HTML colour such as \"#3A7FF0\"";
    if (!value.is_string()) {
        Expected(path, kExpected, value);
        return false;
    }
    const auto color = engine::color::ParseHtml(value.get_ref<const std::string&>());
    if (!color) {
        Expected(path, kExpected, value);
        return false;
    }
    out = *color;
    return true;
}

// Accepts a name, matched exactly, or its position in names, so the order of names must follow the
// enum's values. With Normal, Rainbow, Bomb, both "Bomb" and 2 give 2, while "bomb", 3 and the
// text "2" are reported.
bool ConfigReader::ReadEnum(const Json& value, const std::string& path,
                            std::span<const std::string_view> names, int& out) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const auto it = std::find(names.begin(), names.end(), text);
        if (it != names.end()) {
            out = static_cast<int>(it - names.begin());
            return true;
        }
    } else if (value.is_number_integer()) {
        // An unsigned number above the int64_t range comes out negative here and fails the lower
        // bound.
        const auto v = value.get<int64_t>();
        if (v >= 0 && v < static_cast<int64_t>(names.size())) {
            out = static_cast<int>(v);
            return true;
        }
    }
    Expected(path, DescribeNames(names), value);
    return false;
}

std::string ConfigReader::DescribeNames(std::span<const std::string_view> names) {
    std::string text = "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += ", ";
        text += names[i];
    }
    return text;
}

bool ConfigReader::AsObject(const Json& value, const std::string& path, std::string_view what) {
    if (value.is_object()) return true;
    Expected(path, what, value);
    return false;
}

// --- Object ---

ConfigReader::Object::Object(ConfigReader& reader, const Json& value, std::string path)
    : _reader(reader), _value(value), _path(std::move(path)) {}

// Only looks: the key is not marked known, so Finish still reports a field that was tested but not
// read.
bool ConfigReader::Object::Has(std::string_view key) const {
    return _value.is_object() && _value.contains(std::string(key));
}

// The returned pointer leads into the JSON value this Object refers to, so that value must outlive
// both.
const ConfigReader::Json* ConfigReader::Object::Field(std::string_view key, Need need,
                                                      std::string_view expected) {
    // Marked whatever the value turns out to be, so a field with a faulty value is not reported a
    // second time by Finish as unknown.
    _known.emplace_back(key);
    if (_value.is_object()) {
        const auto it = _value.find(std::string(key));
        if (it != _value.end()) return &*it;
    }
    if (need == Need::Required) _reader.Fail(PathOf(key), "missing field, expected " + std::string(expected));
    return nullptr;
}

bool ConfigReader::Object::Int(std::string_view key, int& out, Need need, IntRange range) {
    const Json* v = Field(key, need, "an integer" + DescribeRange(range));
    // Null means absent: fine for an optional field, already reported by Field for a required one.
    // Either way out is unchanged. The other scalar readers follow the same steps.
    if (!v) return need == Need::Optional;
    return _reader.ReadInt(*v, PathOf(key), out, range);
}

bool ConfigReader::Object::Float(std::string_view key, float& out, Need need, FloatRange range) {
    const Json* v = Field(key, need, "a number" + DescribeRange(range));
    if (!v) return need == Need::Optional;
    return _reader.ReadFloat(*v, PathOf(key), out, range);
}

bool ConfigReader::Object::Bool(std::string_view key, bool& out, Need need) {
    const Json* v = Field(key, need, "true or false");
    if (!v) return need == Need::Optional;
    return _reader.ReadBool(*v, PathOf(key), out);
}

bool ConfigReader::Object::String(std::string_view key, std::string& out, Need need, bool nonEmpty) {
    const Json* v = Field(key, need, nonEmpty ? "a non-empty text" : "a text");
    if (!v) return need == Need::Optional;
    return _reader.ReadString(*v, PathOf(key), out, nonEmpty);
}

bool ConfigReader::Object::Color(std::string_view key, engine::Color& out, Need need) {
    const Json* v = Field(key, need, "an HTML colour such as \"#3A7FF0\"");
    if (!v) return need == Need::Optional;
    return _reader.ReadColor(*v, PathOf(key), out);
}

bool ConfigReader::Object::Enum(std::string_view key, int& out, Need need,
                                std::span<const std::string_view> names) {
    const Json* v = Field(key, need, DescribeNames(names));
    if (!v) return need == Need::Optional;
    return _reader.ReadEnum(*v, PathOf(key), names, out);
}

bool ConfigReader::Object::Array(std::string_view key, Need need, std::string_view expected, bool nonEmpty,
                                 const Each& each) {
    const Json* v = Field(key, need, expected);
    if (!v) return need == Need::Optional;
    const std::string path = PathOf(key);
    if (!v->is_array() || (nonEmpty && v->empty())) {
        _reader.Expected(path, expected, *v);
        return false;
    }
    // The callback returns nothing, so a fault in an element shows only as a raised count. The
    // loop goes on after a bad element: with 3 problems before and one more from each of two bad
    // elements, the count reaches 5 and the result is false.
    const int before = _reader.ProblemCount();
    for (size_t i = 0; i < v->size(); ++i) each((*v)[i], Element(path, i), i);
    return _reader.ProblemCount() == before;
}

bool ConfigReader::Object::Ints(std::string_view key, std::vector<int>& out, Need need, bool nonEmpty,
                                IntRange range) {
    const std::string expected =
        std::string(nonEmpty ? "a non-empty array" : "an array") + " of integers" + DescribeRange(range);
    // Collected aside so that a partly bad array does not reach out: [1, "x", 3] gathers 1 and 3,
    // but Array returns false and out keeps its old contents.
    std::vector<int> values;
    const bool ok = Array(key, need, expected, nonEmpty, [&](const Json& e, const std::string& path, size_t) {
        int n = 0;
        if (_reader.ReadInt(e, path, n, range)) values.push_back(n);
    });
    // An absent optional array also gives true, with nothing gathered; the Has test then keeps the
    // default. A present empty array, where allowed, does clear out.
    if (ok && Has(key)) out = std::move(values);
    return ok;
}

bool ConfigReader::Object::Strings(std::string_view key, std::vector<std::string>& out, Need need,
                                   bool nonEmpty) {
    const std::string expected = std::string(nonEmpty ? "a non-empty array" : "an array") + " of texts";
    std::vector<std::string> values;
    // nonEmpty governs the array alone; an empty text is accepted as an element.
    const bool ok = Array(key, need, expected, nonEmpty, [&](const Json& e, const std::string& path, size_t) {
        std::string s;
        if (_reader.ReadString(e, path, s)) values.push_back(std::move(s));
    });
    if (ok && Has(key)) out = std::move(values);
    return ok;
}

void ConfigReader::Object::Finish() {
    // On an array, items() would yield the indexes as keys, and they would be reported as unknown
    // fields.
    if (!_value.is_object()) return;
    for (const auto& item : _value.items())
        if (std::find(_known.begin(), _known.end(), item.key()) == _known.end())
            _reader.Fail(PathOf(item.key()), "unknown field");
}

}  // namespace game
