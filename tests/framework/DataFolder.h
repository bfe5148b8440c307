/*
 * Points the global data path at a fresh temporary directory before a test and back to an empty
 * path after it.
 */
#pragma once
// A test with its own empty data folder (preferences and files), removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "tests/support/EngineTest.h"

class DataFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "framework-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place, hence the writable buffer.
        char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        dir = made;
        Paths::SetPersistentDataPath(dir);
        Prefs::Reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Prefs::Reload();
        Paths::SetPersistentDataPath("");
        // With ec, a failed removal does not throw.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};
