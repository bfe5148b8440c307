/*
 * Forwards messages to the global logger, optionally formatted or conditional, and turns a failed
 * assertion into an exception.
 */
#pragma once
// Small diagnostics beside the event bus.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/Format.h"

class Common {
public:
    // The leading :: is required, since plain Log inside this class means this function. With no
    // further arguments the text is logged as it stands, so braces in it are not treated as
    // placeholders.
    static void Log(std::string_view message) { ::Log::Info(message); }
    template <class A, class... Rest>
    static void Log(std::string_view format, const A& first, const Rest&... rest) {
        ::Log::Info(Format::Text(format, first, rest...));
    }
    static void LogWarning(std::string_view message) { ::Log::Warning(message); }
    template <class A, class... Rest>
    static void LogWarning(std::string_view format, const A& first, const Rest&... rest) {
        ::Log::Warning(Format::Text(format, first, rest...));
    }
    // Warns only when the condition does not hold.
    static void Warning(bool condition, std::string_view message) {
        if (!condition) ::Log::Warning(message);
    }
    template <class A, class... Rest>
    static void Warning(bool condition, std::string_view format, const A& first, const Rest&... rest) {
        // Formatting is skipped when the condition holds, though the caller still evaluates the
        // arguments.
        if (!condition) ::Log::Warning(Format::Text(format, first, rest...));
    }
    // Throws std::logic_error when the condition does not hold.
    static void Assert(bool condition, std::string_view message = "Assertion failed") {
        // Unlike the standard assert macro, this check does not depend on NDEBUG.
        if (!condition) throw std::logic_error(std::string(message));
    }
};
