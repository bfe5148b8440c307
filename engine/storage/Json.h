#pragma once
// JSON of plain records: fields keyed by their names, missing fields keep their defaults.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "engine/core/Log.h"

using Json = nlohmann::json;

// Declares to_json/from_json for a record; fields missing from the text keep the record's defaults.
#define JSON_RECORD(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

// Parses text; on failure gives nothing and says where and what ("parse error at line L, column C: ..."),
// naming a text that is not UTF-8 as such.
inline std::optional<Json> ParseJson(const std::string& text, std::string& error) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        const size_t close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
        if (what.find("UTF-8") != std::string::npos) what += " (the text is not valid UTF-8)";
        error = what;
        return std::nullopt;
    }
}

class JsonUtility {
public:
    template <class T>
    static std::string ToJson(const T& value, bool pretty = false) {
        Json j = value;
        return pretty ? j.dump(4) : j.dump();
    }
    // Nothing (and a logged error naming `what`) for malformed text or fields of the wrong type.
    template <class T>
    static std::optional<T> FromJson(const std::string& text, const std::string& what = "json") {
        std::string error;
        std::optional<Json> parsed = ParseJson(text, error);
        if (!parsed) {
            Log::Error("[Json] " + what + ": not valid JSON: " + error);
            return std::nullopt;
        }
        const Json& j = *parsed;
        try {
            return j.get<T>();
        } catch (const Json::exception& e) {
            Log::Error("[Json] " + what + ": " + e.what());
            return std::nullopt;
        }
    }
    template <class T>
    static bool FromJsonOverwrite(const std::string& text, T& target, const std::string& what = "json") {
        auto v = FromJson<T>(text, what);
        if (!v) return false;
        target = std::move(*v);
        return true;
    }
    static std::optional<Json> Parse(const std::string& text, const std::string& what = "json") {
        std::string error;
        std::optional<Json> j = ParseJson(text, error);
        if (!j) Log::Error("[Json] " + what + ": not valid JSON: " + error);
        return j;
    }
};
