#pragma once
// A fresh engine per test: nothing left from the last one, a fixed seed, a quiet console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "tests/support/TempDir.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames of 1/60 s.
    static void Frames(int n = 1) { Engine::StepFrames(n); }

    LogCapture log;

private:
    TempDir dataDir_;
};

// Records lifecycle calls into a shared list as "name:Call".
class Recorder : public MonoBehaviour {
public:
    static std::vector<std::string>& Calls();
    Recorder() = default;
    explicit Recorder(std::string l, bool fixed = false) : label(std::move(l)), recordFixed(fixed) {}
    std::string label = "R";
    bool recordFixed = false;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override {
        if (recordFixed) Note("FixedUpdate");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Calls().push_back(label + ":" + what); }
};
