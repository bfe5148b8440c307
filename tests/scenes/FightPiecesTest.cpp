// The fight's pieces as the game scene builds them: the near-monster alert from the player's template, the
// gift on the road with its gold burst, the kill-streak announcer, the camera's framings, the notices'
// sounds and the difficulty curve.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/physics/Collider.h"
#include "engine/storage/Resources.h"
#include "framework/EventDispatcher.h"
#include "framework/ObjectPool.h"
#include "gameplay/fighters/AlertRange.h"
#include "gameplay/fighters/MonsterController.h"
#include "gameplay/fighters/PlayerController.h"
#include "gameplay/hud/KillStreakView.h"
#include "gameplay/hud/PopupSkillSelect.h"
#include "gameplay/hud/UIInGame.h"
#include "gameplay/hud/UIIngameOverlay.h"
#include "gameplay/level/GameLevelManager.h"
#include "gameplay/level/IngameManager.h"
#include "gameplay/level/MonstersManager.h"
#include "gameplay/world/BoardManager.h"
#include "gameplay/world/CameraFraming.h"
#include "gameplay/world/InteractGold.h"
#include "gameplay/world/ItemOnRoad.h"
#include "scenes/prefabs/CameraRigPrefab.h"
#include "scenes/prefabs/PlayerPrefab.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/UIToast.h"

namespace {
// Shared set-up for the tests of the fight's pieces, run in the whole game scene and advanced
// frame by frame. Each test first steps to the main menu or into the fight, since the singletons
// the helpers reach through belong to the running scene.
class FightPiecesTest : public GameSceneFixture {
protected:
    // Waits up to 60 * 20 frames, 20 s at 60 frames a second, then lets 30 more pass so the fight
    // is under way. A failed ASSERT leaves only this function, not the test that called it.
    void BootIntoFight() {
        ASSERT_TRUE(StepUntilState(GameState::Main));
        // The change must have been recorded twice; the first entry into play alone doesn't end
        // the wait.
        ASSERT_TRUE(Engine::StepUntil([this] { return CountChange("Ready --> Play") == 2; }, 60 * 20));
        Frames(30);
    }
    static PlayerController* Player() { return PlayerController::instance.get(); }
    // The first living, active monster in the manager's list, or null when there is none, so the
    // caller has to check. List entries may themselves be null.
    static MonsterController* ActiveMonster() {
        for (const auto& m : IngameManager::instance->monsterManager->list)
            if (m && m->isActive && !m->isDead) return m.get();
        return nullptr;
    }
    // Sets the position outright instead of walking there, then steps three frames so that
    // triggers and their listeners can respond before the caller checks anything.
    static void PutPlayer(const Vector3& at) {
        Player()->transform()->SetPosition(at);
        Frames(3);
    }
    // An empty handle counts as not active, and so does an object whose parent is hidden.
    static bool Active(const Handle<GameObject>& go) { return go && go->activeInHierarchy(); }
};
}  // namespace

TEST_F(FightPiecesTest, TheAlertLightsWhileAMonsterIsNearThePlayer) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    // The player's own template carries the alert trigger, off the line of fire.
    GameObject* player = Resources::LoadTemplate(prefabs::kPlayer);
    ASSERT_NE(player, nullptr);
    // The search includes inactive children, because a template's objects need not be active.
    auto* alert = player->GetComponentInChildren<AlertRange>(true);
    ASSERT_NE(alert, nullptr) << "the player's template has no alert range";
    EXPECT_EQ(alert->targetTag, "Monster");
    EXPECT_EQ(alert->gameObject()->layer, 2);
    auto* trigger = alert->GetComponent<SphereCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());

    BootIntoFight();
    // Both searches include inactive objects, so a screen that is hidden at this moment is still
    // found.
    UIIngameOverlay* overlay = Object::FindObjectOfType<UIIngameOverlay>(true);
    UIInGame* screen = Object::FindObjectOfType<UIInGame>(true);
    ASSERT_TRUE(overlay && screen);
    MonsterController* monster = ActiveMonster();
    ASSERT_NE(monster, nullptr);
    // The baseline: without it, an overlay that was lit all along would pass the check below.
    EXPECT_FALSE(Active(overlay->alertScreen));

    PutPlayer(monster->transform()->position() + Vector3(3, 0, 0));
    EXPECT_TRUE(Active(overlay->alertScreen)) << "the alert overlay";
    EXPECT_TRUE(Active(screen->minimapAlert)) << "the minimap's sign";

    // Far from every monster again, both go out.
    Vector3 far = Player()->transform()->position() + Vector3(0, 200, 0);
    // Going 200 units straight up clears every monster on the ground, wherever it stands on the
    // map; a sideways move could end beside another one.
    PutPlayer(far);
    EXPECT_FALSE(Active(overlay->alertScreen));
    EXPECT_FALSE(Active(screen->minimapAlert));
}

