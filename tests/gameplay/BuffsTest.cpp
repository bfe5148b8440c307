// Timed buffs on game time, and the buff buttons that mirror them.
#include "engine/ui/Canvas.h"
#include "gameplay/hud/UIButtonBuff.h"
#include "tests/gameplay/ItemsFixture.h"

// Starts buffs by posting events and checks the messages that come back, the player's state and
// the buttons. A start is answered by OnBuffActive, then OnBuffUpdate messages carry the progress
// from 0 towards 1, and OnBuffDeActive closes the run. SetUp collects these three in posted, from
// which Messages picks one event and kind; since the collection keeps growing, tests clear it
// before they measure a new phase. Time is stepped in frames, 60 to the second, while the time
// scale decides how much game time passes.
class BuffsTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        Listen({EventID::OnBuffActive, EventID::OnBuffUpdate, EventID::OnBuffDeActive});
    }
    // The kind is sent twice: as the event that is heard and as the payload that names the entry
    // to start.
    static void Start(EventID kind) { EventDispatcherExtension::PostEvent(nullptr, kind, kind); }
    // The messages of one kind under one event.
    std::vector<MessageBuff> Messages(EventID event, EventID kind) const {
        std::vector<MessageBuff> out;
        // The pointer form of any_cast gives null for a payload of another type, so such posts are
        // skipped rather than throwing.
        for (const Posted& p : posted)
            if (p.id == event)
                if (auto* m = std::any_cast<MessageBuff>(&p.payload); m && m->eventID == kind) out.push_back(*m);
        return out;
    }
    // Game seconds from now until the kind's end is announced (frames at most).
    float SecondsUntilEnd(EventID kind, int frames = 1500) {
        // Looks through all of posted, so an end recorded earlier makes it return after one frame.
        // With the default of 1500 frames it gives up after 25 s, and the -1 then fails the
        // caller's range check.
        const float from = Time::time();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!Messages(EventID::OnBuffDeActive, kind).empty()) return Time::time() - from;
        }
        return -1;
    }
};

TEST_F(BuffsTest, ABuffReportsRisingProgressEveryFrameAndEndsWhenItsTimeIsUp) {
    Start(EventID::OnBuffProtected);
    EXPECT_EQ(Messages(EventID::OnBuffActive, EventID::OnBuffProtected).size(), 1u);
    EXPECT_TRUE(player->IsProtected());
    const float took = SecondsUntilEnd(EventID::OnBuffProtected);
    EXPECT_GE(took, prefabs::kBuffSeconds);
    EXPECT_LE(took, prefabs::kBuffSeconds + 2.5f / 60.0f);
    const auto updates = Messages(EventID::OnBuffUpdate, EventID::OnBuffProtected);
    EXPECT_NEAR(static_cast<float>(updates.size()), prefabs::kBuffSeconds * 60.0f, 2.0f) << "one per frame";
    EXPECT_FLOAT_EQ(updates.front().process, 0);
    for (size_t i = 1; i < updates.size(); ++i) ASSERT_GT(updates[i].process, updates[i - 1].process);
    // 1 is not reported as progress; the end has its own event.
    EXPECT_LT(updates.back().process, 1.0f);
    EXPECT_FLOAT_EQ(updates.back().totalTime, prefabs::kBuffSeconds);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBuffProtected));
    EXPECT_FALSE(player->IsProtected());
}

// The pause freezes the game (time scale 0): the buff keeps reporting the same progress, and once the game
// runs again it ends after its ten seconds of game time, not of real time.
TEST_F(BuffsTest, ABuffEndsOnGameTimeAcrossAPause) {
    Start(EventID::OnBuffSpeedUp);
    EXPECT_EQ(player->speedBuffScale, 2);
    Seconds(4);
    GameStateManager::Pause();
    Time::setTimeScale(0);
    // From here on posted holds only paused frames: 20 s at 60 frames give about 1200 updates, all
    // at the 4 of 10 s already run, which is 0.4.
    posted.clear();
    Seconds(20);
    const auto held = Messages(EventID::OnBuffUpdate, EventID::OnBuffSpeedUp);
    ASSERT_GT(held.size(), 1000u);
    EXPECT_FLOAT_EQ(held.front().process, held.back().process);
    EXPECT_NEAR(held.back().process, 0.4f, 0.01f);
    EXPECT_TRUE(Messages(EventID::OnBuffDeActive, EventID::OnBuffSpeedUp).empty());
    GameStateManager::Play();
    Time::setTimeScale(1);
    const float rest = SecondsUntilEnd(EventID::OnBuffSpeedUp);
    EXPECT_NEAR(rest, prefabs::kBuffSeconds - 4, 3.0f / 60.0f);
    EXPECT_EQ(player->speedBuffScale, 1);
}

