/*
 * Spawns pooled monsters and keeps the counts that decide further spawns and the win of a kill
 * level. YieldInit clears the last level, stores the new config and points, places the first
 * monsters and starts the timer. The timer, deaths and opened boxes then spawn through SpawnNext,
 * which records the monster in list and alive_ and raises spawnCount. OnMonsterDiedHandle removes
 * it from alive_ and raises diedCount, so the difference of the counters is the living number that
 * the caps and refills use.
 */
#include "gameplay/level/MonstersManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/navigation/NavMesh.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/world/OpenAbleBoxController.h"

namespace {
CharacterInitStats SpawnStats(Vector3 pos) {
    CharacterInitStats s;
    if (GameConfig* cfg = DataManager::GameConfig()) {
        s.damageAdd = cfg->meleeDamage();
        s.maxHealth = cfg->healthBase();
        s.regenHealth = cfg->hpPerSecondEnemy();
    } else {
        Log::Error("[MonstersManager] no configuration; monsters spawn with the defaults");
        // A default-constructed configuration supplies the same three stats, so a monster can
        // still be set up without the loaded one.
        GameConfig defaults;
        s.damageAdd = defaults.meleeDamage();
        s.maxHealth = defaults.healthBase();
        s.regenHealth = defaults.hpPerSecondEnemy();
    }
    s.spawnPos = pos;
    return s;
}

template <class T>
bool Contains(const std::vector<Handle<T>>& v, const T* p) {
    return std::any_of(v.begin(), v.end(), [p](const Handle<T>& h) { return h.get() == p; });
}
}  // namespace

void MonstersManager::Awake() {
    for (const Handle<GameObject>& t : monsterTemplates) ObjectPool::CreatePool(t.get(), kPoolSize);
}

void MonstersManager::RequestWinIfPlaying() {
    if (!winPending_ || GameStateManager::CurrentState() != GameState::Play) return;
    // Cleared before the call, so a state change raised during WaitComplete finds no win pending
    // and requests none.
    winPending_ = false;
    GameStateManager::WaitComplete();
}

void MonstersManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Play) RequestWinIfPlaying();
}

void MonstersManager::OnEnable() {
    GameStateManager::OnGameStateChanged.Add(this, &MonstersManager::OnGameStateChanged);
    EventDispatcherExtension::RegisterListener(this, EventID::OnBoxOpenedMonster, &MonstersManager::OnBoxOpenedMonster);
}

void MonstersManager::OnDisable() {
    GameStateManager::OnGameStateChanged.Remove(this, &MonstersManager::OnGameStateChanged);
    // The dispatcher may already be gone when this runs; then there is no registration left to
    // remove.
    if (EventDispatcher* bus = EventDispatcher::instance.get())
        bus->RemoveListener(static_cast<int>(EventID::OnBoxOpenedMonster),
                            EventDispatcher::Callback::Bind(this, &MonstersManager::OnBoxOpenedMonster));
}

bool MonstersManager::isCouldSpawnNext() const {
    // The total cap counts dead monsters too and applies only to levels without a text to collect.
    // With a total of 10 and a limit of 3, the tenth spawn is the last, and before that a spawn
    // needs at most 2 living.
    if (config_.textCollect.empty() && spawnCount >= config_.totalMonsterCount) return false;
    return spawnCount - diedCount < config_.limitMonsterExist;
}

bool MonstersManager::HasPoints() const {
    return std::any_of(spawnPointTFs.begin(), spawnPointTFs.end(), [](const Handle<Transform>& t) { return bool(t); });
}

// Callers must check HasPoints first: with no live point there is nothing to draw from, and the
// index would be out of range.
Vector3 MonstersManager::RandomPoint() const {
    std::vector<Transform*> live;
    for (const Handle<Transform>& t : spawnPointTFs)
        if (t) live.push_back(t.get());
    return live[static_cast<size_t>(Random::Range(0, static_cast<int>(live.size())))]->position();
}