// Follows one gift through its whole course: touching it hides it and pauses the fight with an
// offer, and closing that offer unclaimed resumes the fight and posts the gold.
TEST_F(FightPiecesTest, AGiftTakenAndLeftUnclaimedRainsFiveCoinsOfTenOntoTheFloor) {
    BootIntoFight();
    ItemOnRoad* gift = Object::FindObjectOfType<ItemOnRoad>();
    ASSERT_NE(gift, nullptr) << "the level has no gift on the road";
    ASSERT_TRUE(gift->col && gift->col->enabled()) << "a placed gift can be taken";
    EXPECT_FLOAT_EQ(gift->transform()->localScale().x, 1.0f);

    std::vector<int> amounts;
    GameObject* listener = GameObject::Create("Listener");
    // The callback is owned by the listener object, and the third field of the message is the
    // coin's amount.
    EventDispatcherExtension::RegisterListener(
        listener->transform(), EventID::OnGoldSpawn, EventDispatcher::Callback::Owned(listener, [&](const std::any& a) {
            amounts.push_back(std::get<2>(std::any_cast<GoldSpawnMessage>(a)));
        }));

    // Taken before the pickup, so that gold already on the board doesn't count towards the five.
    const int before = BoardManager::GoldCount();
    PutPlayer(gift->transform()->position());
    EXPECT_FALSE(gift->gameObject()->activeInHierarchy()) << "taken";
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the offer pauses the fight";
    ASSERT_TRUE(PopupSkillSelect::instance);
    // Frames still advance while the time scale is 0, which lets the popup finish opening; its
    // close button is clicked only once it reports open.
    Frames(30);
    ASSERT_TRUE(PopupSkillSelect::IsOpen());
    ASSERT_TRUE(UI::Click(PopupSkillSelect::instance->closeButton.get()));
    ASSERT_TRUE(Engine::StepUntil([] { return Time::timeScale() == 1.0f; }, 120)) << "the fight goes on";
    Frames(10);
    // The vector holds five elements of value 10, so the count and the amount of each coin are
    // both checked: 50 gold in all.
    EXPECT_EQ(amounts, std::vector<int>(5, 10));
    EXPECT_EQ(BoardManager::GoldCount() - before, 5);

    // The player steps aside; the coins come down beside where it stood and lie there.
    const Vector3 stood = Player()->transform()->position();
    PutPlayer(stood + Vector3(0, 200, 0));
    Engine::StepSeconds(4);
    int onFloor = 0;
    for (InteractGold* coin : Object::FindObjectsOfType<InteractGold>()) {
        const Vector3 p = coin->transform()->position();
        // A coin counts when it lies below height 0.5 and within 6 units on the ground plane of
        // where the player stood. An offset of (3, 4) is 5 away and counts; (5, 5) is about 7.07
        // away and doesn't.
        if (p.y < 0.5f && std::hypot(p.x - stood.x, p.z - stood.z) < 6) ++onFloor;
    }
    EXPECT_EQ(onFloor, 5);
}

TEST_F(FightPiecesTest, AKillStreakPlaysItsAnnouncementOnceAndTheBannerGoes) {
    BootIntoFight();
    SkeletonAnimation* fx = IngameManager::instance->killFX.get();
    ASSERT_NE(fx, nullptr) << "the level manager has no announcer";
    KillStreakView* view = fx->GetComponent<KillStreakView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->banner->activeSelf());

    const struct {
        int kills;
        const char* animation;
        const char* caption;
    } cases[] = {{2, "doublekill", "DOUBLE KILL"}, {4, "quadkill", "QUAD KILL"}, {9, "triplerampage", "TRIPLE RAMPAGE"}};
    // Each streak starts with the banner hidden, because the previous pass waited until it had
    // gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        EventDispatcherExtension::PostEvent(nullptr, EventID::OnKillStreak, c.kills);
        Frames(2);
        EXPECT_EQ(fx->currentAnimation(), c.animation);
        EXPECT_FALSE(fx->loop);
        EXPECT_TRUE(view->banner->activeInHierarchy());
        EXPECT_EQ(view->caption->text(), c.caption);
        // Two seconds outlast the animation, which doesn't loop, so its end has hidden the banner
        // by then.
        Engine::StepSeconds(2);
        EXPECT_FALSE(view->banner->activeSelf()) << "played once, then gone";
    }
}

