/*
 * Lays out a level's letters or mystery boxes and counts what is collected until the goal is met.
 * Each set-up clears the previous mission and picks the new kind; after that, the event handlers
 * ignore whatever belongs to the other kind. Letters count down to zero, box items count up to a
 * total. Reaching the goal marks the mission complete, and the win is requested at once during
 * Play or else on the next change to Play. A mission with nothing to collect, completed while the
 * level is built, is therefore won when play starts.
 */
#include "gameplay/level/MissionManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/GenericExtentions.h"
#include "framework/ObjectPool.h"
#include "game/data/Catalogues.h"
#include "game/data/DataManager.h"
#include "game/data/InteractWeaponItemDatum.h"
#include "game/data/LevelConfig.h"
#include "gameplay/world/InteractTextBlockController.h"
#include "gameplay/world/OpenAbleBoxController.h"

namespace {
// The rules of the level records, for a box mission asking for the item.
LevelConfig BoxRules(eItemInBox item) {
    // Only the mode and the item are filled in. The record exists so that the pickup handlers can
    // use LevelConfig's own matching tests instead of repeating them.
    LevelConfig rules;
    rules.gameMode = GameMode::MysteryBox;
    rules.itemCollectRequire = item;
    return rules;
}

// Items whose pickup the counting can see: the five guns and the two buff items.
bool Collectable(eItemInBox item) {
    switch (item) {
        case eItemInBox::Pistol:
        case eItemInBox::Shotgun:
        case eItemInBox::Sniper:
        case eItemInBox::Ak:
        case eItemInBox::Gatling:
        case eItemInBox::Boots:
        case eItemInBox::InviCape: return true;
        // Any other item could never raise the count, so the box set-up lowers its goal to 0 for
        // it.
        default: return false;
    }
}

std::vector<Transform*> LivePoints(std::vector<Transform*> points) {
    std::erase_if(points, [](Transform* t) { return !Alive(t); });
    return points;
}

template <class T>
GameObject* ObjectOf(const Handle<T>& h) {
    T* c = h.get();
    return c ? c->gameObject() : nullptr;
}
}  // namespace

void MissionManager::Awake() {
    instance = this;
    if (GameObject* block = ObjectOf(textBlockPrefab)) ObjectPool::CreatePool(block, kLetterPoolSize);
    if (GameObject* box = ObjectOf(openAbleBoxPrefab)) ObjectPool::CreatePool(box, kBoxPoolSize);
    // Followed from Awake to OnDestroy, even while the component is disabled, whereas the
    // collection events are heard only while it is enabled.
    GameStateManager::OnGameStateChanged.Add(this, &MissionManager::OnGameStateChanged);
}

void MissionManager::OnDestroy() {
    GameStateManager::OnGameStateChanged.Remove(this, &MissionManager::OnGameStateChanged);
}

void MissionManager::OnEnable() {
    using E = EventDispatcherExtension;
    E::RegisterListener(this, EventID::OnTextBlockCollected, &MissionManager::OnLetterCollected);
    E::RegisterListener(this, EventID::OnBuffItemCollected, &MissionManager::OnBuffItemCollected);
    E::RegisterListener(this, EventID::OnWeaponChange, &MissionManager::OnWeaponChange);
}

void MissionManager::OnDisable() {
    using E = EventDispatcherExtension;
    E::RemoveListener(this, EventID::OnTextBlockCollected, &MissionManager::OnLetterCollected);
    E::RemoveListener(this, EventID::OnBuffItemCollected, &MissionManager::OnBuffItemCollected);
    E::RemoveListener(this, EventID::OnWeaponChange, &MissionManager::OnWeaponChange);
}

void MissionManager::ClearAll() {
    // Only copies still handed out go back; blocks already collected are in the pool.
    if (GameObject* block = ObjectOf(textBlockPrefab)) ObjectPool::RecycleAll(block);
    if (GameObject* box = ObjectOf(openAbleBoxPrefab)) ObjectPool::RecycleAll(box);
    spawnedBlocks.clear();
    canOpenBoxes.clear();
    missionText.clear();
    // With no mission set, late pickup events no longer count and no win can be requested.
    Begin(Mission::None);
}

