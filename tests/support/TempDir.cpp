/*
 * Ownership of the folder rests on path_: while it is non-empty this object must delete the
 * folder, so moves empty the source.
 */
#include "tests/support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp() writes the final name over the X's in place, so path_ is set only afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    path_ = pattern;
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempDir::Remove() {
    if (path_.empty()) return;
    std::error_code ignored;
    // The error code stops a failed removal from throwing, since the destructor calls this.
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}
