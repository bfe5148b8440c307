#pragma once
// A game scene as the game has it at play time, built around the level manager: the state manager, the
// core flow handler, content loading, the player's character from its template steered by a joystick, the
// monster and ally spawners with their templates, and the shipped maps and levels registered as scenes.
// A small flow double stands in for the interface side: it starts content loading on Load and goes on to
// Main, and wakes the fighters when play begins (where the mission intro would end).
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/navigation/NavMesh.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "flow/GameCoreManager.h"
#include "flow/LoadGameContent.h"
#include "framework/EventDispatcher.h"
#include "framework/GameStateManager.h"
#include "framework/ObjectPool.h"
#include "game/data/DataManager.h"
#include "gameplay/fighters/HumanController.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/TouchPanelEventScript.h"
#include "gameplay/level/HumanManager.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/InputManager.h"
#include "gameplay/world/ItemDropManager.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapHooks.h"
#include "scenes/prefabs/HumanBotPrefab.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "scenes/prefabs/MissionPrefabs.h"
#include "scenes/prefabs/MonsterPrefabs.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "tests/game/GameTest.h"

// Stands in for the interface-side flow handler and the mission panel.
class LevelFlowDouble : public MonoBehaviour {
public:
    bool wakeOnPlay = true;

protected:
    void OnEnable() override { GameStateManager::OnGameStateChanged.Add(this, &LevelFlowDouble::OnState); }
    void OnDisable() override { GameStateManager::OnGameStateChanged.Remove(this, &LevelFlowDouble::OnState); }

private:
    void OnState(GameState current, GameState last, const std::any&) {
        if (current == GameState::Load)
            LoadGameContent::PrepairDataToPlay(0, [] { GameStateManager::Main(); });
        if (current == GameState::Play && last == GameState::Ready && wakeOnPlay)
            if (IngameManager* level = IngameManager::instance.get()) level->StartCoroutine(level->ActiveAllToStart());
    }
};

// Shipped levels of each mode.
constexpr int kCollectLetterLevel = 0;  // "1": letters on the yard
constexpr int kKillEnemyLevel = 1;      // "2": kills in the corridors
constexpr int kMysteryBoxLevel = 2;     // "3": boxes in the maze

// The record at index, as the level list holds it after the maps were checked.
inline LevelConfig& Record(int index) {
    return DataManager::LevelConfigAsset()->levelConfigs.at(static_cast<size_t>(index));
}

class LevelFixture : public GameTest {
protected:
    static constexpr int kFrameLimit = 600;

    void SetUp() override {
        GameTest::SetUp();
        StartRun();
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject::Create("GameCoreManager")->AddComponent<GameCoreManager>();
        GameObject::Create("LoadGameContent")->AddComponent<LoadGameContent>();
        flow = GameObject::Create("Flow")->AddComponent<LevelFlowDouble>();

        prefabs::RegisterPlayer();
        prefabs::RegisterMonsters();
        prefabs::RegisterHumanBots();
        prefabs::RegisterItems();
        prefabs::RegisterMissionTemplates();
        scenes::WireMapHooks();
        MapBuilder::RegisterMaps(*DataManager::LevelConfigAsset(), DataManager::WeapAsset());
        SceneManager::RegisterScene("Stage 0", [](Scene&) { GameObject::Create("Stage"); });
        SceneManager::SetAsyncFrames(2);

        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        auto widget = [canvas](const char* name, Vector2 pos, Vector2 size) {
            GameObject* go = GameObject::CreateUI(name, canvas->transform());
            auto* r = static_cast<RectTransform*>(go->transform());
            r->sizeDelta = size;
            r->SetAnchoredPosition(pos);
            go->AddComponent<Image>();
            return go;
        };
        widget("TouchPanel", {0, 0}, {1080, 1920})->AddComponent<TouchPanelEventScript>();
        joystick = widget("Joystick", {-300, -600}, {300, 300})->AddComponent<Joystick>();
        GameObject::Create("InputManager")->AddComponent<InputManager>()->movingJT = joystick;

        player = Object::Instantiate(Resources::LoadTemplate(prefabs::kPlayer))->GetComponent<PlayerController>();

        GameObject* root = GameObject::Create("IngameManager");
        level = root->AddComponent<IngameManager>();
        monsters = GameObject::Create("MonstersManager", root->transform())->AddComponent<MonstersManager>();
        for (int k = 0; k < 8; ++k)
            if (GameObject* t = Resources::LoadTemplate(prefabs::MonsterPath(static_cast<eMonsterType>(k))))
                monsters->monsterTemplates.emplace_back(t);
        monsters->ingameManager = level;
        humans = GameObject::Create("HumanManager", root->transform())->AddComponent<HumanManager>();
        humans->humanTemplates.emplace_back(Resources::LoadTemplate(prefabs::kHumanBot));
        items = prefabs::CreateItemDropManager(root->transform())->GetComponent<ItemDropManager>();
        level->itemDropManager = items;
        mission = prefabs::CreateMissionManager(root->transform())->GetComponent<MissionManager>();
        level->missionManager = mission;
        level->playerController = player;
        level->monsterManager = monsters;
        level->humanManager = humans;
        Hear(EventID::OnLevelMapInited);
        GameStateManager::Main(true);
        Frames(1);
    }

