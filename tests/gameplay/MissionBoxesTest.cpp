// Mystery-box missions: one box on every item drop point with the required item in the asked number of
// them, the right pickups counted during play only, and the win requested once.
#include <map>
#include <set>

#include "game/data/InteractWeaponItemDatum.h"
#include "gameplay/world/ItemDropManager.h"
#include "gameplay/world/OpenAbleBoxController.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "tests/gameplay/MissionFixture.h"

namespace {
// The tests start the layout coroutine themselves. All but the last then post the pickup events by
// hand; the last goes through opened boxes and a walker instead.
class Boxes : public MissionFixture {
protected:
    // SetUp calls this before it creates the mission manager, so the item templates are registered
    // by the time a layout places boxes.
    void RegisterTemplates() override {
        MissionFixture::RegisterTemplates();
        prefabs::RegisterItems();
    }
    // Raw pointers in the order of canOpenBoxes, taken at the moment of the call; boxes placed or
    // removed later are not reflected.
    std::vector<OpenAbleBoxController*> Placed() const {
        std::vector<OpenAbleBoxController*> out;
        for (const auto& b : mission->canOpenBoxes) out.push_back(b.get());
        return out;
    }
    void PostWeapon(WeaponType type) {
        InteractWeaponItemDatum datum;
        datum.wpType = type;
        EventDispatcherExtension::PostEvent(mission, EventID::OnWeaponChange, datum);
    }
    // The buff's kind travels as the payload: OnBuffSpeedUp and the like are values carried by
    // OnBuffItemCollected here, not events posted themselves.
    void PostBuff(EventID kind) { EventDispatcherExtension::PostEvent(mission, EventID::OnBuffItemCollected, kind); }
};

TEST_F(Boxes, EveryPointGetsOneBoxAndTheRequiredItemLiesInTheAskedNumber) {
    const std::vector<Transform*> points = Points(6);
    // StartCoroutine runs the routine up to its first yield, so one box is there before any frame
    // has passed, and the next frame adds the second.
    mission->StartCoroutine(mission->YieldInitOpenAbleBoxes(points, eItemInBox::Gatling, 2));
    EXPECT_EQ(mission->canOpenBoxes.size(), 1u) << "one box a frame";
    Frames(1);
    EXPECT_EQ(mission->canOpenBoxes.size(), 2u);
    // Four frames would do for the remaining boxes; the extra ones would show a seventh.
    Frames(10);
    ASSERT_EQ(mission->canOpenBoxes.size(), 6u);
    EXPECT_EQ(mission->totalItemNeedCollect, 2);
    EXPECT_EQ(mission->ItemCollectCount(), 0);
    std::map<eItemInBox, int> items;
    // Points(6) lie at x -10, -6, -2, 2, 6 and 10, all at z 6. The set drops repeated pairs, so
    // six entries from six boxes mean that no point was used twice.
    std::set<std::pair<float, float>> spots;
    for (OpenAbleBoxController* box : Placed()) {
        ++items[box->M_datum().item];
        const Vector3 at = box->transform()->position();
        spots.insert({at.x, at.z});
        EXPECT_EQ(box->M_datum().pos, at);
    }
    EXPECT_EQ(spots.size(), 6u) << "one box on every point";
    EXPECT_EQ(items[eItemInBox::Gatling], 2);
    EXPECT_EQ(items[eItemInBox::None], 0);
    EXPECT_GT(items.size(), 1u);
}

TEST_F(Boxes, CountsThatCannotBeReachedAreCutToWhatWasPlaced) {
    struct Case {
        const char* what;
        eItemInBox item;
        int amount;
        int points;
        int required;  // boxes holding the item, and items to collect
    };
    // Eight boxes on five points are cut to five, two of an item that cannot be given to none, and
    // an amount of zero stays zero. Every point still gets its box.
    for (Case c : {Case{"more boxes than points", eItemInBox::Ak, 8, 5, 5},
                   Case{"an item no pickup can give", eItemInBox::Monster, 2, 4, 0},
                   Case{"nothing asked for", eItemInBox::Pistol, 0, 3, 0}}) {
        SCOPED_TRACE(c.what);
        // A case with nothing to collect has been won by the end of its round, so the state goes
        // back to Main before the next layout.
        GameStateManager::Main(true);
        // The fixture's win counter runs on through the cases: the second raises it from 0 to 1
        // and the third from 1 to 2, hence the comparison with the value before.
        const int before = wins;
        Run(mission->YieldInitOpenAbleBoxes(Points(c.points), c.item, c.amount));
        ASSERT_EQ(static_cast<int>(mission->canOpenBoxes.size()), c.points);
        int holding = 0;
        for (OpenAbleBoxController* box : Placed()) holding += box->M_datum().item == c.item;
        EXPECT_EQ(holding, c.required);
        EXPECT_EQ(mission->totalItemNeedCollect, c.required);
        // No pickup is posted in this test, so a win can only come from the layout and the state
        // changes.
        StartPlay();
        EXPECT_EQ(wins, before + (c.required == 0 ? 1 : 0)) << "nothing to collect is a completed mission";
    }
}

TEST_F(Boxes, OnlyTheRightItemCountsAndOnlyDuringPlay) {
    struct Case {
        const char* what;
        eItemInBox required;
        GameState state;
        // Picks the event to post, and with it which of gun and buff is used; the other stays None
        // and is never sent.
        bool weapon;
        WeaponType gun;
        EventID buff;
        bool counted;
    };
    const auto W = [](const char* what, eItemInBox req, GameState st, WeaponType gun, bool counted) {
        return Case{what, req, st, true, gun, EventID::None, counted};
    };
    const auto B = [](const char* what, eItemInBox req, GameState st, EventID buff, bool counted) {
        return Case{what, req, st, false, WeaponType::None, buff, counted};
    };
    // Besides the state, the rows fix how pickups map to box items: a Rifle counts as Ak,
    // OnBuffSpeedUp as Boots and OnBuffHiden as InviCape.
    const Case cases[] = {
        W("the gatling asked for", eItemInBox::Gatling, GameState::Play, WeaponType::Gatling, true),
        W("a gatling chosen before the fight", eItemInBox::Gatling, GameState::Main, WeaponType::Gatling, false),
        W("a rifle in a gatling level", eItemInBox::Gatling, GameState::Play, WeaponType::Rifle, false),
        W("a rifle is the Ak", eItemInBox::Ak, GameState::Play, WeaponType::Rifle, true),
        W("a melee weapon", eItemInBox::Pistol, GameState::Play, WeaponType::Melee, false),
        W("while the player dies", eItemInBox::Gatling, GameState::WaitGameOver, WeaponType::Gatling, false),
        B("boots asked for", eItemInBox::Boots, GameState::Play, EventID::OnBuffSpeedUp, true),
        B("a cape in a boots level", eItemInBox::Boots, GameState::Play, EventID::OnBuffHiden, false),
        B("the cape asked for", eItemInBox::InviCape, GameState::Play, EventID::OnBuffHiden, true),
        B("a shield in a boots level", eItemInBox::Boots, GameState::Play, EventID::OnBuffProtected, false),
        B("boots while paused", eItemInBox::Boots, GameState::Pause, EventID::OnBuffSpeedUp, false),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStateManager::Main(true);
        // Two items are asked for so that a single counted pickup does not complete the mission.
        // The layout also puts the count back to zero, which keeps a row from inheriting the one
        // before.
        Run(mission->YieldInitOpenAbleBoxes(Points(3), c.required, 2), 5);
        // Play is entered in every row, and the rows for other states leave it again, so a refused
        // pickup is refused for the state at that moment and not because play never began.
        StartPlay();
        if (c.state == GameState::Pause) GameStateManager::Pause();
        if (c.state == GameState::Main) GameStateManager::Main(true);
        if (c.state == GameState::WaitGameOver) GameStateManager::WaitGameOver();
        if (c.weapon)
            PostWeapon(c.gun);
        else
            PostBuff(c.buff);
        EXPECT_EQ(mission->ItemCollectCount(), c.counted ? 1 : 0);
        // Whatever a paused round did to the time scale must not reach the next layout.
        Time::setTimeScale(1);
    }
    // A kill level counts nothing, whatever is picked up.
    mission->ClearAll();
    StartPlay();
    PostWeapon(WeaponType::Pistol);
    // ClearAll leaves the count as it was; the zero to start from comes from the last row, which
    // counted nothing.
    EXPECT_EQ(mission->ItemCollectCount(), 0);
}

TEST_F(Boxes, EachCountedItemIsAnnouncedAndTheLastOneWinsOnce) {
    Run(mission->YieldInitOpenAbleBoxes(Points(6), eItemInBox::Gatling, 2));
    StartPlay();
    // Hears only what is posted after this call, so it has to come before the first pickup.
    auto& announced = Heard(EventID::OnItemCollected);
    PostWeapon(WeaponType::Gatling);
    EXPECT_EQ(wins, 0);
    PostWeapon(WeaponType::Gatling);
    EXPECT_EQ(wins, 1);
    // Items count during play only, so without going back to Play the third gatling would be
    // ignored and would say nothing about a second win.
    GameStateManager::Play();
    PostWeapon(WeaponType::Gatling);
    EXPECT_EQ(wins, 1) << "one win per mission";
    // The third item is beyond the two required, yet it is still counted and announced. Each
    // payload is the running total: 1, 2, 3.
    ASSERT_EQ(announced.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::any_cast<int>(announced[static_cast<size_t>(i)]), i + 1);
    // Only the layout starts the count again.
    mission->ClearAll();
    EXPECT_EQ(mission->ItemCollectCount(), 3);
    Run(mission->YieldInitOpenAbleBoxes(Points(2), eItemInBox::Gatling, 1));
    EXPECT_EQ(mission->ItemCollectCount(), 0);
}

TEST_F(Boxes, OpenedBoxesReleaseTheirPickupsAndOnlyTheRightOnesCountOnce) {
    // The other tests open no box and do without this manager.
    prefabs::CreateItemDropManager();
    Run(mission->YieldInitOpenAbleBoxes(Points(4), eItemInBox::Shotgun, 1));
    StartPlay();
    OpenAbleBoxController* right = nullptr;
    OpenAbleBoxController* wrong = nullptr;
    for (OpenAbleBoxController* box : Placed()) {
        if (box->M_datum().item == eItemInBox::Shotgun) right = box;
        // Only guns qualify, so the wrong pickup is of the same sort as the right one. With
        // several candidates the last box in the list is taken.
        if (box->M_datum().item == eItemInBox::Pistol || box->M_datum().item == eItemInBox::Sniper ||
            box->M_datum().item == eItemInBox::Ak || box->M_datum().item == eItemInBox::Gatling)
            wrong = box;
    }
    ASSERT_NE(right, nullptr);
    GameObject* player = Walker("Player");
    auto pickUp = [&](OpenAbleBoxController* box) {
        // Copied before the opening, because the box has gone back to the pool by the time the
        // walker steps on its place.
        const Vector3 at = box->transform()->position();
        box->DoOpen();
        box->DoOpen();  // a second request on the same box
        Frames(20);     // the release, a moment later
        EXPECT_FALSE(ObjectPool::IsSpawned(box->gameObject()));
        StepOnto(player, at);
        StepOnto(player, at + Vector3{0, 0, 0.1f});  // still on it
        // Back to the walker's starting place, 21 units in z from the row of points, so that the
        // next box is entered afresh.
        StepOnto(player, {0, 0, -15});
    };
    ASSERT_NE(wrong, nullptr) << "the seeded draw puts another gun in a box";
    // The wrong gun has to come first: the right one wins the mission, and outside play a zero
    // would prove nothing.
    pickUp(wrong);
    EXPECT_EQ(mission->ItemCollectCount(), 0) << "another gun from a box counts nothing";
    pickUp(right);
    // A pickup doubled by the second DoOpen, or counted again by the second step, would make this
    // 2.
    EXPECT_EQ(mission->ItemCollectCount(), 1);
    EXPECT_EQ(wins, 1);
}
}  // namespace
