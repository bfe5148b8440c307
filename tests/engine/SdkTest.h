#pragma once
// A fresh engine with every simulated service on its built-in settings.
#include <gmock/gmock.h>

#include "engine/sdk/Sdk.h"
#include "tests/support/EngineTest.h"

class SdkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sdk::SetNetworkProbe(nullptr);
        sdk::SdkSettings::Reset();
    }
    void TearDown() override {
        sdk::SdkSettings::Reset();
        EngineTest::TearDown();
    }
};