// Must run before anything that can call Complete, or the result would be wiped. Resetting
// winRequested_ is what allows a later mission to be won again.
void MissionManager::Begin(Mission mission) {
    mission_ = mission;
    complete_ = false;
    winRequested_ = false;
}

// The point must be alive, as it is read without a test; both set-ups make sure of that first. The
// result can be null, which they also check.
GameObject* MissionManager::SpawnAt(GameObject* prefab, Transform* point) {
    GameObject* go = ObjectPool::Spawn(prefab, transform());
    // Placed in the world, wherever the manager stands.
    if (go) go->transform()->SetPosition(point->position());
    return go;
}

Routine MissionManager::YieldInitCollectTextMission(std::vector<Transform*> spawPoints, std::string text) {
    ClearAll();
    Begin(Mission::Letters);
    missionText = text;
    missionCharsCount = static_cast<int>(text.size());
    std::vector<Transform*> points = LivePoints(std::move(spawPoints));
    GenericExtentions::Shuffle(points);
    GameObject* prefab = ObjectOf(textBlockPrefab);
    if (points.empty() || !prefab) {
        if (!text.empty())
            Log::Error(fmt::format("[MissionManager] {} for the letters \"{}\"; no letter is placed",
                                   points.empty() ? "no points" : "no letter block template", text));
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            // Points are reused when the text is longer than the list: 5 letters on 3 points put
            // letters 0 and 3 on the first point and 1 and 4 on the second. The loop never yields,
            // so the filtered points stay valid throughout.
            GameObject* go = SpawnAt(prefab, points[i % points.size()]);
            auto* block = go ? go->GetComponent<InteractTextBlockController>() : nullptr;
            if (!block) continue;
            block->Init(text[i]);
            spawnedBlocks.emplace_back(block);
        }
    }
    // Only blocks on the map can be collected: nothing placed leaves nothing to collect.
    missionCharsCount = static_cast<int>(spawnedBlocks.size());
    // An empty text, or one that could not be placed, completes the mission here instead of
    // leaving a level that cannot be won.
    if (missionCharsCount <= 0) MissionCount(0);
    co_await WaitForEndOfFrame{};
}

Routine MissionManager::YieldInitOpenAbleBoxes(std::vector<Transform*> spawPoints, eItemInBox itemNeed,
                                               int itemRequireAmount) {
    ClearAll();
    Begin(Mission::Boxes);
    itemNeed_ = itemNeed;
    itemCollectCount = 0;
    totalItemNeedCollect = itemRequireAmount;
    std::vector<Transform*> shuffled = LivePoints(std::move(spawPoints));
    GenericExtentions::Shuffle(shuffled);
    // Handles replace the raw pointers because the loop below yields after each box, and a point
    // may be destroyed in between.
    std::vector<Handle<Transform>> points(shuffled.begin(), shuffled.end());
    const int n = static_cast<int>(points.size());
    // The goal cannot exceed the number of points: 5 items asked for on 3 points become 3, and a
    // negative amount becomes 0.
    int required = std::clamp(itemRequireAmount, 0, n);
    if (itemRequireAmount > n)
        Log::Error(fmt::format("[MissionManager] {} boxes of {} asked for on {} points; {} to collect",
                               itemRequireAmount, EnumName(itemNeed), n, required));
    if (!Collectable(itemNeed)) {
        Log::Error(fmt::format("[MissionManager] {} cannot be collected; the boxes hold other items",
                               EnumName(itemNeed)));
        // The mission then completes at once, and each box takes its item from the random table.
        required = 0;
    }
    // The goal is settled before the first box appears, so pickups are measured against the
    // reduced number and not the one asked for.
    totalItemNeedCollect = required;
    if (totalItemNeedCollect <= 0) Complete();

    GameObject* prefab = ObjectOf(openAbleBoxPrefab);
    if (!prefab && n > 0) Log::Error("[MissionManager] no mystery box template; no box is placed");
    // Once the coroutine has yielded, the manager may be gone, so the loop reaches its members
    // through this handle.
    Handle<MissionManager> self(this);
    for (int i = 0; prefab && i < n; ++i) {
        Transform* point = points[static_cast<size_t>(i)].get();
        if (!point) continue;
        eItemInBox item = itemNeed;
        // With 6 points and 2 required, boxes 0 and 1 hold the needed item and boxes 2 to 5 draw
        // from the table. The shuffle above decides where on the map those first two lie. Without
        // a table the rest get None.
        if (i >= required) {
            const BoxOpenItemAsset* table = DataManager::BoxOpenItemAsset();
            item = table ? table->GetRandomItem(itemNeed) : eItemInBox::None;
        }
        GameObject* go = self->SpawnAt(prefab, point);
        if (auto* box = go ? go->GetComponent<OpenAbleBoxController>() : nullptr) {
            box->Init(OpenBoxDatum{point->position(), item});
            self->canOpenBoxes.emplace_back(box);
        }
        co_await WaitForEndOfFrame{};
        // The set-up may outlive the manager, or the template, between frames.
        if (!self) co_return;
        // A template that is gone ends the loop through its condition; boxes already placed stay.
        prefab = ObjectOf(self->openAbleBoxPrefab);
    }
}

