/*
 * Sends each message to the console and to every registered sink. The level functions all end in
 * Write, which copies the settings and sinks under one mutex and does the output after releasing
 * it. LogCapture is itself a sink for as long as it lives, and guards its own entries with a
 * separate mutex.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace {
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    LogLevel consoleMinimum = LogLevel::Info;
};

LogState& State() {
    static LogState* state = new LogState();  // outlives static destructors that still log
    return *state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
        case LogLevel::Exception: return "Exception";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

// The place goes on a second line: text "bad index" with where "Update" is logged as "bad index",
// then "  at Update".
void Log::Exception(const std::exception& e, std::string_view where) {
    std::string text = e.what();
    if (!where.empty()) {
        text += "\n  at ";
        text += where;
    }
    Write(LogLevel::Exception, text);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, std::string(message)};
    std::vector<Sink> sinks;
    bool console;
    LogLevel minimum;
    {
        // The lock covers only the copying. A sink may therefore log, or add and remove sinks,
        // without locking the same mutex twice. One removed after the copy still gets this entry.
        auto& s = State();
        std::lock_guard lock(s.mutex);
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        console = s.console;
        minimum = s.consoleMinimum;
    }
    // The minimum applies to the console alone; sinks receive entries of every level.
    if (console && level >= minimum) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (level == LogLevel::Info)
            std::fprintf(out, "%s\n", entry.message.c_str());
        else
            std::fprintf(out, "[%s] %s\n", ToString(level), entry.message.c_str());
        // Flushing at once keeps the line even if the program dies right after it.
        std::fflush(out);
    }
    for (auto& sink : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up and the map is ordered by id, so sinks are called in the order they were added.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Erasing an unknown id does nothing.
    s.sinks.erase(id);
}

void Log::SetConsole(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Log::SetConsoleMinimum(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleMinimum = level;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, which is why the destructor must take it out again.
    // Write calls sinks without its own lock, so the entries need one here.
    id_ = Log::AddSink([this](const LogEntry& e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Takes no lock itself because Count does; the mutex is not recursive, so locking here too would
// hang.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_) n += e.level == level;
    return n;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Counts entries, not occurrences: "a b a" adds 1 for "a". An empty text matches every entry.
    for (auto& e : entries_) n += e.message.find(text) != std::string::npos;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    // Drops only the stored entries; the capture stays registered and goes on recording.
    entries_.clear();
}
