// Mystery boxes open into what the box table put in them, once and only in play; chests open once for the
// player in play.
#include <map>

#include "game/data/DataManager.h"
#include "gameplay/level/MapController.h"
#include "gameplay/world/InteractChest.h"
#include "scenes/MapBuilder.h"
#include "scenes/MapHooks.h"
#include "tests/gameplay/ItemsFixture.h"

// Checks what opening a box or chest posts, what it leaves on the ground and what state the object
// ends in. Listen fills posted with the chosen events, and the drops are looked up through the
// pickup helpers. A box releases its content only after a short wait, so the tests let time run
// after DoOpen and also act within the wait: opening again, or returning the box to the pool. The
// chest test uses a built map and walks bodies into the chest instead of calling it.
class BoxesTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        Listen({EventID::OnBoxOpenedWeapon, EventID::OnBoxOpenedBuffItem, EventID::OnBoxOpenedMonster});
    }
    // DoOpen only begins the opening; 0.25 s is long enough for the content to come out and the
    // box to go.
    static void Open(OpenAbleBoxController* box) {
        box->DoOpen();
        Seconds(0.25f);
    }
};

// Boxes filled from the shipped table with a fixed seed, each opened: a weapon box leaves a pickup of its
// weapon where it stood, a buff box its buff pickup, a monster box asks for a monster there; every box goes.
TEST_F(BoxesTest, BoxesOpenIntoWhatTheBoxTableDrew) {
    // The fixed seed makes the 40 draws repeatable; the check for all three kinds at the end
    // relies on that.
    Random::InitState(12);
    const BoxOpenItemAsset* table = DataManager::BoxOpenItemAsset();
    ASSERT_NE(table, nullptr);
    std::map<EventID, int> kinds;
    for (int i = 0; i < 40; ++i) {
        const eItemInBox item = table->GetRandomItem(eItemInBox::None);
        const Vector3 at{-8.0f + 0.4f * static_cast<float>(i), 0, 8};
        OpenAbleBoxController* box = Box(item, at);
        Handle<GameObject> boxObject(box->gameObject());
        // Drop the traces of the previous box, so the sizes below count this one alone and
        // posted[0] is its event.
        posted.clear();
        drops->ClearAll();
        Open(box);
        ASSERT_EQ(posted.size(), 1u) << EnumName(item);
        ++kinds[posted[0].id];
        const auto* datum = std::any_cast<OpenBoxDatum>(&posted[0].payload);
        ASSERT_NE(datum, nullptr);
        EXPECT_EQ(datum->item, item);
        const WeaponType weapon = BoxOpenItemAsset::ConvertToWeaponType(item);
        if (weapon != WeaponType::None) {
            EXPECT_EQ(posted[0].id, EventID::OnBoxOpenedWeapon);
            ASSERT_EQ(WeaponPickups().size(), 1u) << EnumName(item);
            EXPECT_EQ(WeaponPickups()[0]->currType, weapon);
            EXPECT_LT(Vector3::Distance(WeaponPickups()[0]->transform()->position(), at), 0.01f);
        } else if (item == eItemInBox::Boots || item == eItemInBox::InviCape) {
            EXPECT_EQ(posted[0].id, EventID::OnBoxOpenedBuffItem);
            const EventID buff = item == eItemInBox::Boots ? EventID::OnBuffSpeedUp : EventID::OnBuffHiden;
            ASSERT_EQ(BuffPickups(buff).size(), 1u) << EnumName(item);
            EXPECT_EQ(BuffPickups(buff)[0]->buffType, buff);
        } else {
            EXPECT_EQ(item, eItemInBox::Monster);
            EXPECT_EQ(posted[0].id, EventID::OnBoxOpenedMonster);
            EXPECT_EQ(AllPickups(), 0);
        }
        EXPECT_FALSE(boxObject && boxObject->activeSelf()) << "the box goes back to its pool";
    }
    EXPECT_EQ(kinds.size(), 3u) << "weapons, buff items and monsters all come out of the table";
}

