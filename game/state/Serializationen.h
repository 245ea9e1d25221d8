#pragma once
// The stored form of a list: a wrapper record whose single field "data" holds the list, so the text
// is a JSON object {"data": [...]} with one object per record, indented.
//
// Reading tells three outcomes apart, because they are handled differently: the records were read;
// the text holds no list (empty text, another JSON value, no "data" array), which simply means none;
// or the text cannot be read (broken JSON, a list entry that is not a record), which is an error and
// means the player's data is in there and must not be thrown away.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/Json.h"
#include "game/state/JsonRecordWriter.h"

namespace game {

template <class T>
struct Serializationen {
    T data;

    Serializationen() = default;
    explicit Serializationen(T value) : data(std::move(value)) {}
};

// Serializationen of a list of records with Write(JsonRecordWriter&) and static FromJson().
template <class Record>
struct Serializationen<std::vector<Record>> {
    std::vector<Record> data;

    enum class Outcome { Read, NoList, Unreadable };
    struct ParseResult {
        Outcome outcome = Outcome::NoList;
        std::vector<Record> list;  // empty unless Read
        std::string error;         // what was wrong when Unreadable
    };

    Serializationen() = default;
    explicit Serializationen(std::vector<Record> value) : data(std::move(value)) {}

    // {"data": [...]} indented by four spaces per level.
    std::string ToJson() const { return ToJson(data); }
    // The same for a list that is not wrapped (saving does not copy the whole collection).
    static std::string ToJson(const std::vector<Record>& data) {
        if (data.empty()) return "{\n    \"data\": []\n}";
        std::string out;
        out.reserve(data.size() * 320);
        out.append("{\n    \"data\": [\n");
        for (std::size_t i = 0; i < data.size(); ++i) {
            out.append(i == 0 ? "        {\n" : ",\n        {\n");
            JsonRecordWriter fields(out, 3);
            data[i].Write(fields);
            out.append(fields.Empty() ? "        }" : "\n        }");
        }
        out.append("\n    ]\n}");
        return out;
    }

    static ParseResult Parse(std::string_view text) {
        ParseResult result;
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return result;
        std::string error;
        auto json = engine::json::Parse(text, &error);
        if (!json) {
            result.outcome = Outcome::Unreadable;
            result.error = error;
            return result;
        }
        const engine::OrderedJson* list = engine::json::Find(*json, "data");
        if (!list || !list->is_array()) return result;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const engine::OrderedJson& entry = (*list)[i];
            if (!entry.is_object()) {
                result.outcome = Outcome::Unreadable;
                result.error = "data[" + std::to_string(i) + "] is not a record";
                result.list.clear();
                return result;
            }
            result.list.push_back(Record::FromJson(entry));
        }
        result.outcome = Outcome::Read;
        return result;
    }
};

}  // namespace game
