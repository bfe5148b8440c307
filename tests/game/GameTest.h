#pragma once
// A test with its own empty data folder and helpers to start the data manager as a run of the game does.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/GameAssets.h"
#include "services/FirebaseManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = TempDir("game-test");  // set up again mid-test, the old folder goes
        dir = folder.path();
        Paths::SetPersistentDataPath(dir);
        Prefs::Reload();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Prefs::Reload();
        Paths::SetPersistentDataPath("");
        Paths::SetAssetsPath("");
        folder.Remove();
    }

    std::string SavePath() const { return dir + "/GameData.gd"; }
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A data manager object naming freshly loaded copies of the shipped assets, as a new run has them.
    static DataManager* MakeDataManager(bool loadOnStart = true) {
        auto* dm = GameObject::Create("DataManager")->AddComponent<DataManager>();
        dm->loadOnStart = loadOnStart;
        GameAssets::Load().AssignTo(*dm);
        return dm;
    }
    // What a new run of the program does up to its first frame. Restart ends the run first (the quit
    // notice saves the record), runs betweenRuns on the files left behind, and starts anew.
    DataManager* StartRun() {
        DataManager* dm = MakeDataManager();
        Frames(1);
        return dm;
    }
    DataManager* Restart(const std::function<void()>& betweenRuns = {}) {
        Engine::Shutdown();
        if (betweenRuns) betweenRuns();
        Engine::Reset();
        Prefs::Reload();
        return StartRun();
    }

    // Analytics ready, with every accepted user property recorded in order.
    void RecordUserProperties() {
        GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
        FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialized);
        FirebaseManager::BindUserPropertyService(
            [this](const std::string& title, const std::string& value) { properties.emplace_back(title, value); });
    }

    TempDir folder;
    std::string dir;  // the folder's path
    std::vector<std::pair<std::string, std::string>> properties;
};
