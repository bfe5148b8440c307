/*
 * Checks the mission panel by feeding it level records, posted events and state changes, then
 * reading back its texts, bar fills and active flags. OnLevelCreated fills the panel in whether or
 * not it is shown, while events reach it only between Show and Hide. Show(true) goes without the
 * intro; Show(false) fades the banner in and out and then requests Ready, unless the panel is
 * hidden first. Frame counts matter in the intro tests, because each check aims at one phase of
 * the fade.
 */
#include <gtest/gtest.h>

#include "game/data/CharacterMessages.h"
#include "gameplay/hud/UIInfo.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "tests/gameplay/HudFixture.h"

namespace {
// A test begins with the panel active but not shown: it takes level records, yet listens to no
// events.
class MissionPanelTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        info = prefabs::CreateMissionPanel(canvas);
        info->gameObject()->SetActive(true);
        Frames(1);
    }
    // The level's record as the level set-up posts it, the panel shown as after a revive (no intro).
    void Level(LevelConfig config) {
        info->OnLevelCreated(config);
        info->Show(true);
        Settle();
    }
    // Item amount, required item and letter word keep their defaults, so a test that needs them
    // sets them on the result.
    static LevelConfig Config(GameMode mode) {
        LevelConfig c;
        c.gameMode = mode;
        c.limitHumanExist = 5;
        c.totalMonsterCount = 10;
        return c;
    }
    // The team alone decides the counter: a Team1 death lowers the humans left, a Team2 death
    // raises the monsters killed.
    static void Died(eTeam team) {
        CharacterDiedMsg m;
        m.team = team;
        Post(EventID::OnCharacterDied, m);
    }
    // Inside this class Text names the method, so the component type needs the leading colons. An
    // empty handle gives a text that fails the comparison instead of being dereferenced.
    std::string Text(const Handle<::Text>& t) const { return t ? t->text() : "<none>"; }

    UIInfo* info = nullptr;
};

// Builds the rich-text form the panel writes: C("FFD200", "0") gives <color=#FFD200>0</color>.
std::string C(const std::string& hex, const std::string& v) { return "<color=#" + hex + ">" + v + "</color>"; }
}  // namespace

