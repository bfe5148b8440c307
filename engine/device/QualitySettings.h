#pragma once
// Graphics quality levels and the rendering settings that go with them. Headless they are recorded; a
// front end may apply the resolution factor and anti-aliasing to its drawing.
#include <string>
#include <vector>

class QualitySettings {
public:
    // "Low", "Normal", "High", "Ultra" unless set; the default level is the last one.
    static const std::vector<std::string>& names();
    // An empty list is refused (logged). The current level is clamped into the new list.
    static void SetNames(std::vector<std::string> levelNames);

    static int GetQualityLevel();
    // Out-of-range levels are clamped (logged). Every call is recorded.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    struct Change {
        int level;
        bool applyExpensiveChanges;
    };
    static const std::vector<Change>& changes();

    // The same setting as Application::vSyncCount.
    static int vSyncCount();
    static void setVSyncCount(int count);
    // Render scale against a fixed dpi; positive, default 1 (other values are refused).
    static float resolutionScalingFixedDPIFactor();
    static void setResolutionScalingFixedDPIFactor(float factor);
    // Multisample count: 0, 2, 4 or 8 (others go to the next lower one, logged).
    static int antiAliasing();
    static void setAntiAliasing(int samples);
};
