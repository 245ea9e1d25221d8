#pragma once
// Reads authored configuration from JSON text and reports every fault as one diagnostic line that
// names the file and the field path ("game_config.json: worlds[2].gemValues: expected a non-empty
// array of integers, found an empty array"). A faulty field keeps its default and the reading goes
// on, so one bad value never hides the rest of the file's faults, and nothing throws.
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"

namespace game {

class ConfigReader {
  public:
    using Json = nlohmann::json;

    enum class Need { Required, Optional };

    // Inclusive bounds of an accepted number; unbounded by default.
    struct IntRange {
        IntRange() : IntRange(std::numeric_limits<int>::min()) {}
        IntRange(int lo, int hi = std::numeric_limits<int>::max()) : min(lo), max(hi) {}
        int min;
        int max;
    };
    struct FloatRange {
        FloatRange() : FloatRange(-std::numeric_limits<float>::infinity()) {}
        FloatRange(float lo, float hi = std::numeric_limits<float>::infinity()) : min(lo), max(hi) {}
        float min;
        float max;
    };

    // Problems go to `problems` when given (the caller decides how to report them), otherwise to the
    // diagnostic log as errors.
    explicit ConfigReader(std::string fileName, std::vector<std::string>* problems = nullptr);

    const std::string& FileName() const { return _fileName; }
    int ProblemCount() const { return _problemCount; }

    // Parses the text; a syntax error is reported (with its line and column) and gives nothing.
    std::optional<Json> Parse(std::string_view text);

    // Reports "<file>: <path>: <what>" (or "<file>: <what>" for the whole file).
    void Fail(std::string_view path, std::string_view what);
    // Reports "<path>: expected <expected>, found <what the value is>".
    void Expected(std::string_view path, std::string_view expected, const Json& found);

    // One value at a path. Each returns false (after reporting) when the value does not fit; `out`
    // is then left as it was.
    bool ReadInt(const Json& value, const std::string& path, int& out, IntRange range = {});
    bool ReadFloat(const Json& value, const std::string& path, float& out, FloatRange range = {});
    bool ReadBool(const Json& value, const std::string& path, bool& out);
    bool ReadString(const Json& value, const std::string& path, std::string& out, bool nonEmpty = false);
    bool ReadColor(const Json& value, const std::string& path, engine::Color& out);
    // A name from `names` or its index.
    bool ReadEnum(const Json& value, const std::string& path, std::span<const std::string_view> names,
                  int& out);

    static std::string DescribeValue(const Json& value);
    static std::string DescribeRange(IntRange range);
    static std::string DescribeRange(FloatRange range);
    static std::string DescribeNames(std::span<const std::string_view> names);
    static std::string Member(const std::string& path, std::string_view key);
    static std::string Element(const std::string& path, size_t index);

    // The fields of one JSON object. Reading a field marks it known; Finish() reports the fields that
    // nothing read (a misspelt field would otherwise be silently ignored).
    class Object {
      public:
        // `value` must be an object (use ConfigReader::AsObject to check).
        Object(ConfigReader& reader, const Json& value, std::string path);

        const std::string& Path() const { return _path; }
        std::string PathOf(std::string_view key) const { return Member(_path, key); }
        bool Has(std::string_view key) const;

        // The raw value of a field, marked known; nullptr when absent (a missing required field is
        // reported, with what was expected).
        const Json* Field(std::string_view key, Need need, std::string_view expected);

        // Scalars. An absent optional field keeps `out`. They return false on any reported fault.
        bool Int(std::string_view key, int& out, Need need, IntRange range = {});
        bool Float(std::string_view key, float& out, Need need, FloatRange range = {});
        bool Bool(std::string_view key, bool& out, Need need);
        bool String(std::string_view key, std::string& out, Need need, bool nonEmpty = false);
        bool Color(std::string_view key, engine::Color& out, Need need);
        bool Enum(std::string_view key, int& out, Need need, std::span<const std::string_view> names);

        // An array field: calls `each` with every element and its path. An empty array is a fault when
        // `nonEmpty`; `expected` describes the whole array for the messages.
        using Each = std::function<void(const Json& element, const std::string& path, size_t index)>;
        bool Array(std::string_view key, Need need, std::string_view expected, bool nonEmpty,
                   const Each& each);
        bool Ints(std::string_view key, std::vector<int>& out, Need need, bool nonEmpty, IntRange range = {});
        bool Strings(std::string_view key, std::vector<std::string>& out, Need need, bool nonEmpty = false);

        // Reports every field that was never read.
        void Finish();

      private:
        ConfigReader& _reader;
        const Json& _value;
        std::string _path;
        std::vector<std::string> _known;
    };

    // Checks that `value` is an object; reports "expected <what>" otherwise.
    bool AsObject(const Json& value, const std::string& path, std::string_view what);

  private:
    std::string _fileName;
    std::vector<std::string>* _problems;
    int _problemCount = 0;
};

}  // namespace game
