/*
 * Answers two events of the fight. A door opening leads to Spawn, held back by a delay and a cap
 * on gifts. A gift pickup stops game time and opens the card popup, whose callback starts a gold
 * burst if no card was claimed and then restarts time. PlaceGift serves its callers directly, from
 * the same templates that Awake prepares pools for.
 */
#include "gameplay/world/ItemManager.h"

#include <algorithm>
#include <exception>
#include <tuple>

#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/world/BoardManager.h"
#include "gameplay/world/ItemOnRoad.h"

namespace {
// The reset hook is registered once, on the first call, and empties the handle so that no manager
// outlives an engine reset here.
Handle<ItemManager>& Instance() {
    static Handle<ItemManager> instance;
    static bool hooked = [] {
        Engine::AddResetHandler("ItemManager", [] { instance = {}; });
        return true;
    }();
    (void)hooked;
    return instance;
}

GameObject* ObjectOf(const Component* c) { return Alive(c) ? c->gameObject() : nullptr; }
}  // namespace

ItemManager* ItemManager::instance() { return Instance().get(); }

void ItemManager::Awake() {
    Instance() = Handle<ItemManager>(this);
    for (const Handle<ItemOnRoad>& item : items)
        if (GameObject* prefab = ObjectOf(item.get())) ObjectPool::CreatePool(prefab, kPoolSize);
}

void ItemManager::OnDestroy() {
    // Cleared only by the manager it names: an older one destroyed after a newer one woke must not
    // wipe the newer one's entry.
    if (Instance().get() == this) Instance() = {};
}

void ItemManager::OnEnable() {
    // Counting from 0 means the first doors are refused too, until game time itself exceeds the
    // delay.
    lastTimeSpawnItem = 0;
    currentGiftKeys.clear();
    EventDispatcherExtension::RegisterListener(this, EventID::OnDoorOpen, &ItemManager::OnDoorOpen, DispatcherType::Late);
    EventDispatcherExtension::RegisterListener(this, EventID::OnGiftPickup, &ItemManager::OnGiftPickup);
}

void ItemManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::OnDoorOpen, &ItemManager::OnDoorOpen);
    EventDispatcherExtension::RemoveListener(this, EventID::OnGiftPickup, &ItemManager::OnGiftPickup);
}

ItemOnRoad* ItemManager::PlaceGift(Transform* parent, Vector3 position) {
    std::vector<GameObject*> templates;
    // Dead handles are left out before the draw, so each live entry has the same chance and the
    // index always hits a usable template.
    for (const Handle<ItemOnRoad>& item : items)
        if (GameObject* prefab = ObjectOf(item.get())) templates.push_back(prefab);
    if (templates.empty()) {
        Log::Warning("[ItemManager] no gift template; the gift is not placed");
        return nullptr;
    }
    GameObject* prefab = templates[static_cast<size_t>(Random::Range(0, static_cast<int>(templates.size())))];
    GameObject* go = ObjectPool::Spawn(prefab, parent, position);
    ItemOnRoad* gift = go ? go->GetComponent<ItemOnRoad>() : nullptr;
    if (gift) gift->Init(position);
    return gift;
}

void ItemManager::OnDoorOpen(const std::any&) {
    const float delay = DataManager::instance() ? static_cast<float>(DataManager::GameConfig()->delayForGift()) : 30.0f;
    // Strictly more than the delay must pass: with 30 and a last time of 31, a door at 61 is
    // refused and one at 62 goes through.
    if (Time::time() - lastTimeSpawnItem <= delay) return;
    // Stamped before the attempt, so one that throws or returns early still uses up the delay.
    lastTimeSpawnItem = Time::time();
    // A failed spawn costs the gift, never the game.
    try {
        Spawn();
    } catch (const std::exception& e) {
        Log::Error(std::string("[ItemManager] the gift could not be spawned: ") + e.what());
    }
}

void ItemManager::Spawn() {
    // Counts the direct children of this transform, whatever they are; with the default of 1, a
    // single child blocks the spawn.
    if (transform()->childCount() >= maxItemOnMap) return;
    std::vector<std::string> empty = BoardManager::ListOfEmpty();
    if (empty.empty()) return;
    for (int i = static_cast<int>(empty.size()) - 1; i > 0; --i)
        std::swap(empty[static_cast<size_t>(i)], empty[static_cast<size_t>(Random::Range(0, i + 1))]);
    auto free = std::find_if(empty.begin(), empty.end(), [this](const std::string& key) {
        return std::find(currentGiftKeys.begin(), currentGiftKeys.end(), key) == currentGiftKeys.end();
    });
    // The board keeps no cells in this game, so a chosen cell has nowhere to be placed.
    (void)free;
}

void ItemManager::OnGiftPickup(const std::any& obj) {
    // The pointer form yields null for a payload of another type instead of throwing, and the
    // popup still opens then.
    const std::string* key = std::any_cast<std::string>(&obj);
    if (key) std::erase(currentGiftKeys, *key);
    Log::Info("[ItemManager] gift taken: " + (key ? *key : std::string("?")));
    ShowPopup();
}

void ItemManager::ShowPopup() {
    Time::setTimeScale(0);
    // The popup may close after this manager is gone, so the callback holds a handle and checks
    // it, not a bare pointer.
    Handle<ItemManager> self(this);
    PopupSkillSelect::Show([self](bool claimed) {
        ItemManager* m = self.get();
        PlayerController* player = PlayerController::instance.get();
        if (!claimed && m && player) {
            Log::Info("[ItemManager] no card claimed: a burst of " + std::to_string(kConsolationGold) + " gold");
            m->StartCoroutine(m->SpawnGold(player->transform()->position() + Vector3(0, kBurstRise, 0), kConsolationGold));
        }
        // Outside the condition on purpose: time must run again whether or not a card was claimed,
        // and even if the manager or player is gone.
        Time::setTimeScale(1);
    });
}

Routine ItemManager::SpawnGold(Vector3 from, int amount) {
    const Vector3 at = from + Vector3(0, kBurstRise, 0);
    // Rounds up, so the burst never pays less than the amount: 50 gives 54 / 5 = 10 a coin, while
    // 52 gives 56 / 5 = 11, or 55 in all.
    const int step = (amount + kBurstCoins - 1) / kBurstCoins;
    for (int i = 0; i < kBurstCoins; ++i) {
        const Vector3 velocity(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
        EventDispatcherExtension::PostEvent(this, EventID::OnGoldSpawn, GoldSpawnMessage{at, velocity, step});
        co_await nullptr;
    }
}
