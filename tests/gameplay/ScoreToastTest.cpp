/*
 * Tests the score pop, the combo counter and the rank toast by running a set number of frames and
 * reading text, scale and alpha partway through. Score and perfect counts are set on
 * GameStatisticsManager and are expected to show up in the widgets, while toasts are started
 * through the score widget or directly. Sixty frames make a second. The toast's instance and
 * isAnimation are static, so a test has to let a toast finish before it starts an unrelated one.
 */
#include <gtest/gtest.h>

#include "gameplay/hud/UIScore.h"
#include "scenes/prefabs/HudPrefabs.h"
#include "services/GameStatisticsManager.h"
#include "services/QualityManager.h"
#include "tests/gameplay/HudFixture.h"

namespace {
class ScoreToastTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        score = prefabs::CreateScoreWidgets(canvas);
        toast = score->perfectToast.get();
        Frames(1);
    }
    float Scale() const { return toast->textMesRectTransform->localScale().x; }
    float Alpha() const { return toast->canvasGroup->alpha; }

    UIScore* score = nullptr;
    UIPerfectToast* toast = nullptr;
};
}  // namespace

TEST_F(ScoreToastTest, TheScorePopsUnlessTheQualityIsLow) {
    for (Quality q : {Quality::Normal, Quality::Low}) {
        SCOPED_TRACE(static_cast<int>(q));
        QualityManager::SetQuality(q);
        Settle();
        // The two passes use different numbers, so the text has to change in both.
        GameStatisticsManager::SetScore(q == Quality::Low ? 7 : 12);
        EXPECT_EQ(score->scoreTxt->text(), q == Quality::Low ? "7" : "12");
        // A tenth of a second in, the pop is under way; at low quality the scale must not have
        // moved at all.
        Frames(6);
        const float mid = score->scoreTxtTransform->localScale().x;
        if (q == Quality::Low)
            EXPECT_FLOAT_EQ(mid, 1);
        else
            EXPECT_GT(mid, 1.05f);
        Settle();
        EXPECT_FLOAT_EQ(score->scoreTxtTransform->localScale().x, 1);
    }
}

TEST_F(ScoreToastTest, TheComboCountsUpRaisesTheBestAndResetsOnZero) {
    // Zeroes the best so that its rise can be seen.
    GameStatisticsManager::SetCombo(0);
    GameStatisticsManager::SetPerfect(4);
    Text* combo = score->comboTxt.get();
    EXPECT_TRUE(combo->gameObject()->activeSelf());
    EXPECT_EQ(combo->text(), "4");
    score->SetComboScaleAnimation(5, 0);
    // The count is not the value passed in: after a perfect of 4 and the 5 here it stands at 2,
    // and the best follows from 0 to 2.
    EXPECT_EQ(score->combo, 2);
    EXPECT_EQ(GameStatisticsManager::Combo(), 2);
    score->SetComboScaleAnimation(0, 0);
    EXPECT_EQ(score->combo, 0);
    EXPECT_FALSE(combo->gameObject()->activeSelf());
    EXPECT_EQ(combo->text(), "1");
    EXPECT_EQ(GameStatisticsManager::Combo(), 2) << "the best stays";
}

TEST_F(ScoreToastTest, ARankComesInStaysAndLeavesInItsShares) {
    score->ShowToastPerfect("perfect", 1.5f, false);
    EXPECT_EQ(toast->textMes->text(), "PERFECT");
    EXPECT_FLOAT_EQ(Scale(), 1);
    Frames(12);  // 0.2 s: in
    // The text shrinks into place, from full size down to half.
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    // 12 + 72 = 84 frames, just short of the 1.5 s asked for.
    Frames(72);  // 1.4 s: still there
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_TRUE(UIPerfectToast::isAnimation);
    Frames(20);  // 1.73 s: gone, risen (each tween starts a frame after it is made)
    EXPECT_FLOAT_EQ(Alpha(), 0);
    EXPECT_FLOAT_EQ(toast->textMesRectTransform->anchoredPosition().y, 100);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
}

TEST_F(ScoreToastTest, ASecondRankRestartsFromNearHalfUnlessTheFirstAskedToBeWaitedFor) {
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait);
        toast->Show("GOOD", 1.5f, wait, Color::white());
        Frames(4);  // still coming in
        toast->Show("GREAT");
        if (wait) {
            EXPECT_EQ(toast->textMes->text(), "GOOD");
        } else {
            EXPECT_EQ(toast->textMes->text(), "GREAT");
            // The restart begins close to the resting scale of 0.5 instead of at 1, with the alpha
            // back at 0.
            EXPECT_FLOAT_EQ(Scale(), 0.55f);
            EXPECT_FLOAT_EQ(Alpha(), 0);
            Frames(12);
            EXPECT_FLOAT_EQ(Alpha(), 1) << "the first toast's exit does not fade the second";
        }
        // Two seconds outlast either toast, so the shared flag is down before the next pass.
        Frames(120);
        EXPECT_FALSE(UIPerfectToast::isAnimation);
    }
}

TEST_F(ScoreToastTest, AToastWithoutItsTextIsNoInstanceAndTheStaticCallThenDoesNothing) {
    // The working toast has to go first, or it would still be there as the instance.
    Object::Destroy(toast->gameObject());
    Frames(1);
    GameObject* bare = GameObject::CreateUI("Bare", canvas);
    bare->AddComponent<UIPerfectToast>();
    EXPECT_EQ(log.Count("[PerfectToast] textMes NULL"), 1);
    EXPECT_FALSE(UIPerfectToast::instance);
    // Neither the static call nor the score widget, whose toast is now destroyed, may fail; the
    // frames after them give anything wrongly started time to show.
    UIPerfectToast::ShowUI("MISS", 1);
    score->ShowToastPerfect("miss", 1, false);
    Frames(60);
}
