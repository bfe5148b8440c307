#pragma once
// Progress towards the next level. It enters the save file inside the player's record, so field names
// and order are part of the file.
#include "engine/storage/Json.h"

class LevelData {
public:
    float _process = 0;
    int _level = 1;
    int levelMax = 10;
    int processBase = 1000;
    int processStep = 0;
    float processScale = 1;

    float process() const { return _process; }
    void SetProcess(float v) {
        if (v != _process) _process = v;
    }
    // Never reads above levelMax; the stored level may be one above it.
    int level() const;
    void SetLevel(int v) { _level = v; }
    // processBase + floor(processScale * (processStep * level)).
    int processComplete() const;
    // 1 (complete) when a level needs no progress at all, so no division by zero.
    float currentProcessPercent() const;
    bool isLevelUp() const { return currentProcessPercent() >= 1; }
    bool isLevelMax() const { return false; }
    // Advances at most one level.
    void LevelUp();
};

JSON_RECORD(LevelData, _process, _level, levelMax, processBase, processStep, processScale)
