// The coin purse in the game scene as the program builds it: the balance over the menus, out of the way in
// the fight, and a claim on the result screen that flies its coins to the counter while it counts up.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "engine/animation/ParticleSystem.h"
#include "engine/ui/UI.h"
#include "framework/ParticleLockAt.h"
#include "game/data/CoinManager.h"
#include "game/data/DataManager.h"
#include "gameplay/hud/UIInfo.h"
#include "tests/scenes/GameSceneFixture.h"
#include "ui/UIGameOver.h"
#include "ui/UITextNumber.h"

namespace {
class CoinPurseTest : public GameSceneFixture {
protected:
    static std::string Counter() { return CoinManager::Number() ? CoinManager::Number()->text() : "<no counter>"; }
    static float PurseAlpha() {
        CanvasGroup* g = CoinManager::instance() ? CoinManager::instance()->GetComponent<CanvasGroup>() : nullptr;
        return g ? g->alpha : -1;
    }
    // In the fight for good: the mission's banner has come and gone (its end starts the level).
    static bool SettleInFight() {
        bool bannerSeen = false;
        int calm = 0;
        return Engine::StepUntil(
            [&] {
                UIInfo* info = GameUIManager::instance ? GameUIManager::instance->inforScreen.get() : nullptr;
                CanvasGroup* banner = info ? info->missionTutCanVasGroup.get() : nullptr;
                const bool up = banner && banner->gameObject()->activeInHierarchy();
                bannerSeen = bannerSeen || up;
                const bool fighting = bannerSeen && !up && GameStateManager::CurrentState() == GameState::Play;
                calm = fighting ? calm + 1 : 0;
                return calm >= 60;
            },
            60 * 40);
    }
};
}  // namespace

TEST_F(CoinPurseTest, AClaimOnTheResultScreenFliesItsCoinsToTheCounterWhileItCountsUp) {
    ASSERT_TRUE(StepUntilState(GameState::Main));
    Frames(1);
    ASSERT_NE(CoinManager::instance(), nullptr) << "the game scene has its purse";
    EXPECT_EQ(Counter(), std::to_string(CoinManager::totalCoin())) << "the balance shows from the start";

    ASSERT_TRUE(SettleInFight());
    EXPECT_EQ(PurseAlpha(), 0) << "out of the way in the fight";

    GameStateManager::WaitComplete();
    ASSERT_TRUE(StepUntilState(GameState::Complete, 60 * 3)) << ::testing::PrintToString(StateChanges());
    UIGameOver* result = GameUIManager::instance->gameOverScreen.get();
    Button* claim = result->btnClaim.get();
    ASSERT_TRUE(Engine::StepUntil([claim] { return claim->gameObject()->activeInHierarchy() && claim->interactable; },
                                  60 * 5));
    Frames(30);
    EXPECT_EQ(PurseAlpha(), 1) << "over the result screen";
    EXPECT_EQ(Counter(), std::to_string(CoinManager::totalCoin()));
    const int before = CoinManager::totalCoin();
    const std::string shownBefore = Counter();
    EXPECT_EQ(shownBefore, std::to_string(before));
    const int payout = std::stoi(result->txtCoin->text());
    ASSERT_GT(payout, 0);

    AudioRecorder::Clear();
    ASSERT_TRUE(UI::Click(claim));
    EXPECT_EQ(CoinManager::totalCoin(), before + payout) << "the record is paid at once";

    // Frame by frame: what the counter shows and how close the coins come to it.
    ParticleLockAt* fly = CoinManager::Particle();
    ASSERT_NE(fly, nullptr);
    Transform* target = CoinManager::instance()->defaultTarget.get();
    ASSERT_NE(target, nullptr);
    ParticleSystem* coins = fly->particle.get();
    std::vector<Particle> buffer(static_cast<size_t>(coins->main.maxParticles));
    std::set<std::string> shown;
    float nearest = std::numeric_limits<float>::max();
    int mostAlive = 0;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        shown.insert(Counter());
        const int alive = coins->GetParticles(buffer);
        mostAlive = std::max(mostAlive, alive);
        for (int i = 0; i < alive; ++i)
            nearest = std::min(nearest, Vector3::Distance(buffer[static_cast<size_t>(i)].position, target->position()));
    }
    EXPECT_GT(mostAlive, 1) << "several coins flew";
    EXPECT_LT(nearest, 5.0f) << "the coins reached the counter";
    EXPECT_EQ(coins->GetParticles(buffer), 0) << "and vanished there";
    EXPECT_EQ(Counter(), std::to_string(before + payout)) << "the counter ends on the new balance";
    // Counted up through values in between, ticking as it went, not jumped.
    shown.erase(shownBefore);
    shown.erase(std::to_string(before + payout));
    EXPECT_GE(shown.size(), 2u);
    for (const std::string& v : shown) {
        const int n = std::stoi(v);
        EXPECT_TRUE(n > before && n < before + payout) << v;
    }
    EXPECT_GE(Played("sfx_score_loop"), 2);
    EXPECT_EQ(Played("sfx_score_stop"), 1);

    // The main screen that follows shows the same balance.
    ASSERT_TRUE(Engine::StepUntil([result] { return UI::Click(result->nextButton.get()); }, 60 * 5));
    ASSERT_TRUE(StepUntilState(GameState::Main, 60 * 20));
    Frames(60);
    EXPECT_EQ(PurseAlpha(), 1) << "over the main screen";
    EXPECT_EQ(Counter(), std::to_string(before + payout));
}
