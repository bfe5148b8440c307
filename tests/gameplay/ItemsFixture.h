#pragma once
// The player's character on its floor with the shipped data, plus what the level's items need: the item
// templates, the drop manager, the buff manager, a sound manager, and stand-ins for allies and monsters
// that walk into pickups. Every event a test listens to is recorded in order, with its payload.
#include <algorithm>
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/navigation/NavMesh.h"
#include "framework/ObjectPool.h"
#include "gameplay/world/BuffManager.h"
#include "gameplay/world/InteractBuffItem.h"
#include "gameplay/world/InteractWeaponDrop.h"
#include "gameplay/world/ItemDropManager.h"
#include "gameplay/world/MessageBuff.h"
#include "gameplay/world/OpenAbleBoxController.h"
#include "scenes/prefabs/BuffPrefabs.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "services/SoundManager.h"
#include "tests/gameplay/PlayerFixture.h"
#include "tests/gameplay/Walker.h"

class ItemsFixture : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        for (const char* s : {"Sounds/Pick_up_Item", "Sounds/Pick_up_weapon"}) AudioClips::Register(s, 0.4f);
        GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        prefabs::RegisterItems();
        drops = prefabs::CreateItemDropManager()->GetComponent<ItemDropManager>();
        buffs = prefabs::CreateBuffManager()->GetComponent<BuffManager>();
        boxTemplate = Resources::LoadTemplate(prefabs::kOpenAbleBox);
        ObjectPool::CreatePool(boxTemplate, 3);
        // Out of the way of whatever a test places near the middle.
        player->transform()->SetPosition({-15, 0, -15});
        StartFight();
        Frames(2);
        AudioRecorder::Clear();
    }

    // (event, payload) in the order they were posted, for the ids listened to.
    struct Posted {
        EventID id;
        std::any payload;
    };
    void Listen(std::initializer_list<EventID> ids) {
        for (EventID id : ids)
            EventDispatcherExtension::RegisterListener(
                player, id, EventDispatcher::Callback::Owned(player, [this, id](const std::any& d) {
                    posted.push_back({id, d});
                }));
    }
    int CountPosted(EventID id) const {
        return static_cast<int>(std::count_if(posted.begin(), posted.end(), [id](const Posted& p) { return p.id == id; }));
    }
    std::vector<EventID> PostedIds() const {
        std::vector<EventID> ids;
        for (const Posted& p : posted) ids.push_back(p.id);
        return ids;
    }

    // An ally or a monster stand-in: a kinematic capsule with the tag, away from everything until moved.
    static GameObject* Walker(const std::string& tag, Vector3 at = {15, 0, 15}) { return MakeWalker(tag, at); }
    // Moves the walkers onto the spot together and lets one physics step (and a frame) pass.
    static void WalkInto(std::initializer_list<GameObject*> walkers, Vector3 spot) {
        for (GameObject* w : walkers) w->transform()->SetPosition(spot);
        Frames(2);
    }
    void PlayerTo(Vector3 spot) {
        player->transform()->SetPosition(spot);
        if (Rigidbody* body = player->GetComponent<Rigidbody>()) body->SetVelocity({});
        Frames(2);
    }

    // A mystery box from its pool, holding item, at the spot.
    OpenAbleBoxController* Box(eItemInBox item, Vector3 at) {
        GameObject* go = ObjectPool::Spawn(boxTemplate, at);
        auto* box = go->GetComponent<OpenAbleBoxController>();
        box->Init(OpenBoxDatum{at, item});
        return box;
    }

    std::vector<InteractWeaponDrop*> WeaponPickups() const {
        return ObjectPool::GetSpawned(drops->weaponDropPrefab.get());
    }
    std::vector<InteractBuffItem*> BuffPickups(EventID kind) const {
        return ObjectPool::GetSpawned(kind == EventID::OnBuffSpeedUp ? drops->speedBootsPrefab.get()
                                                                      : drops->invisibleCapePrefab.get());
    }
    int AllPickups() const {
        return static_cast<int>(WeaponPickups().size() + BuffPickups(EventID::OnBuffSpeedUp).size() +
                                BuffPickups(EventID::OnBuffHiden).size());
    }

    static int Played(const std::string& clip) {
        const auto played = AudioRecorder::Played();
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    ItemDropManager* drops = nullptr;
    BuffManager* buffs = nullptr;
    GameObject* boxTemplate = nullptr;
    std::vector<Posted> posted;
};
