/*
 * Builds a level in one long coroutine, then reacts to events while it is played. The old map is
 * unloaded before the new one loads, and monsters, allies and mission are set up one after another
 * because they take their points from the loaded map. A finished build posts OnLevelMapInited; a
 * missing config, scene or map goes through Abort and posts nothing. The player is held still from
 * the build until the step from Ready to Play. Deaths update team1 or the monster spawner, which
 * the separate win and loss checks read.
 */
#include "gameplay/level/IngameManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/level/HumanManager.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/ItemDropManager.h"
#include "services/SoundManager.h"

namespace {
// The map's controller among the loaded scene's objects.
MapController* FindMap(const std::string& sceneName) {
    // The first root object with a map anywhere below it wins. A scene that is missing or not
    // fully loaded gives null, which the caller treats as a failed build.
    if (Scene* scene = SceneManager::GetSceneByName(sceneName); scene && scene->isLoaded())
        for (GameObject* root : scene->GetRootGameObjects())
            if (MapController* map = root->GetComponentInChildren<MapController>()) return map;
    return nullptr;
}
}  // namespace

const char* IngameManager::KillStreakName(int kills) {
    switch (kills) {
        case 2: return "doublekill";
        case 3: return "triplekill";
        case 4: return "quadkill";
        case 5: return "rampage";
        case 6: return "doublerampage";
        // Any count outside 2 to 6 ends here, so streaks of 7 and 15 share one name.
        default: return "triplerampage";
    }
}

void IngameManager::Awake() { instance = this; }

void IngameManager::OnDestroy() {
    // Only the current manager clears the handle; one made later may already have taken it over.
    if (instance.get() == this) instance.reset();
}

void IngameManager::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::OnCharacterDied, &IngameManager::OnCharacterDied);
    EventDispatcherExtension::RegisterListener(this, EventID::OnKillStreak, &IngameManager::OnKillStreak);
    GameStateManager::OnGameStateChanged.Add(this, &IngameManager::OnGameStateChanged);
}

void IngameManager::OnDisable() {
    // The dispatcher may be gone before this object during teardown, and then there is nothing
    // left to unregister from.
    if (EventDispatcher* bus = EventDispatcher::instance.get()) {
        bus->RemoveListener(static_cast<int>(EventID::OnCharacterDied),
                            EventDispatcher::Callback::Bind(this, &IngameManager::OnCharacterDied));
        bus->RemoveListener(static_cast<int>(EventID::OnKillStreak),
                            EventDispatcher::Callback::Bind(this, &IngameManager::OnKillStreak));
    }
    GameStateManager::OnGameStateChanged.Remove(this, &IngameManager::OnGameStateChanged);
}

// Acts once per build: YieldInitLevel sets holdingPlayer_ and only the step from Ready to Play
// clears it. Entering Play from any other state leaves the body as it is.
void IngameManager::OnGameStateChanged(GameState current, GameState last, const std::any&) {
    // The fight begins: the character held at the start point through the menus may move.
    if (!holdingPlayer_ || current != GameState::Play || last != GameState::Ready) return;
    holdingPlayer_ = false;
    if (PlayerController* player = playerController.get())
        if (Rigidbody* body = player->rigid.get()) body->SetIsKinematic(false);
}

int IngameManager::LevelIndex() const {
    // 0 is a valid forced level; any negative value turns the override off.
    if (testLevelMap >= 0) return testLevelMap;
    const UserData* user = DataManager::UserData();
    if (!user) {
        Log::Warning("[IngameManager] no player record; playing the first level");
        return 0;
    }
    if (user->level < 0) {
        Log::Warning(fmt::format("[IngameManager] the saved level {} is negative; playing the first level", user->level));
        return 0;
    }
    return user->level;
}

// Only logs and asks for the main state. It does not stop the build, so a caller has to co_return
// right after it.
void IngameManager::Abort(const std::string& error) {
    Log::Error(error);
    GameStateManager::Main(true);
}

