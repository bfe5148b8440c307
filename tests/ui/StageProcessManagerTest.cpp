/*
 * Drives the main screen's stage row through GameStateManager::Main and direct calls, then reads
 * back its title, pip colours, pictures, sizes and animations. The fixture turns the seven pips
 * into short strings, so a whole row can be compared with one expected word. Tests change the
 * shared user record or the config first and announce Main afterwards, because the row takes its
 * content from them at that moment. Further tests cover the widget's subscription to state changes
 * and the saving of level changes.
 */
#include <gtest/gtest.h>

#include "game/data/GameConfig.h"
#include "tests/ui/MainScreenFixture.h"
#include "ui/StageProcessItem.h"
#include "ui/StageProcessManager.h"

namespace {
class StageTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        ShowMain();
        stages = main->GetComponentInChildren<StageProcessManager>();
        ASSERT_NE(stages, nullptr);
        // The tests index pips 0 to 6 directly, so any other count has to stop them here.
        ASSERT_EQ(stages->stageProcesses.size(), 7u);
    }
    StageProcessItem* Pip(size_t i) const { return stages->stageProcesses[i].get(); }
    // One letter per pip: p passed, c current, n still to come.
    std::string Colours() const {
        std::string s;
        for (auto& h : stages->stageProcesses) {
            const Color c = h->process->color;
            // An unexpected colour becomes '?' and fails the comparison at a visible position.
            s += c == h->currentColor ? 'c' : c == h->passColor ? 'p' : c == h->nextColor ? 'n' : '?';
        }
        return s;
    }
    // One letter per pip: m money, b boss, - none (its picture inactive).
    std::string Pictures() const {
        std::string s;
        for (auto& h : stages->stageProcesses) {
            Image* t = h->thumb.get();
            if (!t->gameObject()->activeSelf()) {
                s += '-';
                continue;
            }
            s += t->sprite == stages->sprThumMoney ? 'm' : t->sprite == stages->sprThumBoss ? 'b' : '?';
        }
        return s;
    }
    StageProcessManager* stages = nullptr;
};
}  // namespace

TEST_F(StageTest, TitleColoursAndPicturesFollowTheLevelAcrossGroups) {
    struct Case {
        int level, perGroup;
        const char *title, *colours, *pictures;
    };
    // The level splits by the group size: 9 of 7 is group 1, remainder 2, and both count from one
    // in the title, giving 2-3 with two pips passed.
    const Case cases[] = {
        {0, 7, "STAGE 1-1", "cnnnnnn", "---m--b"},
        {6, 7, "STAGE 1-7", "ppppppc", "---m--b"},
        // Over the group boundary the row starts again.
        {7, 7, "STAGE 2-1", "cnnnnnn", "---m--b"},
        {9, 7, "STAGE 2-3", "ppcnnnn", "---m--b"},
        // Group 28 shows as the last one, 20.
        {200, 7, "STAGE 20-5", "ppppcnn", "---m--b"},
        // Pips beyond the group get no picture, the boss's among them.
        {3, 5, "STAGE 1-4", "pppcnnn", "---m---"},
        {5, 5, "STAGE 2-1", "cnnnnnn", "---m---"},
        // A damaged record's negative level shows as the first.
        {-3, 7, "STAGE 1-1", "cnnnnnn", "---m--b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.perGroup));
        user().level = c.level;
        DataManager::GameConfig()->SetStagePerGroup(c.perGroup);
        GameStateManager::Main(true);
        EXPECT_EQ(stages->stageName->text(), c.title);
        EXPECT_EQ(Colours(), c.colours);
        EXPECT_EQ(Pictures(), c.pictures);
        for (size_t i = 0; i < 7; ++i) {
            const Vector2 size = static_cast<RectTransform*>(Pip(i)->transform())->sizeDelta;
            // The pip's size goes with its picture, so a pip that loses its picture must also
            // change size.
            EXPECT_EQ(size, c.pictures[i] == '-' ? StageProcessItem::kSizeWithoutThumb : StageProcessItem::kSizeWithThumb);
        }
    }
}

TEST_F(StageTest, OnlyTheCurrentPipPlaysItsAnimation) {
    user().level = 2;
    GameStateManager::Main(true);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Pip(i)->IsPlaying(), i == 2) << i;
    // Moving on without rebuilding the screen shows that pip 2 stops as pip 3 starts.
    user().level = 3;
    GameStateManager::Main(true);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Pip(i)->IsPlaying(), i == 3) << i;
}

TEST_F(StageTest, EnablingAndDisablingLeavesOneSubscription) {
    // Other objects may listen too, so the count is compared with its starting value, which
    // includes this widget's own entry.
    const int before = GameStateManager::OnGameStateChanged.Count();
    for (int i = 0; i < 3; ++i) {
        stages->gameObject()->SetActive(false);
        EXPECT_EQ(GameStateManager::OnGameStateChanged.Count(), before - 1);
        stages->gameObject()->SetActive(true);
    }
    // A handler added twice or left behind in any of the three rounds would leave the total off by
    // one or more.
    EXPECT_EQ(GameStateManager::OnGameStateChanged.Count(), before);
    // Disabled, Main leaves the row as it is.
    stages->gameObject()->SetActive(false);
    user().level = 9;
    GameStateManager::Main(true);
    // Level 9 would read "STAGE 2-3" had the disabled row still been listening.
    EXPECT_EQ(stages->stageName->text(), "STAGE 1-1");
}

TEST_F(StageTest, NextAndResetMoveTheSavedLevel) {
    // Level 6 is the last pip of a group of seven, so one step must also move the group number.
    user().level = 6;
    stages->NextStage();
    EXPECT_EQ(user().level, 7);
    EXPECT_EQ(stages->stageName->text(), "STAGE 2-1");
    // The record has to exist before the next line reads through it.
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->user->level, 7);
    Frames(5);
    stages->ResetStage();
    EXPECT_EQ(user().level, 0);
    EXPECT_EQ(stages->stageName->text(), "STAGE 1-1");
    EXPECT_EQ(Saved()->user->level, 0);
    Frames(5);
}

TEST_F(StageTest, AWidgetBroughtUpByMainItselfStillFills) {
    // The widget has to be disabled first, so that it holds no subscription when Main is
    // announced.
    main->Hide();
    Settle();
    ASSERT_FALSE(stages->isActiveAndEnabled());
    // As the flow handler does: the main screen shows on Main, enabling the widget inside that announcement.
    GameStateManager::OnGameStateChanged.Add(GameStateManager::StateDelegate::Owned(
        main, [this](GameState now, GameState, const std::any&) {
            if (now == GameState::Main) main->Show(nullptr, nullptr);
        }));
    // The level changes while the widget is off, so the title and colours below can only come from
    // its being enabled during the announcement.
    user().level = 9;
    GameStateManager::Main(true);
    EXPECT_EQ(stages->stageName->text(), "STAGE 2-3");
    EXPECT_EQ(Colours(), "ppcnnnn");
}