MonsterController* MonstersManager::SpawnNext(Vector3 spawnPos, float activeDelay, bool CheckBeforSpawn) {
    if (CheckBeforSpawn && !isCouldSpawnNext()) return nullptr;
    std::vector<GameObject*> kinds;
    for (const Handle<GameObject>& t : monsterTemplates)
        if (t) kinds.push_back(t.get());
    if (kinds.empty()) {
        Log::Error("[MonstersManager] no monster template; nothing spawns");
        return nullptr;
    }
    // A monster stands on the walkable floor: a point a little off it is moved onto it, one far from it
    // (inside a block, off the map) gets no monster.
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(spawnPos, hit, kSpawnSnap)) {
        Log::Warning(fmt::format("[MonstersManager] no walkable floor near ({}, {}, {}); nothing spawns there",
                                 spawnPos.x, spawnPos.y, spawnPos.z));
        return nullptr;
    }
    // From here on the snapped position is used, so the object and the spawn position in its stats
    // agree.
    spawnPos = hit.position;
    GameObject* kind = kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(kinds.size())))];
    // Awake made pools only for the templates listed at that time; this covers one added later.
    ObjectPool::CreatePool(kind, kPoolSize);
    GameObject* go = ObjectPool::Spawn(kind, transform(), spawnPos);
    MonsterController* m = go ? go->GetComponent<MonsterController>() : nullptr;
    if (!m) {
        Log::Error("[MonstersManager] template " + kind->name + " gives no monster");
        if (go) ObjectPool::Recycle(go);
        return nullptr;
    }
    m->Init(SpawnStats(spawnPos));
    std::vector<Transform*> tour;
    for (const Handle<Transform>& t : spawnPointTFs)
        if (t) tour.push_back(t.get());
    // The sign of activeDelay carries meaning: a negative value sets the schedule's flag, zero
    // leaves the monster for ActiveAll to wake, and a positive value wakes it after that many
    // seconds.
    m->InitSchedule(tour, activeDelay < 0);
    list.emplace_back(m);
    // A pooled monster can come out again within one level and then stands in list twice. In
    // alive_ it must stand once, or one life could be counted as two deaths.
    if (!Contains(alive_, m)) alive_.emplace_back(m);
    ++spawnCount;
    if (activeDelay > 0) m->DoActive(activeDelay);
    return m;
}

Routine MonstersManager::YieldInit(std::vector<Transform*> spawnTFs, LevelConfig config) {
    // The clearing has to finish first, since it resets the counters that the spawns below are
    // checked against.
    co_await YieldClearAll();
    config_ = std::move(config);
    spawnPointTFs.clear();
    for (Transform* t : spawnTFs) spawnPointTFs.emplace_back(t);
    const int points = static_cast<int>(spawnPointTFs.size());
    int first = config_.limitMonsterExist;
    if (first > points) {
        Log::Error(fmt::format("[MonstersManager] level {}: {} monsters at once but only {} monster points; {} placed",
                               config_.level, first, points, points));
        first = points;
    }
    for (int i = 0; i < first; ++i) {
        if (Transform* t = spawnPointTFs[static_cast<size_t>(i)].get()) SpawnNext(t->position(), 0, true);
        co_await nullptr;
    }
    // The earlier timer is stopped before a new one starts, so that two timers never spawn side by
    // side.
    StopCoroutine(periodic_);
    if (HasPoints())
        periodic_ = StartCoroutine(SpawnByTimer());
    else
        Log::Error("[MonstersManager] level " + config_.level + ": no monster point; no monster will come later");
}

Routine MonstersManager::SpawnByTimer() {
    for (;;) {
        // The cooldown is read anew each round, so a changed value takes effect from the next
        // wait.
        co_await WaitForSeconds(spawnNextCooldownTime);
        if (HasPoints()) SpawnNext(RandomPoint(), kRefillDelay, true);
    }
}

