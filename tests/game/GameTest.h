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

class GameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "game-test-XXXXXX").string();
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
        Paths::SetAssetsPath("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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

    std::string dir;
    std::vector<std::pair<std::string, std::string>> properties;
};
