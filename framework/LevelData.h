#pragma once
// Progress towards the next level. It enters the save file inside the player's record, so field names
// and order are part of the file.
#include "engine/storage/Json.h"
#include "engine/storage/nrbf/ClassInfo.h"

class LevelData {
public:
    // The player's record scales its level steps by 2; a record made alone by 1.
    static constexpr float kPlayerRecordProcessScale = 2;
    static LevelData ForPlayerRecord() {
        LevelData d;
        d.processScale = kPlayerRecordProcessScale;
        return d;
    }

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

// In the save file under the framework's library. A member missing from a file keeps the value the holder
// gave it (2 for the player's record).
inline void Describe(nrbf::ClassInfo<LevelData>& c) {
    c.Class("LevelData", nrbf::FrameworkLibrary)
        .Field("_process", &LevelData::_process)
        .Field("_level", &LevelData::_level)
        .Field("levelMax", &LevelData::levelMax)
        .Field("processBase", &LevelData::processBase)
        .Field("processStep", &LevelData::processStep)
        .Field("processScale", &LevelData::processScale);
}

JSON_RECORD(LevelData, _process, _level, levelMax, processBase, processStep, processScale)
