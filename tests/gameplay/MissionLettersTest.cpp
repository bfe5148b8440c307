// Letter missions: the blocks laid out on the shuffled points, collected by the player's character only,
// each counted once, and the win requested once, in play.
#include <set>

#include "engine/render/SpriteRenderer.h"

#include "tests/gameplay/MissionFixture.h"

namespace {
using Letters = MissionFixture;

// Compares x and z exactly, without a tolerance. This works because blocks sharing a point get the
// very same position; height is left out.
std::set<std::pair<float, float>> Spots(const std::vector<InteractTextBlockController*>& blocks) {
    std::set<std::pair<float, float>> spots;
    for (auto* b : blocks) spots.insert({b->transform()->position().x, b->transform()->position().z});
    return spots;
}

TEST_F(Letters, OneBlockPerCharacterOnThePointsInOneFrame) {
    struct Case {
        const char* text;
        int points;
        size_t spots;  // distinct places the blocks stand on
    };
    // "AB" leaves three of its five points empty, while the seven letters of "SEVENXY" go round
    // three points, so seven blocks stand on three spots.
    for (Case c : {Case{"AB", 5, 2}, Case{"SEVENXY", 3, 3}, Case{"Q", 1, 1}}) {
        SCOPED_TRACE(c.text);
        const std::vector<Transform*> points = Points(c.points);
        // The manager stands away from the origin: the blocks still stand on the points themselves.
        missionGo->transform()->SetPosition({3, 0, -2});
        // Started directly and not through Run(), because the checks below must see the state at
        // the coroutine's first yield, before a frame has passed.
        mission->StartCoroutine(mission->YieldInitCollectTextMission(points, c.text));
        const std::string text = c.text;
        ASSERT_EQ(mission->spawnedBlocks.size(), text.size()) << "every block in the layout's first frame";
        EXPECT_EQ(mission->MissionCount(), static_cast<int>(text.size()));
        EXPECT_EQ(mission->missionText, text);
        std::vector<InteractTextBlockController*> blocks;
        for (size_t i = 0; i < text.size(); ++i) {
            auto* b = mission->spawnedBlocks[i].get();
            blocks.push_back(b);
            EXPECT_EQ(b->Letter(), std::string(1, text[i]));
            const Vector3 at = b->transform()->position();
            // The points are shuffled, so the test cannot say which one a block gets, only that it
            // stands on one of them.
            EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                    [&](Transform* p) { return Vector3::Distance(p->position(), at) < 1e-4f; }));
        }
        EXPECT_EQ(Spots(blocks).size(), c.spots);
        // Characters i and i + points share the i-th shuffled point.
        for (size_t i = static_cast<size_t>(c.points); i < text.size(); ++i)
            EXPECT_EQ(blocks[i]->transform()->position(), blocks[i - static_cast<size_t>(c.points)]->transform()->position());
        // Lets this layout finish before the next round starts another on the same manager.
        Frames(2);
    }
    // Each layout returned the previous one's blocks first.
    EXPECT_EQ(SpawnedBlocks().size(), 1u);
}

TEST_F(Letters, EachBlockTouchedByThePlayerCountsOnceAndTheLastWinsOnce) {
    // The word is given in lower case so that the "O" checked below proves the conversion.
    Run(mission->YieldInitCollectTextMission(Points(2), "ok"));
    StartPlay();
    auto& collected = Heard(EventID::OnTextBlockCollected);
    GameObject* ally = Walker("Human");
    GameObject* player = Walker("Player");
    GameObject* second = Walker("Player", {5, 0, -15});  // a second tagged collider in the same step

    InteractTextBlockController* first = mission->spawnedBlocks[0].get();
    StepOnto(ally, first->transform()->position());
    EXPECT_TRUE(first->gameObject()->activeSelf()) << "an ally leaves the block in place";
    EXPECT_EQ(mission->MissionCount(), 2);

    // The ally leaves first, so the touches that follow come from the two player bodies alone.
    StepOnto(ally, {0, 0, -15});
    // Both bodies are moved before any frame runs, so the same physics step reports both touches.
    // Two StepOnto() calls would let the first one collect the block before the second arrives.
    player->transform()->SetPosition(first->transform()->position());
    second->transform()->SetPosition(first->transform()->position());
    Frames(2);
    EXPECT_FALSE(ObjectPool::IsSpawned(first->gameObject())) << "collected blocks go back to the pool";
    EXPECT_EQ(mission->MissionCount(), 1) << "two touches in one step count once";
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(collected[0]), "O") << "the letter reported in upper case";
    EXPECT_EQ(wins, 0);

    // The second walker stays on the first point. Two letters on two points stand 4 apart, so only
    // this player can collect the remaining block.
    StepOnto(player, {0, 0, -15});
    StepOnto(player, mission->spawnedBlocks[1]->transform()->position());
    EXPECT_EQ(mission->MissionCount(), 0);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);

    // Stray reports after the count is reached change nothing and request nothing again.
    GameStateManager::Play();
    // Posted straight to the dispatcher, without a block. The count has to stay at 0 and not go to
    // -1, and the return to play just before must not bring a second win.
    EventDispatcherExtension::PostEvent(mission, EventID::OnTextBlockCollected, std::string("K"));
    EXPECT_EQ(mission->MissionCount(), 0);
    EXPECT_EQ(wins, 1);
}

