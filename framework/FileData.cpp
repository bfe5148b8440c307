/*
 * Turns a save name into a path and moves whole byte strings between that file and memory, while
 * the templates in the header do the serializing. A save passes its bytes, or the reason there are
 * none, to Write. A load calls Read first and, if bytes came back, reports the outcome of
 * deserializing through Loaded, so the status is settled in two steps. Each operation on disk
 * tests the name before it builds a path, and failures end in the log and the return value.
 */
#include "framework/FileData.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DateTime.h"
#include "engine/storage/Files.h"

namespace {

// A save file is small; anything far larger is not ours.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;

// Names come from code, but a name that reaches outside the data folder is refused all the same.
bool IsPlainName(const std::string& name) {
    // The suffix that KeepAside adds, ".gd.corrupt-" and 14 digits, takes a 200-byte name to 226
    // bytes, within the 255 that common file systems allow.
    if (name.empty() || name.size() > 200) return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // Refuses two dots anywhere, so "a..b" fails as well as "..".
    if (name.find("..") != std::string::npos) return false;
    // An embedded zero byte would end the path early in system calls that take C strings.
    return name.find('\0') == std::string::npos;
}

bool CheckName(const std::string& fileName, const char* what) {
    if (IsPlainName(fileName)) return true;
    Log::Error(std::string("[FileData] ") + what + " refused: bad file name \"" + fileName + "\"");
    return false;
}

void Report(const FileData::ErrorCallback& callback, const std::string& error) {
    // Calling an empty std::function throws, so a caller that gave no callback is sorted out here.
    if (!callback) return;
    Engine::Guard("FileData error callback", [&] { callback(error); });
}

}  // namespace

std::string FileData::PathOf(const std::string& fileName) {
    return Paths::Combine(Paths::PersistentDataPath(), fileName + ".gd");
}

// A bad name simply counts as absent, with no log line.
bool FileData::Exists(const std::string& fileName) { return IsPlainName(fileName) && Files::Exists(PathOf(fileName)); }

// Null bytes mean there is nothing to write, and why then holds the reason; otherwise why is
// ignored.
bool FileData::Write(const std::string& fileName, const std::string* bytes, const std::string& why,
                     const ErrorCallback& error) {
    if (!CheckName(fileName, "Save")) {
        Report(error, "bad file name");
        return false;
    }
    std::string problem;
    std::string path;
    if (!bytes) {
        problem = why;
    } else {
        path = PathOf(fileName);
        // Asked before the write, because afterwards the file exists either way.
        bool existed = Files::Exists(path);
        if (Files::WriteAtomic(path, *bytes)) {
            if (existed)
                Log::Info("[FileData] Save Done: " + fileName + " " + DateTime::Now().ToString() + "\n" + path);
            else
                Log::Info("[FileData] Save Done: " + fileName + "\n" + path);
            return true;
        }
        problem = Files::LastError();
    }
    Log::Error("[FileData] Save Error: " + fileName + " " + problem);
    Report(error, problem);
    return false;
}

std::optional<std::string> FileData::Read(const std::string& fileName, LoadStatus* status) {
    // Missing stands until something is found at the path, so a refused name also reports Missing.
    if (status) *status = LoadStatus::Missing;
    if (!CheckName(fileName, "Load")) return std::nullopt;
    std::string path = PathOf(fileName);
    // A save stopped before its rename leaves its half-written copy; the file itself is whole.
    std::error_code tmpError;
    if (std::filesystem::is_regular_file(path + ".tmp", tmpError)) {
        if (Files::Delete(path + ".tmp"))
            Log::Warning("[LoadData] removed " + path + ".tmp, left by a save that was stopped");
        else
            Log::Error("[LoadData] cannot remove " + path + ".tmp, left by a save that was stopped: " + Files::LastError());
    }
    if (!Files::Exists(path)) {
        std::error_code ec;
        // Something that is not a regular file reports Unreadable rather than Missing, which tells
        // the caller to use KeepAside.
        if (std::filesystem::exists(path, ec)) {
            if (status) *status = LoadStatus::Unreadable;
            Log::Error("[LoadData] Error " + fileName + ": " + path + " is a directory or other non-file, not a save file");
            return std::nullopt;
        }
        Log::Warning("[LoadData] Error " + fileName + " NOT found");
        return std::nullopt;
    }
    // From here every early return leaves Unreadable; only Loaded can raise it.
    if (status) *status = LoadStatus::Unreadable;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Error("[LoadData] Error " + fileName + ": " + ec.message());
        return std::nullopt;
    }
    // The size is checked before reading, so an oversized file is never pulled into memory.
    if (size > MaxFileBytes) {
        Log::Error("[LoadData] Error " + fileName + ": the file is too large (" + std::to_string(size) + " bytes)");
        return std::nullopt;
    }
    std::optional<std::string> bytes = Files::ReadAll(path);
    if (!bytes) Log::Error("[LoadData] Error " + fileName + ": " + Files::LastError());
    return bytes;
}

void FileData::Loaded(const std::string& fileName, bool ok, const std::string& why, LoadStatus* status) {
    // On failure the status keeps the Unreadable that Read set.
    if (!ok) {
        Log::Error("[LoadData] Error " + fileName + ": " + why);
        return;
    }
    if (status) *status = LoadStatus::Loaded;
    Log::Info("[LoadData] Done: " + fileName);
}

void FileData::Delete(const std::string& fileName) {
    if (!CheckName(fileName, "Delete")) return;
    std::string path = PathOf(fileName);
    if (!Files::Exists(path)) return;
    if (!Files::Delete(path)) Log::Error("[FileData] Delete Error: " + fileName + " " + Files::LastError());
}

std::optional<std::string> FileData::KeepAside(const std::string& fileName) {
    if (!CheckName(fileName, "KeepAside")) return std::nullopt;
    std::string path = PathOf(fileName);
    // A directory in the file's place goes aside too, or no save could ever be written.
    std::error_code ec;
    // If the check itself fails, exists yields false and this returns nothing.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::optional<std::string> target = Files::KeepAside(path);
    if (!target) {
        Log::Error("[FileData] Could not keep the unreadable " + path + " aside: " + Files::LastError());
        return std::nullopt;
    }
    Log::Error("[FileData] " + fileName + " could not be read; kept as " + *target);
    return target;
}