TEST_F(FightPiecesTest, EachFramingTriggerMovesTheCameraToItsFraming) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    CameraFraming* framing = Object::FindObjectOfType<CameraFraming>();
    ASSERT_NE(framing, nullptr);
    PositionConstraint* follow = framing->positionConstraint.get();
    ASSERT_NE(follow, nullptr);
    // The first start goes on to the fight at once; the menus' framing is under way by then.
    Frames(1);
    EXPECT_EQ(framing->current(), "Main");
    EXPECT_TRUE(framing->blending());
    // Taken while the blend is already running. Ten frames later the offset need only be nearer
    // the menus' framing, not at it.
    const Vector3 start = follow->translationOffset;
    Frames(10);
    EXPECT_LT(Vector3::Distance(follow->translationOffset, prefabs::kCameraMainOffset),
              Vector3::Distance(start, prefabs::kCameraMainOffset));

    // Gives the blend 1.5 s, then checks that the framing and its animator name the same state and
    // that the camera's offset is within 0.001 of the expected one.
    auto settled = [&](const char* state, Vector3 offset) {
        Engine::StepSeconds(1.5f);
        EXPECT_EQ(framing->current(), state);
        EXPECT_EQ(framing->animator->currentState(), state);
        EXPECT_LT(Vector3::Distance(follow->translationOffset, offset), 1e-3f) << state;
        EXPECT_FALSE(framing->blending());
    };
    ASSERT_TRUE(Engine::StepUntil([this] { return CountChange("Ready --> Play") == 2; }, 60 * 20));
    settled("InGame", prefabs::kCameraOffset);
    // Paused and resumed, the fight keeps its framing.
    GameStateManager::Pause();
    Frames(2);
    // Pausing must not start a blend towards another framing.
    EXPECT_FALSE(framing->blending());
    GameStateManager::Play({});
    settled("InGame", prefabs::kCameraOffset);
    GameStateManager::WaitGameOver({});
    settled("EndGame", prefabs::kCameraEndOffset);
}

TEST_F(FightPiecesTest, NoticesPlayTheirSoundsAndTheLoadingNoticeStaysSilent) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    // Plain function pointers, so one loop can drive all three notices; the lambda captures
    // nothing and therefore converts to one.
    const struct {
        void (*show)(const std::string&);
        const char* sound;
    } cases[] = {{&UIToast::ShowNotice, "sfx_notice"}, {&UIToast::ShowError, "sfx_error"},
                 {[](const std::string& m) { UIToast::ShowUnlock(m); }, "sfx_unlock"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        // Plays are compared as a difference, since the recorder may already hold the same sound
        // from earlier in the scene.
        const int before = Played(c.sound);
        c.show("hello");
        Frames(2);
        EXPECT_EQ(Played(c.sound) - before, 1);
        Engine::StepSeconds(4);
    }
    // Counts every recorded sound rather than one name, so the loading notice fails the test
    // whichever sound it plays.
    const size_t sounds = AudioRecorder::Played().size();
    UIToast::ShowLoading("wait", 1);
    Frames(2);
    EXPECT_EQ(AudioRecorder::Played().size(), sounds);
}

TEST_F(FightPiecesTest, TheDifficultyCurveSharesOutARangeByProgress) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    // The scene has to be up first, so that the level manager exists before its curve is read.
    ASSERT_NE(GameLevelManager::instance(), nullptr);
    EXPECT_FLOAT_EQ(GameLevelManager::GetDiff(10, 20, 0), 10);
    // The curve isn't a straight line: half the progress gives 13, which is 10 plus 0.3 of the
    // range of 10, where a linear share would give 15.
    EXPECT_FLOAT_EQ(GameLevelManager::GetDiff(10, 20, 0.5f), 13);
    EXPECT_FLOAT_EQ(GameLevelManager::GetDiff(10, 20, 1), 20);
    EXPECT_FLOAT_EQ(GameLevelManager::GetDiff(10, 20, 7), 20) << "clamped";
    EXPECT_FLOAT_EQ(GameLevelManager::GetDiff(10, 20, -1), 10) << "clamped";
}