Routine IngameManager::YieldInitLevel() {
    // Emptied before the unload, so that nobody reaches the old map through this handle while its
    // scene goes away.
    currMap.reset();
    Log::Info("[YieldInitLevel] loadedLevelSceneName " + loadedLevelSceneName);
    // The name is empty until a first level has been asked for, so the first build skips the
    // unload. Waiting for the unload matters when the same level is played again: FindMap searches
    // by scene name and could otherwise find the old map.
    if (!loadedLevelSceneName.empty()) {
        Scene* old = SceneManager::GetSceneByName(loadedLevelSceneName);
        if (old && old->isLoaded())
            if (auto op = SceneManager::UnloadSceneAsync(old)) co_await op;
    }

    const int index = LevelIndex();
    currMapLevel = index;
    Log::Info(fmt::format("***** Init Map Level {0}", index));
    const LevelConfigAsset* levels = DataManager::LevelConfigAsset();
    if (!levels) {
        Abort(fmt::format("Can not find config for level {0}", index));
        co_return;
    }
    currLevelConfig = levels->GetLevelConfig(index);

    // Stored before the load begins, so that the next build also unloads a scene that loaded but
    // turned out to hold no map.
    loadedLevelSceneName = currLevelConfig.mapLevelScene;
    auto load = SceneManager::LoadSceneAsync(loadedLevelSceneName, LoadSceneMode::Additive);
    if (!load) {
        Abort("[IngameManager] the map scene '" + loadedLevelSceneName + "' cannot be loaded");
        co_return;
    }
    co_await load;
    MapController* map = FindMap(loadedLevelSceneName);
    if (!map) {
        Abort("[IngameManager] the map scene '" + loadedLevelSceneName + "' holds no map");
        co_return;
    }
    currMap = map;
    if (PlayerController* player = playerController.get()) {
        // A teleport: whatever speed the character gathered while the old map was gone stays behind.
        if (Transform* start = map->PlayerPositionPoint())
            player->transform()->SetPositionAndRotation(start->position(), start->rotation());
        // Until play begins the character has no body collider, so it is held where it stands: it would
        // fall through the floor through the menus.
        if (Rigidbody* body = player->rigid.get()) {
            // Cleared so that the release at the start of play begins from rest. The holding flag
            // is set only when there is a body to release.
            body->SetVelocity(Vector3::zero());
            body->SetAngularVelocity(Vector3::zero());
            body->SetIsKinematic(true);
            holdingPlayer_ = true;
        }
    } else {
        Log::Warning("[IngameManager] no player character to place");
    }
    // The navigation mesh is built before any fighter is spawned, and the build then yields once
    // before the spawners start.
    map->DoBakeNavMap();
    co_await nullptr;

    // One place of the limit is the player's own: a limit of 4 gives 3 allies, while 1 or 0 gives
    // none.
    const int allies = std::max(0, currLevelConfig.limitHumanExist - 1);
    // Starts again with the player alone, dropping whoever was left from the previous level.
    team1.clear();
    if (PlayerController* player = playerController.get()) team1.emplace_back(player->gameObject());

    // Each set-up runs as a coroutine of the object that does the work and is awaited, so the
    // allies come after the last monster. A missing spawner is logged and skipped, and the rest of
    // the level is still built.
    if (MonstersManager* monsters = monsterManager.get())
        co_await monsters->StartCoroutine(
            monsters->YieldInit(MapController::Transforms(map->AllMisionPoint()), currLevelConfig));
    else
        Log::Error("[IngameManager] no monster spawner");
    if (HumanManager* humans = humanManager.get())
        co_await humans->StartCoroutine(humans->YieldInit(MapController::Transforms(map->AllHumanPoint()), allies));
    else
        Log::Error("[IngameManager] no ally spawner");

    co_await YieldInitMission();

    // Posted last, so that listeners hear of the level only after the map, the spawners and the
    // mission have had their turn.
    EventDispatcherExtension::PostEvent(this, EventID::OnLevelMapInited, currLevelConfig);
}

