#pragma once
// A fresh folder of its own under the system's temporary directory, removed with all it holds when the
// object goes or is given another folder. Tests that set their fixture up again mid-test get a new one
// without leaving the old behind.
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() = default;  // none yet
    // Makes <temp>/<prefix>-XXXXXX; throws when the folder cannot be made.
    explicit TempDir(const std::string& prefix);
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() { Remove(); }

    const std::string& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return std::filesystem::path(path_) / name; }
    // Removes the folder now; the object then holds none.
    void Remove();

private:
    std::string path_;
};
