#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool help = false;
    std::optional<int64_t> frames;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string sdkSettings;
    // Where the last drawn frame is written as a PNG when the run ends; empty for none.
    std::string screenshot;
};

// Parses argv; on error returns nothing and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
