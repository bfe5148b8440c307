#pragma once
// Folders and files: the persistent data folder, the asset root, safe names, atomic writes.
#include <optional>
#include <string>
#include <string_view>

class Paths {
public:
    // $XDG_DATA_HOME/shooter, else ~/.local/share/shooter, unless set (the --data-dir option). Created on use.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(const std::string& dir);
    // The shipped data (assets/); SHOOTER_ASSETS in the environment or SetAssetsPath overrides.
    static std::string AssetsPath();
    static void SetAssetsPath(const std::string& dir);
    static std::string Combine(const std::string& a, const std::string& b);
    // Letters, digits, '_' and ' ' only: the names scenes and maps may have.
    static bool IsBareName(std::string_view name);
    // A relative resource path of bare-name segments joined by '/', optionally with one extension on the last.
    static bool IsSafeRelativePath(std::string_view path);
};

class Files {
public:
    static bool Exists(const std::string& path);
    static std::optional<std::string> ReadAll(const std::string& path);
    // Writes a sibling "<path>.tmp", flushes it to disk and renames it over path: a reader sees the old or the new.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);
    static bool Delete(const std::string& path);
    static bool Rename(const std::string& from, const std::string& to);
    // Renames an unreadable file to "<path>.corrupt-<yyyyMMddHHmmss>", numbered "-2", "-3"... after a copy
    // already kept that second, so that no kept copy is overwritten. The new path, or nothing (LastError).
    static std::optional<std::string> KeepAside(const std::string& path);
    static bool EnsureDirectory(const std::string& dir);
    static std::string LastError();
    // The flush to disk that WriteAtomic uses (fsync); a test puts a failing one in place, null restores.
    static void SetSyncForTests(int (*sync)(int fd));
};
