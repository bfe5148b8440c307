#pragma once
// The save-file service: one object graph per file "<name>.gd" in the persistent data folder.
//
// Saves are atomic: the graph is serialized in memory, written to "<name>.gd.tmp", flushed and renamed over
// the file, so an interrupted save leaves the previous file whole. Nothing here throws; failures are logged,
// passed to the optional callback and reported by the return value. A load that fails yields nullptr.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/nrbf/Nrbf.h"

enum class LoadStatus { Loaded, Missing, Unreadable };

class FileData {
public:
    using ErrorCallback = std::function<void(const std::string& error)>;

    template <nrbf::Described T>
    static bool Save(const std::string& fileName, const T& data, const ErrorCallback& error = {}) {
        std::string why;
        std::optional<std::string> bytes = nrbf::Serialize(data, &why);
        return Write(fileName, bytes ? &*bytes : nullptr, why, error);
    }

    template <nrbf::Described T>
    static bool Save(const std::string& fileName, const std::shared_ptr<T>& data, const ErrorCallback& error = {}) {
        if (!data) return Write(fileName, nullptr, "there is no record to save", error);
        return Save<T>(fileName, *data, error);
    }

    // The T stored under fileName, or nullptr when the file is missing (a warning) or holds no readable T
    // (an error). status, when given, tells the two apart.
    template <nrbf::Described T>
    static std::shared_ptr<T> Load(const std::string& fileName, LoadStatus* status = nullptr) {
        std::optional<std::string> bytes = Read(fileName, status);
        if (!bytes) return nullptr;
        std::string why;
        std::shared_ptr<T> data = nrbf::Deserialize<T>(*bytes, &why);
        Loaded(fileName, data != nullptr, why, status);
        return data;
    }

    // Deletes the file if it exists; errors are logged.
    static void Delete(const std::string& fileName);
    static bool Exists(const std::string& fileName);
    static std::string PathOf(const std::string& fileName);

    // Keeps an unreadable file: renames it "<name>.gd.corrupt-<yyyyMMddHHmmss>" and logs an error, so a fresh
    // record can be saved without destroying it. Call it when Load reports LoadStatus::Unreadable.
    // Yields the new path, or nothing when there was no file or it could not be renamed.
    static std::optional<std::string> KeepAside(const std::string& fileName);

private:
    static bool Write(const std::string& fileName, const std::string* bytes, const std::string& why,
                      const ErrorCallback& error);
    static std::optional<std::string> Read(const std::string& fileName, LoadStatus* status);
    static void Loaded(const std::string& fileName, bool ok, const std::string& why, LoadStatus* status);
};