    // Enters Load for the level and steps until content loading has led back to Main.
    bool BuildLevel(int index) {
        DataManager::UserData()->level = index;
        GameStateManager::Load();
        return Engine::StepUntil([] { return GameStateManager::CurrentState() == GameState::Main; }, kFrameLimit) &&
               level->currMap;
    }
    // Ready, the countdown, Play; the fighters wake.
    void StartFight() {
        GameStateManager::Ready(false);
        Seconds(0.5f);
    }

    // Every payload posted under the id from now on.
    std::vector<std::any>& Hear(EventID id) {
        auto& list = heard_[static_cast<int>(id)];
        EventDispatcherExtension::RegisterListener(
            flow, id, EventDispatcher::Callback::Owned(flow, [&list](const std::any& d) { list.push_back(d); }));
        return list;
    }
    std::vector<std::any>& Heard(EventID id) { return heard_[static_cast<int>(id)]; }

    // The spawner's monsters that are alive now, each once.
    std::vector<MonsterController*> Living() const {
        std::vector<MonsterController*> out;
        for (const auto& h : monsters->list)
            if (MonsterController* m = h.get(); m && !m->isDead && ObjectPool::IsSpawned(m->gameObject()) &&
                                                std::find(out.begin(), out.end(), m) == out.end())
                out.push_back(m);
        return out;
    }
    // A lethal hit from the player, through the fighters' own hit rule.
    void Kill(MonsterController* m) const {
        m->OnHitHandle(HitMessage{player->gameObject(), m->gameObject(), m->Health() + m->armor + 1});
    }
    static float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }
    // The distance from p to the navigation mesh, infinite when none is near.
    static float OffMesh(const Vector3& p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 5.0f) ? Flat(hit.position, p) : Mathf::Infinity;
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    static bool Within(float seconds, const std::function<bool()>& done) {
        return Engine::StepUntil(done, static_cast<int>(seconds * 60.0f + 0.5f));
    }
    // The scenes loaded now, by index.
    static std::vector<std::string> LoadedScenes() {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i)->name());
        return out;
    }

    // The scripted player: turns the character by dragging on the touch panel and walks it with the joystick
    // along the mesh towards target, stopping within reach; the aim fires by itself at what it faces.
    // Returns false when there is no target.
    bool Steer(const Vector3& target, float reach) {
        const Vector3 here = player->transform()->position();
        NavMeshPath path;
        Vector3 next = target;
        if (NavMesh::CalculatePath(here, target, NavMesh::AllAreas, path) && path.corners.size() > 1) next = path.corners[1];
        Vector3 to = (Flat(here, target) <= reach ? target : next) - here;
        to.y = 0;
        if (to.sqrMagnitude() > 1e-6f) {
            const float want = Mathf::Atan2(to.x, to.z) * Mathf::Rad2Deg;
            const float turn = Mathf::DeltaAngle(player->transform()->eulerAngles().y, want);
            if (std::fabs(turn) > 2.0f) {
                const Vector2 at{700, 1200};
                EventSystem::PointerDown(at);
                EventSystem::PointerMove(at + Vector2(200, 0));
                EventSystem::PointerMove(at + Vector2(turn / player->dragHorizontalSpeed, 0));
                EventSystem::PointerUp(at + Vector2(turn / player->dragHorizontalSpeed, 0));
            }
        }
        joystick->SetInput(Flat(here, target) > reach ? Vector2(0, 1) : Vector2(0, 0));
        return true;
    }

    LevelFlowDouble* flow = nullptr;
    Joystick* joystick = nullptr;
    PlayerController* player = nullptr;
    IngameManager* level = nullptr;
    MonstersManager* monsters = nullptr;
    HumanManager* humans = nullptr;
    ItemDropManager* items = nullptr;
    MissionManager* mission = nullptr;

private:
    std::map<int, std::vector<std::any>> heard_;
};