// The value is the number of letters left. The test of the kind keeps a zero from completing a box
// mission.
void MissionManager::MissionCount(int value) {
    missionCharsCount = value;
    if (value <= 0 && mission_ == Mission::Letters) Complete();
}

// The new total is posted before the goal is tested, so listeners hear of the last item before the
// win is requested. With a goal of 3, a value of 2 is only posted, while 3 is posted and completes
// the mission.
void MissionManager::ItemCollectCount(int value) {
    itemCollectCount = value;
    EventDispatcherExtension::PostEvent(this, EventID::OnItemCollected, value);
    if (value >= totalItemNeedCollect && mission_ == Mission::Boxes) Complete();
}

void MissionManager::OnLetterCollected(const std::any&) {
    // Counted in every state; only a running letter mission with letters left counts.
    if (mission_ != Mission::Letters || missionCharsCount <= 0) return;
    MissionCount(missionCharsCount - 1);
}

void MissionManager::OnBuffItemCollected(const std::any& obj) {
    if (mission_ != Mission::Boxes || GameStateManager::CurrentState() != GameState::Play) return;
    EventID kind = EventID::None;
    // any_cast matches the exact type only, so a kind posted as a plain int needs its own attempt.
    if (const auto* id = std::any_cast<EventID>(&obj))
        kind = *id;
    else if (const auto* n = std::any_cast<int>(&obj))
        kind = static_cast<EventID>(*n);
    else {
        Log::Error("[MissionManager] a buff item collected without its kind");
        return;
    }
    if (BoxRules(itemNeed_).IsCollectRightBuffItem(kind)) ItemCollectCount(itemCollectCount + 1);
}

void MissionManager::OnWeaponChange(const std::any& obj) {
    // A weapon set while the fight is not running is not taken as a find.
    if (mission_ != Mission::Boxes || GameStateManager::CurrentState() != GameState::Play) return;
    const auto* datum = std::any_cast<InteractWeaponItemDatum>(&obj);
    if (!datum) {
        Log::Error("[MissionManager] a weapon change without its weapon");
        return;
    }
    if (BoxRules(itemNeed_).IsCollectRightWeaponItem(datum->wpType)) ItemCollectCount(itemCollectCount + 1);
}

void MissionManager::Complete() {
    complete_ = true;
    RequestWinIfPlaying();
}

void MissionManager::RequestWinIfPlaying() {
    if (!complete_ || winRequested_ || mission_ == Mission::None) return;
    if (!GameStateManager::instance || GameStateManager::CurrentState() != GameState::Play) return;
    // Set before the call, so that a state change it sets off cannot lead to a second request for
    // the same mission.
    winRequested_ = true;
    GameStateManager::WaitComplete();
}

void MissionManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // Catches up on missions that were completed outside Play, such as during the level build.
    if (current == GameState::Play) RequestWinIfPlaying();
}
