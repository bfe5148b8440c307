#pragma once
// A fresh engine with the simulated services on their built-in settings, a fixed wall clock, the network
// reachable, and a manager that does not start its own run.
#include <gmock/gmock.h>

#include <optional>
#include <vector>

#include "engine/device/Network.h"
#include "engine/sdk/Sdk.h"
#include "services/FirebaseManager.h"
#include "tests/support/EngineTest.h"

class RoutineHost : public MonoBehaviour {};

class FirebaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sdk::SetNetworkProbe(nullptr);
        sdk::SdkSettings::Reset();
        Network::SetReachability(NetworkReachability::ViaLocalArea);
        DateTime::SetNowOverride(*DateTime::FromParts(2024, 5, 1, 12, 0, 0));
        manager = GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>();
        manager->initAtStart = false;
        host = GameObject::Create("Host")->AddComponent<RoutineHost>();
    }
    void TearDown() override {
        DateTime::SetNowOverride(std::nullopt);
        Network::ClearOverride();
        sdk::SdkSettings::Reset();
        EngineTest::TearDown();
    }

    Coroutine Run(Routine r) { return host->StartCoroutine(std::move(r)); }
    // Frames until the routine ends (at most limit).
    static int FramesUntilDone(const Coroutine& c, int limit = 600) {
        int n = 0;
        while (c.running() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    // A start-up run with defaults that ends with analytics on and the defaults registered.
    void StartUp(RemoteDefaults defaults = {{"fps_timePlayToShowAd", sdk::RemoteDefault(15.0f)}}) {
        FramesUntilDone(Run(FirebaseManager::DoCheckStatus(std::move(defaults), 2.5f)));
    }
    // A fetch run whose reports are kept in `reports`.
    Coroutine Fetch(float timeOut = 2.5f) {
        return Run(FirebaseManager::DoFetchRemoteData([this](FirebaseStatus s) { reports.push_back(s); }, 12, timeOut));
    }

    sdk::SimAnalyticsService& sim = sdk::AnalyticsSim();
    FirebaseManager* manager = nullptr;
    RoutineHost* host = nullptr;
    std::vector<FirebaseStatus> reports;
};