TEST_F(BoxesTest, ABoxOpensOnlyInPlayOnceAndNotAfterItWasTakenAway) {
    OpenAbleBoxController* box = Box(eItemInBox::Ak, {2, 0, 2});
    GameStateManager::Pause();
    Open(box);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(box->isPickup) << "still openable";
    GameStateManager::Play();
    // Called directly instead of through Open, so the animator flags are read at once and the
    // second call falls inside the wait.
    box->DoOpen();
    Animator* anim = box->anim.get();
    EXPECT_TRUE(anim->GetBool(box->doneParam));
    EXPECT_FALSE(anim->GetBool(box->processingParam));
    Seconds(0.1f);
    box->DoOpen();  // a second opening within the wait
    Seconds(0.3f);
    EXPECT_EQ(CountPosted(EventID::OnBoxOpenedWeapon), 1);
    EXPECT_TRUE(log.Contains("Open box " + box->gameObject()->name + " - receipted item: Ak"));

    // Back from the pool it is closed again; returned before its wait ends, it releases nothing.
    // The pool hands out its oldest idle copy: the two never used, then this one.
    Box(eItemInBox::None, {8, 0, 8});
    Box(eItemInBox::None, {9, 0, 8});
    OpenAbleBoxController* again = Box(eItemInBox::Boots, {4, 0, 2});
    ASSERT_EQ(again, box);
    EXPECT_FALSE(again->isPickup);
    EXPECT_TRUE(anim->GetBool(again->processingParam));
    again->DoOpen();
    Seconds(0.1f);
    // The opening is still pending when the box goes back. Since the same copy is out again at
    // once, a wait that survived would act on the new box: release a drop or recycle it.
    ObjectPool::Recycle(again->gameObject());
    posted.clear();
    ASSERT_EQ(Box(eItemInBox::Gatling, {6, 0, 2}), again) << "the same copy, out again before the old wait would end";
    Seconds(0.5f);
    EXPECT_TRUE(posted.empty()) << "the old opening released nothing";
    EXPECT_TRUE(again->gameObject()->activeSelf()) << "and did not take the new box away";
    EXPECT_TRUE(BuffPickups(EventID::OnBuffSpeedUp).empty());
}

TEST_F(BoxesTest, AnEmptyOrUnfilledBoxVanishesWithoutADrop) {
    OpenAbleBoxController* empty = Box(eItemInBox::None, {0, 0, 4});
    OpenAbleBoxController* unfilled = Box(eItemInBox::None, {2, 0, 4});
    unfilled->Init({});
    OpenAbleBoxController* odd = Box(eItemInBox::None, {4, 0, 4});
    odd->Init(std::string("Ak"));
    // An item of None, an empty content and a string that only spells a weapon's name: each must
    // still send the box back to the pool.
    for (OpenAbleBoxController* b : {empty, unfilled, odd}) b->DoOpen();
    Seconds(0.3f);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(AllPickups(), 0);
    EXPECT_EQ(ObjectPool::CountSpawned(boxTemplate), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "content of an unknown kind"));
}

TEST_F(BoxesTest, AWeaponBoxWithoutACatalogueRecordDropsNothing) {
    auto& list = DataManager::WeapAsset()->list;
    // list is a reference, so this removes the record from the catalogue itself. The box still
    // announces its weapon; only the pickup, which needs the record, fails to appear.
    std::erase_if(list, [](const WeaponData& w) { return w.weaponType == WeaponType::Sniper; });
    Open(Box(eItemInBox::Sniper, {0, 0, 4}));
    EXPECT_EQ(CountPosted(EventID::OnBoxOpenedWeapon), 1);
    EXPECT_TRUE(WeaponPickups().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no weapon record"));
}

// The chests of a built map: only the player, only in play, only the first touch.
TEST_F(BoxesTest, AChestOpensOnceForThePlayerInPlay) {
    scenes::WireMapHooks();
    std::optional<MapData> data = maps::LoadMapData("3_Level_1");
    ASSERT_TRUE(data && !data->chests.empty());
    MapController* map = MapBuilder::Build(*data);
    auto* chest = map->GetComponentInChildren<InteractChest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->damage, data->chests[0].value);
    const Vector3 at = chest->transform()->position();
    Listen({EventID::OnItemPickup});
    GameObject* ally = Walker("Human");
    // Two touches that must not open the chest: an ally during play, then the player during a
    // pause. The check below covers both.
    WalkInto({ally}, at);
    GameStateManager::Pause();
    PlayerTo(at);
    EXPECT_EQ(CountPosted(EventID::OnItemPickup), 0);
    EXPECT_FALSE(chest->isPickup);
    // The player steps away before play resumes, so that the next arrival is a fresh touch. The
    // second round trip then finds the chest already open and must not post again.
    PlayerTo({-15, 0, -15});
    GameStateManager::Play();
    PlayerTo(at);
    PlayerTo({-15, 0, -15});
    PlayerTo(at);
    ASSERT_EQ(CountPosted(EventID::OnItemPickup), 1);
    auto* told = std::any_cast<InteractChest*>(&posted.back().payload);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(*told, chest);
    EXPECT_TRUE(chest->isPickup);
    EXPECT_TRUE(chest->anim->GetBool(chest->doneParam));
    EXPECT_TRUE(chest->gameObject()->activeSelf()) << "it stays, open";
}