TEST_F(MissionPanelTest, EachModeShowsItsOwnCountersAndBanner) {
    struct Case {
        GameMode mode;
        std::string text;
        eItemInBox item;
        int amount;
        bool kill, letters, items;
        std::string banner;
    };
    // Banners are compared to the letter, including the small l in lETTER.
    const Case cases[] = {
        {GameMode::CollectLetter, "GUN", eItemInBox::None, 0, false, true, false, "COLLECT ALL lETTER BOXES"},
        {GameMode::KillEnemy, "", eItemInBox::None, 0, true, false, false, "KILL ALL ENEMY"},
        {GameMode::MysteryBox, "", eItemInBox::Pistol, 3, false, false, true, "OPEN BOXES AND FIND 3 PISTOLS!"},
        {GameMode::MysteryBox, "", eItemInBox::Gatling, 2, false, false, true, "OPEN BOXES AND FIND 2 GATLINGS!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        LevelConfig config = Config(c.mode);
        config.textCollect = c.text;
        config.itemCollectRequire = c.item;
        config.itemAmount = c.amount;
        // One panel serves all rows without being rebuilt, so each record must also switch off
        // what the row before switched on.
        info->OnLevelCreated(config);
        EXPECT_EQ(Text(info->missionTutTxt), c.banner);
        EXPECT_EQ(info->monsterInfoContainer->activeSelf(), c.kill);
        EXPECT_EQ(info->missionKillAllObj->activeSelf(), c.kill);
        EXPECT_EQ(info->missionCollectObj->activeSelf(), c.letters);
        EXPECT_EQ(info->collectItemsContentTxt->gameObject()->activeSelf(), c.items);
        EXPECT_EQ(Text(info->humanCountTxt), "5");
        EXPECT_FALSE(info->healthFillContainer->activeSelf()) << "the bars wait for the fight";
        EXPECT_FALSE(info->bulletFillContainer->activeSelf());
    }
    // The loop's last row, two gatlings, is still on the panel. The odd item below relies on it
    // too, so that row has to stay last.
    EXPECT_EQ(Text(info->itemsAmountTxt), C("FFD200", "0") + "/" + C("FFFFFF", "2"));

    // An item the panel cannot name keeps the last text, and the banner is built from it.
    LevelConfig odd = Config(GameMode::MysteryBox);
    odd.itemCollectRequire = eItemInBox::Monster;
    odd.itemAmount = 4;
    // Only the amount follows the new record: the counter ends in 4 while both texts go on saying
    // 2.
    info->OnLevelCreated(odd);
    EXPECT_EQ(Text(info->collectItemsContentTxt), "Find 2 Gatlings:");
    EXPECT_EQ(Text(info->missionTutTxt), "OPEN BOXES AND FIND 2 GATLINGS!");
    EXPECT_EQ(Text(info->itemsAmountTxt), C("FFD200", "0") + "/" + C("FFFFFF", "4"));
}

TEST_F(MissionPanelTest, DeathsRevivesAndFoundItemsKeepTheCountersCurrent) {
    Level(Config(GameMode::KillEnemy));
    Died(eTeam::Team1);
    EXPECT_EQ(Text(info->humanCountTxt), "4");
    Died(eTeam::Team2);
    Died(eTeam::Team2);
    // Monsters count up towards the level's total, whereas humans count down from theirs.
    EXPECT_EQ(Text(info->monsterCountTxt), "<color=red>2</color>/" + C("FFFFFF", "10"));
    GameStateManager::Revice(false);
    EXPECT_EQ(Text(info->humanCountTxt), "5") << "the revived player counts again";
    // A bare int in place of the record must be ignored, neither counted nor thrown on.
    Post(EventID::OnCharacterDied, 7);  // not a death record
    EXPECT_EQ(Text(info->humanCountTxt), "5");

    Level(Config(GameMode::MysteryBox));
    EXPECT_EQ(Text(info->humanCountTxt), "5") << "a new level starts from its own numbers";
    Post(EventID::OnItemCollected, 2);
    // The payload is the total found so far and replaces the number shown. The 0 behind the slash
    // is the amount this record leaves unset, and the found number is not cut to it.
    EXPECT_EQ(Text(info->itemsAmountTxt), C("FFD200", "2") + "/" + C("FFFFFF", "0"));
}

TEST_F(MissionPanelTest, LettersAreMarkedInWordOrderAndOnlyByTheirUpperCase) {
    LevelConfig config = Config(GameMode::CollectLetter);
    config.textCollect = "ABA";
    Level(config);
    const std::string open = "FFFFFF", done = "FFD200";
    EXPECT_EQ(Text(info->missionContentTxt), C(open, "A") + C(open, "B") + C(open, "A"));
    // One block marks one letter, the first A still open; the last A waits for a second block.
    Post(EventID::OnTextBlockCollected, std::string("A"));
    EXPECT_EQ(Text(info->missionContentTxt), C(done, "A") + C(open, "B") + C(open, "A"));
    // Wrong case, a letter not in the word, an empty name and no payload at all: none of the four
    // may change a mark.
    Post(EventID::OnTextBlockCollected, std::string("a"));
    Post(EventID::OnTextBlockCollected, std::string("Z"));
    Post(EventID::OnTextBlockCollected, std::string());  // a block without a name
    Post(EventID::OnTextBlockCollected);
    EXPECT_EQ(Text(info->missionContentTxt), C(done, "A") + C(open, "B") + C(open, "A"));
    Post(EventID::OnTextBlockCollected, std::string("A"));
    EXPECT_EQ(Text(info->missionContentTxt), C(done, "A") + C(open, "B") + C(done, "A"));

    // A letter word in lower case is kept upper-cased.
    config.textCollect = "ab";
    // The new word also starts with no marks, although an A was found in the word before.
    info->OnLevelCreated(config);
    EXPECT_EQ(Text(info->missionContentTxt), C(open, "A") + C(open, "B"));
}

TEST_F(MissionPanelTest, BarsFollowTheAmmunitionAndHealthAndShowWhenTheFightStarts) {
    Level(Config(GameMode::KillEnemy));
    // The text is the rounds left and then cartridge minus left: 42 - 12 gives "12/30", 30 - 30
    // gives "30/0". The fill is left over magazine, 12 / 30 = 0.4.
    struct Ammo {
        int left, magazine, cartridge;
        std::string text;
        float fill;
    };
    // A weapon without a magazine gives an empty bar, not a division by zero.
    for (const Ammo& a : {Ammo{12, 30, 42, "12/30", 0.4f}, Ammo{30, 30, 30, "30/0", 1}, Ammo{5, 0, 5, "5/0", 0}}) {
        // The payload is read by position, so the order left, magazine, cartridge has to be kept.
        Post(EventID::OnBulletCountChange, std::vector<int>{a.left, a.magazine, a.cartridge});
        EXPECT_EQ(Text(info->bulletMagazineTxt), a.text);
        EXPECT_FLOAT_EQ(info->bulletMagazineFillImg->fillAmount(), a.fill) << a.text;
    }
    struct Health {
        int current, max;
        float fill;
    };
    // The fill is current over max, and a max of 0 gives an empty bar while the text still shows
    // 10.
    for (const Health& h : {Health{50, 100, 0.5f}, Health{0, 100, 0}, Health{10, 0, 0}}) {
        Post(EventID::OnPlayerHealthChange, HealthChangeDatum{100, h.current, h.max});
        EXPECT_EQ(Text(info->healthTxt), std::to_string(h.current));
        EXPECT_FLOAT_EQ(info->healthFillImg->fillAmount(), h.fill);
    }
    // The events have already updated texts and fills behind hidden containers; it is entering
    // Play that shows them.
    EXPECT_FALSE(info->healthFillContainer->activeSelf());
    GameStateManager::Play();
    EXPECT_TRUE(info->healthFillContainer->activeSelf());
    EXPECT_TRUE(info->bulletFillContainer->activeSelf());
}

TEST_F(MissionPanelTest, TheIntroFadesTheBannerWakesTheLevelAndRequestsReadyAtItsEnd) {
    info->OnLevelCreated(Config(GameMode::KillEnemy));
    std::vector<GameState> changes;
    // Added before the first state change, so the list checked at the end holds the whole
    // sequence.
    GameStateManager::OnGameStateChanged.Add(
        Delegate<GameState, GameState, const std::any&>::Owned(info, [&](GameState s, GameState, const std::any&) {
            changes.push_back(s);
        }));
    GameStateManager::Ready(false);
    info->Show(false);
    info->Show(false);  // refused while it shows: the intro runs once
    CanvasGroup* banner = info->missionTutCanVasGroup.get();
    Frames(1);  // the show starts
    EXPECT_TRUE(banner->gameObject()->activeSelf());
    EXPECT_LT(banner->alpha, 0.1f);
    Frames(5);
    // Leaving Ready in mid-intro makes the request at the end a real change that the list can
    // record.
    GameStateManager::Play();  // the core flow's countdown
    Frames(30);
    EXPECT_GT(banner->alpha, 0.9f);
    Frames(95);  // 2.2 s in: the banner stays
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_FLOAT_EQ(banner->alpha, 1);
    // 171 frames since Show, past the end of the fade-out.
    Frames(40);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready) << "after the fade-out the fight is requested";
    EXPECT_FALSE(banner->gameObject()->activeSelf());
    EXPECT_FALSE(info->introRunning());
    // Long enough for a second intro, had the repeated Show started one, to add another Ready to
    // the list.
    Frames(300);
    EXPECT_EQ(changes, (std::vector<GameState>{GameState::Ready, GameState::Play, GameState::Ready}));
}

