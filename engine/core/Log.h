#pragma once
// The game's log: levelled lines to a set of sinks (console by default, captures in tests).
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error, Exception };

const char* ToString(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // An exception caught at an engine boundary: its message, then where it was caught.
    static void Exception(const std::exception& e, std::string_view where = {});
    static void Write(LogLevel level, std::string_view message);

    // Sinks are thread safe to write to; adding returns an id for removal.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetConsole(bool enabled);
    static void SetConsoleMinimum(LogLevel level);
};

// Collects every line written while it lives; tests read it back.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    int id_ = 0;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};
