#pragma once
// The player's timed buffs: one timer entry per buff kind. Posting a kind's id starts (or restarts) its
// entry; each frame the running entries report their progress and end when their time is up, on game time,
// so a paused game holds them. Entering Main or ReviceContinue ends every entry.
#include <any>
#include <map>
#include <vector>

#include "engine/core/Core.h"
#include "framework/EventID.h"
#include "framework/GameState.h"
#include "game/data/LevelConfig.h"

struct BuffData {
    bool active = false;
    float totalTime = 10;
    EventID eventOn = EventID::None;
    float elapsed = 0;

    void Acite();
    void Deactive();
    void DoUpdate(float dt);
};

class BuffManager : public MonoBehaviour {
public:
    std::vector<BuffData> buffes;
    // Kind to its entry in buffes; the first entry of a kind wins.
    std::map<EventID, size_t> DicBuffesByEventID;

    // Throws std::runtime_error("Cannot found buff '<kind>'") for a kind without an entry.
    void DoActive(EventID kind);
    bool IsActive(EventID kind) const;
    void ResetAll();
    void DoInit(GameMode mode);

    // The entry of a kind, or null.
    BuffData* Find(EventID kind);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void Fill();
    void OnBuffStart(const std::any& payload);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The kinds the handler is registered for, each once.
    std::vector<EventID> Kinds() const;
    bool filled_ = false;
};