TEST_F(Letters, AWinCompletedAwayFromPlayWaitsForPlayAndNeverComesOverALoss) {
    Run(mission->YieldInitCollectTextMission(Points(3), "AB"));
    StartPlay();
    GameStateManager::WaitGameOver();  // the player is dying
    // The events are posted by hand, so the counting is tested apart from walkers and physics
    // while the state is WaitGameOver.
    EventDispatcherExtension::PostEvent(mission, EventID::OnTextBlockCollected, std::string("A"));
    EventDispatcherExtension::PostEvent(mission, EventID::OnTextBlockCollected, std::string("B"));
    EXPECT_EQ(mission->MissionCount(), 0) << "letters count in every state";
    GameStateManager::GameOver();
    EXPECT_EQ(wins, 0) << "no win over a loss";
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
    // Revived into the same level: the completed mission is won once play resumes, and only once.
    GameStateManager::Revice(false);
    GameStateManager::Play();
    EXPECT_EQ(wins, 1);
    // Leaves and re-enters play once more: a mission still marked as waiting for its win would
    // request it again here.
    GameStateManager::Pause();
    GameStateManager::Play();
    EXPECT_EQ(wins, 1);
}

TEST_F(Letters, LevelsWhoseLettersCannotAllBePlacedStayWinnable) {
    struct Case {
        const char* what;
        int points;
        const char* text;
        bool error;
    };
    // A word without points is reported as an error, an empty word is not, but both end with no
    // blocks and a count of 0.
    for (Case c : {Case{"no points", 0, "ABC", true}, Case{"empty text", 4, "", false}}) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // The first case ends in WaitComplete, so each case goes back to the main state before its
        // layout runs.
        GameStateManager::Main(true);
        // The counter runs on over the cases, so each one compares with its own starting value.
        const int before = wins;
        Run(mission->YieldInitCollectTextMission(Points(c.points), c.text));
        EXPECT_TRUE(mission->spawnedBlocks.empty());
        EXPECT_EQ(mission->MissionCount(), 0);
        EXPECT_EQ(log.Contains("[MissionManager] no points"), c.error);
        EXPECT_EQ(wins, before) << "nothing requested outside play";
        StartPlay();
        EXPECT_EQ(wins, before + 1) << "nothing to collect is a completed mission";
    }
}

TEST_F(Letters, AClearedMissionCountsNothing) {
    Run(mission->YieldInitCollectTextMission(Points(2), "AB"));
    // A count of 0 is not a win by itself: the empty word above is won as soon as play starts,
    // while a cleared mission must stay silent, even when both of its former letters are reported.
    mission->ClearAll();  // a kill level
    EXPECT_TRUE(SpawnedBlocks().empty());
    EXPECT_TRUE(mission->missionText.empty());
    StartPlay();
    EventDispatcherExtension::PostEvent(mission, EventID::OnTextBlockCollected, std::string("A"));
    EventDispatcherExtension::PostEvent(mission, EventID::OnTextBlockCollected, std::string("B"));
    EXPECT_EQ(wins, 0);
}

TEST_F(Letters, BlockShowsAndReportsTheUpperCaseLetterEvenWithoutItsMaterial) {
    struct Case {
        char given;
        const char* reported;
        bool material;
    };
    Run(mission->YieldInitCollectTextMission(Points(1), "x"));
    InteractTextBlockController* block = mission->spawnedBlocks[0].get();
    // The same block is initialised three times. '#' comes after 'Z' on purpose: the material and
    // sprite of 'Z' must be gone, not merely left unreplaced.
    for (Case c : {Case{'a', "A", true}, Case{'Z', "Z", true}, Case{'#', "#", false}}) {
        SCOPED_TRACE(c.given);
        log.Clear();
        block->Init(c.given);
        EXPECT_EQ(block->Letter(), c.reported);
        EXPECT_EQ(block->CurrentMat() != nullptr, c.material);
        if (c.material) {
            EXPECT_EQ(block->CurrentMat()->name, c.reported);
        }
        EXPECT_EQ(block->sr->sprite, c.material ? c.reported : "");
        EXPECT_EQ(log.Contains("no material"), !c.material);
    }
    // The block without a material still reports, so the mission can finish.
    StartPlay();
    auto& collected = Heard(EventID::OnTextBlockCollected);
    // The mission was laid out for "x", but the block now reports "#". The win below shows that
    // reports are counted without being compared with the word.
    StepOnto(Walker("Player"), block->transform()->position());
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(std::any_cast<std::string>(collected[0]), "#");
    EXPECT_EQ(wins, 1);
}
}  // namespace