TEST_F(MissionPanelTest, NoIntroAfterARevive_AndAPanelTakenDownAsksForNothing) {
    GameStateManager::Play();
    info->Show(true);
    Frames(300);
    EXPECT_FALSE(info->introRunning());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);

    // Show is refused while the panel is up, so it has to be gone before the intro can be started.
    info->Hide();
    Settle();
    info->Show(false);
    // Lands inside the fade-out: the test above finds the banner still full at 131 frames and the
    // intro over at 171.
    Frames(160);
    ASSERT_TRUE(info->introRunning());
    // No Settle here, because the point is that hiding alone cancels the pending Ready request.
    info->Hide();  // the level ends while the banner fades out, before the panel has gone
    Frames(300);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
}

TEST_F(MissionPanelTest, ListensOnlyWhileShownAndOnceAfterEachShow) {
    auto count = [](EventID id) {
        return EventDispatcher::Instance()->CountListeners(static_cast<int>(id), DispatcherType::Normal);
    };
    const EventID ids[] = {EventID::OnCharacterDied, EventID::OnTextBlockCollected, EventID::OnBulletCountChange,
                           EventID::OnPlayerHealthChange, EventID::OnItemCollected};
    // Before the first show any count not above zero will do; after each Hide it has to be exactly
    // zero.
    for (EventID id : ids) EXPECT_LE(count(id), 0) << EnumName(id);
    // A second round is what reveals listeners left behind or added twice: the count would then be
    // 2.
    for (int round = 0; round < 2; ++round) {
        info->Show(true);
        Settle();
        for (EventID id : ids) EXPECT_EQ(count(id), 1) << EnumName(id);
        info->Hide();
        Settle();
        for (EventID id : ids) EXPECT_EQ(count(id), 0) << EnumName(id);
    }
    // 33 is used nowhere else in this test, so the text could show it only if the hidden panel had
    // heard the event.
    Post(EventID::OnPlayerHealthChange, HealthChangeDatum{0, 33, 100});
    EXPECT_NE(Text(info->healthTxt), "33");
}