TEST_F(BuffsTest, AGainRestartsTheBuffAndKindsRunSideBySide) {
    Start(EventID::OnBuffSpeedUp);
    Seconds(6);
    Start(EventID::OnBuffSpeedUp);  // a second pickup
    Start(EventID::OnBuffHiden);
    EXPECT_EQ(Messages(EventID::OnBuffActive, EventID::OnBuffSpeedUp).size(), 2u);
    // Now 15.5 s after the first start and 9.5 s after the second; without the restart the speed
    // buff would have ended at 10 s.
    Seconds(9.5f);
    EXPECT_TRUE(buffs->IsActive(EventID::OnBuffSpeedUp)) << "ten seconds from the second start, not fourteen in all";
    EXPECT_TRUE(buffs->IsActive(EventID::OnBuffHiden));
    Seconds(1);
    EXPECT_FALSE(buffs->IsActive(EventID::OnBuffSpeedUp));
    EXPECT_FALSE(buffs->IsActive(EventID::OnBuffHiden));
    // The run that was cut short by the restart does not announce an end of its own.
    EXPECT_EQ(Messages(EventID::OnBuffDeActive, EventID::OnBuffSpeedUp).size(), 1u);
}

// Main and ReviceContinue end every entry, once each, also while the manager is disabled, and however often
// it was disabled and enabled before.
TEST_F(BuffsTest, MainEndsEveryEntryOnce) {
    Start(EventID::OnBuffHiden);
    // If every enabling added its handlers again, the ends below would be announced more than
    // once.
    for (int i = 0; i < 3; ++i) {
        buffs->gameObject()->SetActive(false);
        buffs->gameObject()->SetActive(true);
    }
    buffs->gameObject()->SetActive(false);
    for (GameState state : {GameState::Main, GameState::ReviceContinue}) {
        posted.clear();
        if (state == GameState::Main)
            GameStateManager::Main(true);
        else
            GameStateManager::Revice(false);
        ASSERT_EQ(GameStateManager::CurrentState(), state);
        // Goes through the whole table: entries that were not running get their end message too,
        // as the cape does in the second round.
        for (const BuffData& b : buffs->buffes)
            EXPECT_EQ(Messages(EventID::OnBuffDeActive, b.eventOn).size(), 1u) << EnumName(b.eventOn);
        EXPECT_FALSE(buffs->IsActive(EventID::OnBuffHiden));
    }
    buffs->gameObject()->SetActive(true);
    posted.clear();
    Start(EventID::OnBuffHiden);
    EXPECT_EQ(Messages(EventID::OnBuffActive, EventID::OnBuffHiden).size(), 1u) << "one start handler after re-enabling";
}

TEST_F(BuffsTest, ABadTableIsReportedAndTheRestStillWorks) {
    GameObject* go = GameObject::Create("OtherBuffs");
    // Kept inactive until the table is set, so that the manager finds it complete when it is
    // activated.
    go->SetActive(false);
    auto* other = go->AddComponent<BuffManager>();
    other->buffes = {BuffData{false, 3, EventID::OnBuffTeleport, 0}, BuffData{false, 5, EventID::OnBuffTeleport, 0},
                     BuffData{false, 4, EventID::OnBuffWeapon, 0}, BuffData{false, 4, EventID::None, 0}};
    go->SetActive(true);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'OnBuffTeleport' is listed twice"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no entry for buff 'OnBuffSpeedUp'"));
    Start(EventID::OnBuffWeapon);
    EXPECT_TRUE(other->IsActive(EventID::OnBuffWeapon)) << "entries after a duplicate still start";
    Start(EventID::OnBuffTeleport);
    EXPECT_EQ(Messages(EventID::OnBuffActive, EventID::OnBuffTeleport).size(), 1u);
    EXPECT_NEAR(SecondsUntilEnd(EventID::OnBuffTeleport), 3, 0.05f) << "the first entry of a kind holds";
    // A start that names a kind without an entry fails that post.
    try {
        // Teleport has an entry, so this post goes through although it arrives under OnBuffWeapon;
        // the payload, not the event, decides. The next one throws, and the message names PowerUp.
        EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffWeapon, EventID::OnBuffTeleport);
        EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffWeapon, EventID::OnBuffPowerUp);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot found buff 'OnBuffPowerUp'");
    }
}