Routine IngameManager::YieldInitMission() {
    // Relies on being run by YieldInitLevel after currMap is set, as the map is used here without
    // a null test.
    MapController* map = currMap.get();
    ItemDropManager* items = itemDropManager.get();
    MissionManager* mission = missionManager.get();
    if (!items) Log::Error("[IngameManager] no drop manager; the level has no pickups");
    if (!mission) Log::Error("[IngameManager] no mission manager; the level's mission is not laid out");
    // Letters are laid on the monsters' points, while pickups and mystery boxes share the drop
    // points. That is why the box mode below places no pickups.
    const std::vector<Transform*> monsterPoints = MapController::Transforms(map->AllMisionPoint());
    const std::vector<Transform*> drops = MapController::Transforms(map->AllItemDropPoints());
    switch (currLevelConfig.gameMode) {
        case GameMode::CollectLetter:
            // One pickup is asked for per drop point: 8 points ask for 8.
            if (items) co_await items->StartCoroutine(items->YieldInitItems(drops, static_cast<int>(drops.size())));
            if (mission)
                co_await mission->StartCoroutine(
                    mission->YieldInitCollectTextMission(monsterPoints, currLevelConfig.textCollect));
            break;
        case GameMode::MysteryBox:
            Log::Info(fmt::format("Myster box mode config id = {0}: item required = [{1}], amount = {2}",
                                  currLevelConfig.level, EnumToString(currLevelConfig.itemCollectRequire),
                                  currLevelConfig.itemAmount));
            if (items) items->ClearAll();
            co_await WaitForEndOfFrame();
            if (mission)
                co_await mission->StartCoroutine(mission->YieldInitOpenAbleBoxes(
                    drops, currLevelConfig.itemCollectRequire, currLevelConfig.itemAmount));
            break;
        default:
            if (items) co_await items->StartCoroutine(items->YieldInitItems(drops, static_cast<int>(drops.size())));
            co_await WaitForEndOfFrame();
            // These modes have no letters or boxes. Clearing removes those of the previous level
            // and also resets the mission kind, so the mission manager cannot request a win here.
            if (mission) mission->ClearAll();
            co_await WaitForEndOfFrame();
            break;
    }
}

Routine IngameManager::ActiveAllToStart() {
    if (HumanManager* humans = humanManager.get()) co_await humans->StartCoroutine(humans->ActiveAll());
    if (MonstersManager* monsters = monsterManager.get()) co_await monsters->StartCoroutine(monsters->ActiveAll());
}

void IngameManager::OnCharacterDied(const std::any& obj) {
    const CharacterDiedMsg* msg = std::any_cast<CharacterDiedMsg>(&obj);
    if (!msg) {
        Log::Error(std::string("[IngameManager] a death without its record (") + obj.type().name() + "); ignored");
        return;
    }
    // Only the books are kept here; whether the fight is over is decided by CheckGameComplete and
    // CheckGameOver.
    if (msg->team == eTeam::Team2) {
        if (MonstersManager* monsters = monsterManager.get()) monsters->OnMonsterDiedHandle(msg->victim.get());
    } else {
        const GameObject* victim = msg->victim.get();
        // The sweep also drops handles of destroyed objects, so a fighter that vanished without a
        // death message does not stay in the team.
        std::erase_if(team1, [victim](const Handle<GameObject>& h) { return !h || h.get() == victim; });
    }
}

void IngameManager::OnKillStreak(const std::any& obj) {
    const int* kills = std::any_cast<int>(&obj);
    if (!kills) {
        Log::Error(std::string("[IngameManager] a kill streak without its count (") + obj.type().name() + "); ignored");
        return;
    }
    const char* name = KillStreakName(*kills);
    Log::Info(std::string("[IngameManager] kill streak ") + std::to_string(*kills) + ": " + name);
    if (SkeletonAnimation* fx = killFX.get()) {
        // The name and the loop flag are set first, so that the forced re-initialisation starts
        // with them.
        fx->SetAnimationName(name);
        fx->loop = false;
        fx->Initialize(true);
    }
    SoundManager::Play(name);
}

void IngameManager::TestWin() { GameStateManager::WaitComplete(); }
void IngameManager::TestLose() { GameStateManager::WaitGameOver(); }

void IngameManager::CheckGameComplete() {
    // Without a spawner there is no count to trust, so nothing is requested; a missing spawner is
    // not read as zero monsters.
    if (MonstersManager* monsters = monsterManager.get(); monsters && monsters->MonsterCount() == 0)
        GameStateManager::WaitComplete();
}

void IngameManager::CheckGameOver() {
    // Handles of destroyed objects would keep the list from ever being empty, so they go first.
    // The test for Play keeps a fight that is already ending from being turned into a loss.
    std::erase_if(team1, [](const Handle<GameObject>& h) { return !h; });
    if (team1.empty() && GameStateManager::CurrentState() == GameState::Play) GameStateManager::WaitGameOver();
}
