/*
 * Keeps the level's allies as handles to pooled objects: YieldInit fills the list, ActiveAll wakes
 * what is in it and ClearAll hands it back. Only bots that could be made enter the list. Both
 * routines spread their work over frames, so YieldInit has to finish before ActiveAll starts, or
 * the later bots stay asleep.
 */
#include "gameplay/level/HumanManager.h"

#include <algorithm>

#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/HumanController.h"

Routine HumanManager::YieldInit(std::vector<Transform*> spawnPoints, int amount) {
    ClearAll();
    spawnedCount = amount;
    std::erase(spawnPoints, nullptr);
    std::vector<GameObject*> kinds;
    for (const Handle<GameObject>& t : humanTemplates)
        if (t) kinds.push_back(t.get());
    // Past this check both lists are non-empty whenever a bot is wanted, which the draw and the
    // modulo below need; an amount of 0 passes and spawns nothing.
    if (amount > 0 && (spawnPoints.empty() || kinds.empty())) {
        Log::Error(spawnPoints.empty() ? "[HumanManager] no ally point on the map; no ally joins"
                                       : "[HumanManager] no ally template; no ally joins");
        co_return;
    }
    CharacterInitStats stats;
    GameConfig defaults;
    GameConfig* cfg = DataManager::GameConfig();
    if (!cfg) cfg = &defaults;
    stats.damageAdd = 0;
    stats.maxHealth = cfg->healthBase();
    stats.regenHealth = cfg->hpPerSecondEnemy();
    for (int i = 0; i < amount; ++i) {
        GameObject* kind = kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(kinds.size())))];
        // With 3 points, 5 allies take points 0, 1, 2, 0 and 1.
        Transform* point = spawnPoints[static_cast<size_t>(i) % spawnPoints.size()];
        stats.spawnPos = point->position();
        GameObject* go = ObjectPool::Spawn(kind, transform(), stats.spawnPos);
        HumanController* bot = go ? go->GetComponent<HumanController>() : nullptr;
        if (!bot) {
            Log::Error("[HumanManager] template " + kind->name + " gives no ally");
            if (go) ObjectPool::Recycle(go);
            continue;
        }
        bot->Init(stats);
        bot->InitSchedule(spawnPoints, false);
        list.emplace_back(bot);
        co_await nullptr;
    }
}

Routine HumanManager::ActiveAll() {
    // Works on a copy: the list may be cleared during a wait, which would break a loop running
    // over it directly.
    std::vector<Handle<HumanController>> now = list;
    for (const Handle<HumanController>& h : now) {
        if (HumanController* bot = h.get()) bot->Active();
        co_await WaitForEndOfFrame();
    }
}

void HumanManager::ClearAll() {
    for (const Handle<HumanController>& h : list)
        if (HumanController* bot = h.get()) ObjectPool::Recycle(bot->gameObject());
    list.clear();
}
