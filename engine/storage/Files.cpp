/*
 * Finds the data and asset folders, checks names meant for paths, and reads, replaces, renames and
 * deletes files. The folder overrides sit in one state object behind a mutex, while file
 * operations work only on the path they are given. Failures come back as false or nullopt, with
 * the reason in a string kept per thread, so LastError must be called on the thread that failed.
 * Success does not clear that string, which makes it meaningful only right after a failure.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/DateTime.h"

namespace fs = std::filesystem;

namespace {
struct PathState {
    std::mutex mutex;
    std::string dataDir;
    std::string assetsDir;
};
// Built on first call, so static initialisers elsewhere can already use the paths.
PathState& P() {
    static PathState p;
    return p;
}
thread_local std::string lastError;
int (*syncFile)(int) = ::fsync;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ';
}
}  // namespace

// The override is copied under the lock, which is released before the environment and the disk are
// touched.
std::string Paths::PersistentDataPath() {
    std::string dir;
    {
        std::lock_guard lock(P().mutex);
        dir = P().dataDir;
    }
    // An empty override counts as unset, and an empty variable as missing. XDG_DATA_HOME=/data
    // gives /data/shooter; with neither variable the folder lands under the current directory.
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg) {
            dir = std::string(xdg) + "/shooter";
        } else {
            const char* home = std::getenv("HOME");
            dir = std::string(home && *home ? home : ".") + "/.local/share/shooter";
        }
    }
    // The path is returned even if the folder could not be created; a later write then reports its
    // own failure.
    Files::EnsureDirectory(dir);
    return dir;
}

void Paths::SetPersistentDataPath(const std::string& dir) {
    std::lock_guard lock(P().mutex);
    P().dataDir = dir;
}

// The first non-empty source wins: the override, then the environment, then the path built in at
// compile time, then "assets".
std::string Paths::AssetsPath() {
    std::lock_guard lock(P().mutex);
    if (!P().assetsDir.empty()) return P().assetsDir;
    if (const char* env = std::getenv("SHOOTER_ASSETS"); env && *env) return env;
#ifdef SHOOTER_ASSETS_DIR
    return SHOOTER_ASSETS_DIR;
#else
    return "assets";
#endif
}

void Paths::SetAssetsPath(const std::string& dir) {
    std::lock_guard lock(P().mutex);
    P().assetsDir = dir;
}

std::string Paths::Combine(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

bool Paths::IsBareName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!IsNameChar(c)) return false;
    return true;
}

// Takes one segment per pass. "maps/level 1.json" checks "maps", then splits the last segment into
// "json" and "level 1". Any other dot fails the name check, so ".." cannot pass, and a leading,
// doubled or trailing slash fails as an empty segment.
bool Paths::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.size() > 256) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        bool last = slash == std::string_view::npos;
        if (last) {
            // One extension allowed on the last segment.
            auto dot = seg.rfind('.');
            if (dot != std::string_view::npos) {
                std::string_view ext = seg.substr(dot + 1);
                if (ext.empty() || !IsBareName(ext) || ext.find(' ') != std::string_view::npos) return false;
                seg = seg.substr(0, dot);
            }
        }
        if (!IsBareName(seg)) return false;
        if (last) return true;
        start = slash + 1;
    }
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// An empty file yields an empty string, so callers can tell it from nullopt, which means failure.
std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        lastError = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        lastError = "read failed";
        return std::nullopt;
    }
    return ss.str();
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastError = std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take fewer bytes than asked: if 4096 of 10000 go out, p moves on and 5904 are
    // left. An interrupted call is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Closed whatever the flush says: a failed save must not leak its descriptor.
    const bool synced = syncFile(fd) == 0;
    // Saved now because close may overwrite errno before the message is made.
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        lastError = std::strerror(synced ? errno : syncErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        lastError = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    // The new content is already in place here, so failing to open or flush the folder does not
    // turn the result into false.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// The pointer has no lock, so swap it only while no other thread is writing.
void Files::SetSyncForTests(int (*sync)(int fd)) { syncFile = sync ? sync : ::fsync; }

// A missing file gives false without setting an error, so LastError may still hold an older
// message.
bool Files::Delete(const std::string& path) {
    std::error_code ec;
    bool ok = fs::remove(path, ec);
    if (ec) lastError = ec.message();
    return ok && !ec;
}

bool Files::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) lastError = ec.message();
    return !ec;
}

// Success is judged by the error code, since create_directories also returns false when the folder
// already exists.
bool Files::EnsureDirectory(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        lastError = ec.message();
        return false;
    }
    return true;
}

std::string Files::LastError() { return lastError; }

// Rename would replace an existing target, so a free name is looked for first: the bare stamp,
// then "-2" up to "-999". The second Exists check catches the case where the loop ran out with the
// last name also taken.
std::optional<std::string> Files::KeepAside(const std::string& path) {
    const std::string kept = path + ".corrupt-" + DateTime::Now().ToString("yyyyMMddHHmmss");
    std::string target = kept;
    for (int n = 2; Exists(target) && n < 1000; ++n) target = kept + "-" + std::to_string(n);
    if (Exists(target)) {
        lastError = "too many kept copies of " + path;
        return std::nullopt;
    }
    if (!Rename(path, target)) return std::nullopt;
    return target;
}
