#pragma once
// A test with its own empty data folder (preferences and files), removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

class DataFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = TempDir("framework-test");
        dir = folder.path();
        Paths::SetPersistentDataPath(dir);
        Prefs::Reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Prefs::Reload();
        Paths::SetPersistentDataPath("");
        folder.Remove();
    }
    TempDir folder;
    std::string dir;  // the folder's path
};
