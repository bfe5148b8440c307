/*
 * Turns gold announcements into coins and answers static questions about the level's grid. Awake
 * publishes the board in instance, and the static functions look it up again on each call, so
 * callers hold no board of their own. Lists and maps are handed out as copies; changing one leaves
 * the board as it was. Gold is heard only while the component is enabled.
 */
#include "gameplay/world/BoardManager.h"

#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/world/InteractGold.h"

void BoardManager::Awake() { instance = this; }

void BoardManager::OnEnable() {
    using E = EventDispatcherExtension;
    E::RegisterListener(this, EventID::OnDoorOpen, &BoardManager::OnDoorOpen, DispatcherType::Late);
    E::RegisterListener(this, EventID::OnGoldSpawn, &BoardManager::OnGoldSpawn);
}

void BoardManager::OnDisable() {
    using E = EventDispatcherExtension;
    E::RemoveListener(this, EventID::OnDoorOpen, &BoardManager::OnDoorOpen);
    E::RemoveListener(this, EventID::OnGoldSpawn, &BoardManager::OnGoldSpawn);
}

void BoardManager::OnGoldSpawn(const std::any& obj) {
    // The pointer form of any_cast gives null instead of throwing, and it matches the exact type:
    // a tuple whose amount is a float ends in the error below.
    const auto* msg = std::any_cast<GoldSpawnMessage>(&obj);
    if (!msg) {
        Log::Error("[BoardManager] a gold spawn without its position, velocity and amount");
        return;
    }
    InteractGold* prefab = goldPrefab.get();
    if (!prefab) {
        Log::Warning("[BoardManager] no gold coin template");
        return;
    }
    const auto& [position, velocity, amount] = *msg;
    GameObject* go = ObjectPool::Spawn(prefab->gameObject(), transform());
    InteractGold* coin = go ? go->GetComponent<InteractGold>() : nullptr;
    if (!coin) return;
    // Placed in the world, wherever the board stands.
    go->transform()->SetPosition(position);
    coin->Init(velocity, amount);
    // Counts coins, not their worth: two coins of 5 and 20 raise it by 2. Every early return above
    // leaves it unchanged.
    ++goldCount;
}

std::vector<std::string> BoardManager::ListOfEmpty() {
    BoardManager* b = instance.get();
    return b ? b->listOfEmpty : std::vector<std::string>{};
}

int BoardManager::GoldCount() {
    BoardManager* b = instance.get();
    return b ? b->goldCount : 0;
}

std::map<std::string, Handle<MonsterController>> BoardManager::DicOfMonters() {
    BoardManager* b = instance.get();
    return b ? b->dicOfMonters : std::map<std::string, Handle<MonsterController>>{};
}

// Counts map entries, so a key whose monster is gone still counts.
int BoardManager::MonsterCount() { return static_cast<int>(DicOfMonters().size()); }

Vector3 BoardManager::CurrentCoord() {
    BoardManager* b = instance.get();
    return b ? b->currentCoord : Vector3{};
}

void BoardManager::CurrentCoord(Vector3 coord) {
    if (BoardManager* b = instance.get()) b->currentCoord = coord;
}

// True in the far corner only: with 3 rows and 3 columns that is x = 2, z = 2. The casts drop
// fractions, so 2.9 also counts as 2.
bool BoardManager::IsLast() {
    BoardManager* b = instance.get();
    if (!b) return false;
    return static_cast<int>(b->currentCoord.x) == b->row - 1 && static_cast<int>(b->currentCoord.z) == b->col - 1;
}

void BoardManager::Reborn() {
    for (auto& [key, monster] : dicOfMonters)
        if (MonsterController* m = monster.get()) m->Reborn();
}

void BoardManager::Active() { StartCoroutine(SpawnLetterOnMap()); }

Routine BoardManager::SpawnLetterOnMap() { co_await nullptr; }
Routine BoardManager::DoSpawnLetter(Vector3, int) { co_await nullptr; }
Routine BoardManager::Load() { co_await nullptr; }
Routine BoardManager::UnLoad() { co_await nullptr; }