Routine MonstersManager::ActiveAll() {
    // A copy: monsters spawned while waking the others wake on their own.
    std::vector<Handle<MonsterController>> now = list;
    for (const Handle<MonsterController>& m : now) {
        if (MonsterController* c = m.get()) c->DoActive(0);
        co_await WaitForEndOfFrame();
    }
}

Routine MonstersManager::YieldClearAll() {
    // Each monster once, and only while it is still handed out: a dead one has usually gone back to the
    // pool already, maybe to come out again later in this same list.
    std::vector<GameObject*> done;
    std::vector<Handle<MonsterController>> now = std::move(list);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the first
    // wait.
    list.clear();
    for (const Handle<MonsterController>& m : now) {
        MonsterController* c = m.get();
        if (!c) continue;
        GameObject* go = c->gameObject();
        if (std::find(done.begin(), done.end(), go) != done.end()) continue;
        done.push_back(go);
        if (!ObjectPool::IsSpawned(go)) continue;
        ObjectPool::Recycle(go);
        co_await nullptr;
    }
    list.clear();
    alive_.clear();
    // Dropping a win still pending keeps the last level's final kill from winning the next one.
    winPending_ = false;
    spawnCount = 0;
    diedCount = 0;
}

void MonstersManager::OnMonsterDiedHandle(GameObject* victim) {
    MonsterController* m = victim ? victim->GetComponent<MonsterController>() : nullptr;
    // The handle of a destroyed monster also reads as null, so a victim without a
    // MonsterController must be kept from matching it.
    auto it = std::find_if(alive_.begin(), alive_.end(), [m](const Handle<MonsterController>& h) { return m && h.get() == m; });
    if (it == alive_.end()) {
        // Not one of this level's living monsters (or its death was counted already): it changes no count.
        Log::Warning("[MonstersManager] a death of " + (victim ? victim->name : std::string("nothing")) +
                     " that is no living monster of this level; not counted");
        return;
    }
    // Removing the monster before counting makes a second report of the same death end in the
    // warning above.
    alive_.erase(it);
    ++diedCount;
    if (config_.gameMode == GameMode::KillEnemy && diedCount >= config_.totalMonsterCount) {
        // Only a fight in play is won: the last kill made while the player lies dead turns no loss into a
        // win, and waits for the player's return to play instead, since no monster is left to kill then.
        winPending_ = true;
        RequestWinIfPlaying();
        return;
    }
    // The shortfall of living monsters against the minimum: with a minimum of 3, 5 spawned and 3
    // dead, 2 live and 3 + 3 - 5 = 1 is missing. Each refill still passes the caps, so fewer may
    // come.
    const int missing = minMonsterAmount + diedCount - spawnCount;
    if (missing <= 0 || !HasPoints()) return;
    for (int i = 0; i < missing; ++i) SpawnNext(RandomPoint(), kRefillDelay, true);
}

void MonstersManager::OnBoxOpenedMonster(const std::any& obj) {
    const OpenBoxDatum* box = std::any_cast<OpenBoxDatum>(&obj);
    if (!box) {
        Log::Error(std::string("[MonstersManager] a box monster without its box (") + obj.type().name() + "); ignored");
        return;
    }
    // The box's monster comes whatever the caps say, and counts like any other.
    SpawnNext(box->pos, kBoxMonsterDelay, false);
}

void MonstersManager::OnGameOver() { StopAllCoroutines(); }

// Works on the children, because SpawnNext parents monsters to this object. It only returns bodies
// to the pool; the counters and lists stay as they are.
void MonstersManager::ClearDiedObject() {
    for (MonsterController* m : gameObject()->GetComponentsInChildren<MonsterController>())
        if (m->isDead && ObjectPool::IsSpawned(m->gameObject())) ObjectPool::Recycle(m->gameObject());
}

void MonstersManager::CheckSpawnDieCount() {
    SpawnCount = spawnCount;
    DieCount = diedCount;
}
