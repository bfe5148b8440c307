// The loading screen's bar: how the callers' steps fill it, what its labels show, and a screen or view
// that is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"
#include "ui/UILoadGame.h"

namespace {
// Progress lives in the static UILoadGame::currentProcess, and the tests drive it through static
// calls, so it exists apart from the screen object. Tests that count steps from zero therefore
// begin with Init(true), which resets it.
class UILoadGameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        GameObject* go = GameObject::CreateUI("UILoadGame", root->transform());
        go->SetActive(false);
        anim = go->AddComponent<UIAnim>();
        // Both fades take several frames, which is why the show and hide callbacks are checked
        // after a wait.
        anim->animationIn = AnimType::FadeIn;
        anim->animationOut = AnimType::FadeOut;
        screen = go->AddComponent<UILoadGame>();
        screen->imageTimer = GameObject::CreateUI("Bar", go->transform())->AddComponent<Image>();
        screen->processSlider = GameObject::CreateUI("Slider", go->transform())->AddComponent<Slider>();
        screen->percentLabel = GameObject::CreateUI("Percent", go->transform())->AddComponent<Text>();
        screen->statusLabel = GameObject::CreateUI("Status", go->transform())->AddComponent<Text>();
        go->SetActive(true);
        Frames(1);
    }
    std::string Percent() const { return screen->percentLabel->text(); }
    std::string Status() const { return screen->statusLabel->text(); }
    float Fill() const { return screen->imageTimer->fillAmount(); }
    float Slid() const { return screen->processSlider->value(); }

    UIAnim* anim = nullptr;
    UILoadGame* screen = nullptr;
};
}  // namespace

TEST_F(UILoadGameTest, ThirtyFourStepsFillTheBarAndThePercentageNeverReadsHundred) {
    UILoadGame::Init(true, nullptr);
    std::vector<std::string> shown;
    for (int i = 0; i < 33; ++i) {
        // A process of -1 asks for one default step of 0.03 on top of the current progress; other
        // values set the progress within start and end.
        UILoadGame::Process(0, 1, -1, "Loading");
        shown.push_back(Percent());
    }
    EXPECT_LT(UILoadGame::currentProcess, 1.0f);
    EXPECT_EQ(shown.front(), "3");
    // The summed floats land just under 0.99 and the label drops the fraction, hence 98 and not
    // 99.
    EXPECT_EQ(shown.back(), "98");  // 33 steps of 0.03 in single precision
    // 34 * 0.03 is 1.02, so this is the first step to reach 1; the bar and the slider read exactly
    // 1.
    UILoadGame::Process(0, 1, -1, "Loading");
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    EXPECT_EQ(Percent(), "98") << "at 100 the label keeps its last text";
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_FLOAT_EQ(Slid(), 1.0f);
    // A full bar stays full until the next show resets it.
    UILoadGame::Init(false, nullptr);
    Frames(20);
    EXPECT_GE(UILoadGame::currentProcess, 1.0f);
    UILoadGame::Init(true, nullptr);
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f);
    EXPECT_EQ(Percent(), "0");
    EXPECT_EQ(Fill(), 0.0f);
}

TEST_F(UILoadGameTest, ExplicitProgressStatusTextAndNegativeValues) {
    struct Case {
        float start, end, process;
        std::string status;
        float progress;
        std::string percent, line;
    };
    // Progress is start + (end - start) * process, so the first row gives 0.5 + 0.5 * 0.5 = 0.75.
    // The rows run in order on one screen: the third expects the labels that the second left
    // behind.
    const std::vector<Case> cases = {
        {0.5f, 1, 0.5f, "", 0.75f, "75", UILoadGame::kDefaultStatus},
        {0, 1, 0.2f, "Building", 0.2f, "20", "Building"},
        // Below 0 nothing is shown, but the value is kept.
        {0, 1, -0.5f, "Never", -0.5f, "20", "Building"},
    };
    for (const Case& c : cases) {
        UILoadGame::Process(c.start, c.end, c.process, c.status);
        EXPECT_FLOAT_EQ(UILoadGame::currentProcess, c.progress) << c.status;
        EXPECT_EQ(Percent(), c.percent) << c.status;
        EXPECT_EQ(Status(), c.line) << c.status;
    }
    // The bar, like the labels, still shows the second row after the negative value.
    EXPECT_FLOAT_EQ(Fill(), 0.2f);
}

