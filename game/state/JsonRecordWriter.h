#pragma once
// Writes the fields of one stored record as indented JSON text, straight into a string. Saving writes
// the whole gem collection every time, and building a JSON tree first cost more than the rest of the
// save together; the text is the same as the tree's indented form (four spaces per level, UTF-8 kept,
// control characters escaped, invalid UTF-8 replaced by U+FFFD, floats in their shortest exact form).
#include <string>
#include <string_view>

namespace game {

class JsonRecordWriter {
  public:
    // Fields go into out, indented by `depth` levels.
    JsonRecordWriter(std::string& out, int depth) : _out(out), _depth(depth) {}

    void Field(std::string_view name, std::string_view value);
    void Field(std::string_view name, const char* value) { Field(name, std::string_view(value)); }
    void Field(std::string_view name, int value);
    // Not-a-number and infinities have no JSON form: they are written as null.
    void Field(std::string_view name, float value);

    bool Empty() const { return _fields == 0; }

    // Appends s as a quoted, escaped JSON string.
    static void AppendString(std::string& out, std::string_view s);
    static void AppendFloat(std::string& out, float value);

  private:
    void Name(std::string_view name);

    std::string& _out;
    int _depth;
    int _fields = 0;
};

}  // namespace game
