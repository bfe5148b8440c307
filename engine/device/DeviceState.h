#pragma once
// The device services' state (engine/device use only). Overrides and records are cleared by Engine::Reset;
// what was read from the machine is cached for the run.
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/device/Device.h"

namespace engine::device {

struct MachineCache {
    std::optional<int> systemMemory;
    std::optional<int> graphicsMemory;
    std::optional<std::string> model;
    std::optional<std::string> uniqueId;
    std::optional<NetworkReachability> reachability;
};

struct State {
    int vibrations = 0;
    int collects = 0;

    int systemMemory = -1;  // overrides; -1 or empty: none
    int graphicsMemory = -1;
    std::string model;
    std::string uniqueId;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;

    std::vector<std::string> qualityNames{"Low", "Normal", "High", "Ultra"};
    int qualityLevel = 3;
    std::vector<QualitySettings::Change> qualityChanges;
    float dpiFactor = 1;
    int antiAliasing = 0;

    int width = 1080;
    int height = 1920;
    float dpi = 420;
    std::optional<Rect> safeArea;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;

    std::optional<NetworkReachability> reachability;

    std::vector<std::string> opened;
    bool spawning = false;
    std::string opener;
    std::vector<pid_t> openers;  // started and not yet waited for

    MachineCache cache;
};

State& S();
void EnsureReset();

}  // namespace engine::device