// Adds three buttons on a canvas to the running buff manager, so the buttons are driven by real
// buff messages. The tests address them by index, in the order they are created here.
class BuffButtonsTest : public BuffsTest {
protected:
    void SetUp() override {
        BuffsTest::SetUp();
        GameObject* canvas = GameObject::CreateUI("HudCanvas");
        canvas->AddComponent<Canvas>();
        for (EventID kind : {EventID::OnBuffSpeedUp, EventID::OnBuffHiden, EventID::OnBuffAddBullet})
            buttons.push_back(prefabs::CreateBuffButton(canvas->transform(), kind, "Icons/Buff")->GetComponent<UIButtonBuff>());
    }
    struct Face {
        bool usable;
        bool bar;
        float fill;
        bool mark;
    };
    static Face FaceOf(UIButtonBuff* b) {
        return {b->btn->interactable, b->processObject->activeSelf(), b->processImage->fillAmount(),
                b->sugguestObj && b->sugguestObj->activeSelf()};
    }
    // The fill may be off by 0.01, which is 0.1 s of a ten-second buff.
    static void ExpectFace(UIButtonBuff* b, Face f, const char* when) {
        Face now = FaceOf(b);
        EXPECT_EQ(now.usable, f.usable) << when;
        EXPECT_EQ(now.bar, f.bar) << when;
        EXPECT_NEAR(now.fill, f.fill, 0.01f) << when;
        EXPECT_EQ(now.mark, f.mark) << when;
    }
    std::vector<UIButtonBuff*> buttons;  // speed, cape, bullets
};

TEST_F(BuffButtonsTest, AButtonLocksWithADrainingBarWhileItsBuffRuns) {
    UIButtonBuff* speed = buttons[0];
    UIButtonBuff* cape = buttons[1];
    const Face idle{true, false, 0, false};
    Start(EventID::OnBuffSpeedUp);
    Seconds(4);
    // The bar shows what is left: 1 - 4/10 = 0.6.
    ExpectFace(speed, {false, true, 0.6f, false}, "4 s into 10 s");
    ExpectFace(cape, idle, "another kind");
    Time::setTimeScale(0);
    Seconds(3);
    ExpectFace(speed, {false, true, 0.6f, false}, "paused");
    Time::setTimeScale(1);
    // Brings the game time to 10.1 s, just past the end; the 3 s at scale 0 do not count.
    Seconds(6.1f);
    ExpectFace(speed, idle, "ended");
    Start(EventID::OnBuffHiden);
    Seconds(1);
    GameStateManager::Main(true);
    ExpectFace(cape, idle, "back to Main");
}

TEST_F(BuffButtonsTest, ASuggestionLightsOnlyItsButtonUntilTheBuffStarts) {
    UIButtonBuff* bullets = buttons[2];
    // The player suggests the bullet buff by its number; nothing else posts the suggestion yet.
    EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffSugguest, static_cast<int>(EventID::OnBuffAddBullet));
    EXPECT_TRUE(FaceOf(bullets).mark);
    EXPECT_FALSE(FaceOf(buttons[0]).mark);
    EXPECT_FALSE(FaceOf(buttons[1]).mark);
    EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffSugguest, EventID::OnBuffAddBullet);
    EXPECT_TRUE(FaceOf(bullets).mark);
    Start(EventID::OnBuffAddBullet);
    EXPECT_FALSE(FaceOf(bullets).mark) << "the buff started";
    EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffSugguest, EventID::OnBuffAddBullet);
    GameStateManager::Main(true);
    EXPECT_FALSE(FaceOf(bullets).mark) << "Main puts it out";

    // Without a mark a suggestion changes nothing.
    bullets->sugguestObj.reset();
    EventDispatcherExtension::PostEvent(nullptr, EventID::OnBuffSugguest, EventID::OnBuffAddBullet);
    // Usable again only because Main ended the bullet buff started above; its ten seconds are not
    // over.
    ExpectFace(bullets, {true, false, 0, false}, "no mark");
    // A button destroyed mid-game is no longer called.
    Object::Destroy(bullets->gameObject());
    Frames(1);
    // No check follows: the test passes if neither post reaches the destroyed button.
    Start(EventID::OnBuffAddBullet);
    GameStateManager::Main(true);
}