TEST_F(UILoadGameTest, HidingAHiddenScreenNeverCallsBackAndAShowCallsBackOnceShown) {
    int hidden = 0, shown = 0;
    UILoadGame::Init(false, [&] { ++hidden; });
    Frames(30);
    EXPECT_EQ(hidden, 0);
    UILoadGame::Init(true, [&] { ++shown; });
    // The callback waits for the fade to finish; it is not run inside Init.
    EXPECT_EQ(shown, 0);
    Frames(30);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(anim->status(), UIAnimStatus::IsShow);
    UILoadGame::Init(false, [&] { ++hidden; });
    Frames(30);
    // Both hide callbacks raise the same counter, so 1 also proves that the first was dropped and
    // not kept for this later hide.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(UILoadGameTest, RollBackShrinksByATenthThenByHundredthsAndMarksTheOvershoot) {
    UILoadGame::Init(true, nullptr);
    Frames(30);
    UILoadGame::Process(0, 1, 0.5f, "");
    // The coroutine belongs to a separate object, so it does not depend on the screen staying
    // active while the screen hides itself.
    GameObject* runner = GameObject::Create("Runner");
    auto* host = runner->AddComponent<Recorder>();
    bool done = false;
    // StartCoroutine runs the body up to its first wait, so one step is taken at once: 0.5 less a
    // tenth is 0.45.
    host->StartCoroutine(UILoadGame::DoRollBack([&] { done = true; }, true, "Back"));
    // The first step has run synchronously.
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.45f);
    EXPECT_EQ(Percent(), "45");
    float before = UILoadGame::currentProcess;
    bool sawHundredths = false, sawOvershoot = false;
    // The frame limit ends the loop if progress stops falling.
    for (int i = 0; i < 200 && UILoadGame::currentProcess > 0; ++i) {
        Frames(1);
        float step = before - UILoadGame::currentProcess;
        // From 0.1 up, a step removes a tenth of the current value, so 0.45 goes to 0.405. Fifteen
        // such steps bring it to about 0.0927, where the fixed steps of 0.01 take over.
        if (before >= 0.1f) {
            EXPECT_NEAR(step, before * 0.1f, 1e-5f);
        }
        if (before < 0.1f && UILoadGame::currentProcess >= 0) {
            EXPECT_NEAR(step, 0.01f, 1e-5f);
            sawHundredths = true;
        }
        // Nine steps of 0.01 leave about 0.0027 and the tenth gives about -0.0073; at that point
        // the label shows a mark in place of a number. Progress below 0 also ends the loop, so
        // this is its last pass.
        if (UILoadGame::currentProcess < 0) sawOvershoot = Percent() == "!?";
        before = UILoadGame::currentProcess;
    }
    EXPECT_TRUE(sawHundredths);
    EXPECT_TRUE(sawOvershoot) << "the last step crosses below 0";
    Frames(30);
    EXPECT_TRUE(done) << "with autoHide the screen hides and calls back";
    EXPECT_EQ(Status(), "Back");
}

TEST_F(UILoadGameTest, WithoutTheScreenTheBarStillFills) {
    Object::Destroy(screen->gameObject());
    Frames(1);
    // Once the object is destroyed the static handle tests as empty, which is the state the calls
    // below must cope with.
    ASSERT_FALSE(UILoadGame::instance);
    UILoadGame::Init(true, nullptr);
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f);
    int steps = 0;
    while (UILoadGame::currentProcess < 1 && steps < 100) {
        UILoadGame::Process(0, 1, -1, "");
        ++steps;
    }
    EXPECT_EQ(steps, 34) << "the callers' fill loops end without the screen";
    // There is nothing to compare here: both calls only have to return when no screen exists.
    UILoadGame::Hide();
    UILoadGame::Status("x");
}
