/*
 * Turns single JSON values into typed fields and back, and logs what did not fit. Each Convert
 * first fills in the expected text, then tests the JSON type and range, and assigns the output
 * last, so a refusal leaves the field's default in place. The reader combines that text with an
 * Excerpt of the value into a message, which AssetFile counts and logs.
 */
#include "game/data/AssetFields.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace assets {

void AssetFile::Error(const std::string& where, const std::string& what) {
    ++errors_;
    Log::Error("[Assets] " + name_ + (where.empty() ? "" : ": " + where) + ": " + what);
}

void AssetFile::Warning(const std::string& where, const std::string& what) {
    ++warnings_;
    Log::Warning("[Assets] " + name_ + (where.empty() ? "" : ": " + where) + ": " + what);
}

// Up to 40 bytes are kept whole; longer text is cut to 37 bytes plus three dots, so the result is
// at most 40 bytes.
std::string Excerpt(const Json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

namespace {
template <class I>
bool ConvertWhole(const Json& j, I& out, std::string& expected, const char* what) {
    expected = what;
    if (j.is_number_integer()) {
        // The library also reports unsigned numbers as integers. They are compared as uint64_t,
        // because a value above the int64_t maximum would turn negative if read as signed and
        // could slip through the range test. For int32_t, 3000000000 is refused here.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(u);
            return true;
        }
        auto s = j.get<int64_t>();
        if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            s > static_cast<int64_t>(std::numeric_limits<I>::max()))
            return false;
        out = static_cast<I>(s);
        return true;
    }
    // 5.0 is a whole number too.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}
}  // namespace

bool Convert(const Json& j, bool& out, std::string& expected) {
    expected = "true or false";
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool Convert(const Json& j, int32_t& out, std::string& expected) {
    return ConvertWhole(j, out, expected, "a whole number of 32 bits");
}

bool Convert(const Json& j, int64_t& out, std::string& expected) {
    return ConvertWhole(j, out, expected, "a whole number of 64 bits");
}

bool Convert(const Json& j, float& out, std::string& expected) {
    expected = "a number";
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The range is tested while the number is still a double: 1e39 is finite there but does not
    // fit a float.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

bool Convert(const Json& j, std::string& out, std::string& expected) {
    expected = "a text";
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool Convert(const Json& j, std::optional<std::string>& out, std::string& expected) {
    expected = "a text or null";
    if (j.is_null()) {
        out = std::nullopt;
        return true;
    }
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool Convert(const Json& j, std::vector<std::string>& out, std::string& expected) {
    expected = "a list of texts";
    if (!j.is_array()) return false;
    // Collected aside, so a wrong entry halfway through leaves the caller's list as it was.
    std::vector<std::string> texts;
    for (const Json& e : j) {
        if (!e.is_string()) return false;
        texts.push_back(e.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

// Compares the object's keys with those the visitor asked for, so it must run after VisitFields;
// earlier, seen_ would be empty and even correct fields would be reported.
void JsonFieldReader::WarnUnknownKeys() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!seen_.contains(it.key()))
            file_.Warning(path_.empty() ? it.key() : path_ + "." + it.key(), "no such field; ignored");
}

OrderedJson ToJsonValue(bool v) { return v; }
OrderedJson ToJsonValue(int32_t v) { return v; }
OrderedJson ToJsonValue(int64_t v) { return v; }
// JSON has no NaN or infinity, so those become null. The float Convert refuses null, so reading
// such a file back reports an error and keeps the default.
OrderedJson ToJsonValue(float v) {
    // Written through the float's shortest text, so 0.005f dumps as 0.005, not 0.004999999888241291.
    if (!std::isfinite(v)) return nullptr;
    return OrderedJson::parse(fmt::format("{}", v));
}
OrderedJson ToJsonValue(const std::string& v) { return v; }
OrderedJson ToJsonValue(const std::optional<std::string>& v) {
    if (!v) return nullptr;
    return *v;
}
OrderedJson ToJsonValue(const std::vector<std::string>& v) { return v; }

}  // namespace assets
