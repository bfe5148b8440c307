// The count-up label's sounds: a tick for every shown value, one closing sound on arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "services/SoundManager.h"
#include "tests/support/EngineTest.h"
#include "ui/UITextNumber.h"

namespace {
class UITextNumberTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Covers the label's default sound names and the two custom ones that a later test sets.
        for (const char* name : {"sfx_score_loop", "sfx_score_stop", "tick", "ding"})
            AudioClips::Register(std::string("Sounds/") + name, 0.05f);
        GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        GameObject* go = GameObject::CreateUI("Coins");
        go->AddComponent<Text>();
        label = go->AddComponent<UITextNumber>();
        // Lets the new objects run one frame, then clears the recorder so that tests hear only
        // their own counts.
        Frames(1);
        AudioRecorder::Clear();
    }
    // Runs the count to its end; every text the label took on, in order.
    std::vector<std::string> Run() {
        std::vector<std::string> shown;
        // The limit of 600 frames, 10 s at 60 frames a second, ends the loop even if a count never
        // finishes. Text is compared across each frame, so a value set by DOAnimation itself is
        // not in the result.
        for (int i = 0; i < 600 && label->isCounting(); ++i) {
            const std::string before = label->text();
            Frames(1);
            if (label->text() != before) shown.push_back(label->text());
        }
        return shown;
    }
    // The sounds played since the last clear, by short name.
    static std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        // "Sounds/tick" becomes "tick"; without a slash, npos + 1 wraps to 0 and the whole name
        // stays.
        for (const std::string& clip : AudioRecorder::Played()) out.push_back(clip.substr(clip.rfind('/') + 1));
        return out;
    }
    static int Count(const std::vector<std::string>& sounds, const std::string& name) {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    UITextNumber* label = nullptr;
};
}  // namespace

TEST_F(UITextNumberTest, EveryShownValueTicksAndTheArrivalClosesOnce) {
    // 50 steps in 0.5 s is more than the roughly 30 frames available, so some values are skipped.
    // The ticks are therefore compared with the texts seen, not with 50.
    label->DOAnimation(100, 150, 0.5f, 0, "{0}");
    const std::vector<std::string> shown = Run();
    const std::vector<std::string> sounds = Sounds();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "150");
    EXPECT_EQ(Count(sounds, "sfx_score_loop"), static_cast<int>(shown.size()));
    EXPECT_EQ(Count(sounds, "sfx_score_stop"), 1);
    EXPECT_EQ(sounds.back(), "sfx_score_stop") << "the closing sound comes last";
    Frames(10);
    EXPECT_EQ(Sounds(), sounds) << "nothing more once it has arrived";
}

TEST_F(UITextNumberTest, AnInterruptedCountNeverCloses) {
    label->DOAnimation(0, 1000, 1, 0, "{0}");
    Frames(10);
    ASSERT_GT(Count(Sounds(), "sfx_score_loop"), 0);
    EXPECT_EQ(Count(Sounds(), "sfx_score_stop"), 0);
    // Starts about 10 frames into a count of 60. The recorder is not cleared, so the single
    // closing sound expected below covers both counts.
    label->DOAnimation(10, 12, 0.1f, 0, "{0}");
    Run();
    Frames(90);  // past where the first count would have ended
    EXPECT_EQ(Count(Sounds(), "sfx_score_stop"), 1) << "only the second count closes";
}

TEST_F(UITextNumberTest, AnEqualStartAndEndOnlyCloses) {
    struct Case {
        int value;
        float time;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{250, 0.0f}, Case{7, 0.5f}}) {
        SCOPED_TRACE(c.value);
        // Each case is judged on its own sounds; without this the closing sounds would add up over
        // the loop.
        AudioRecorder::Clear();
        label->DOAnimation(c.value, c.value, c.time, 0, "{0}");
        Run();
        EXPECT_EQ(label->text(), std::to_string(c.value));
        EXPECT_EQ(Sounds(), std::vector<std::string>{"sfx_score_stop"});
    }
}

TEST_F(UITextNumberTest, TheLabelsOwnSoundNamesAreUsedAndEmptyOnesStaySilent) {
    label->soundCount = "tick";
    label->soundCompleted = "ding";
    // About 12 frames for four values, slow enough that none is skipped.
    label->DOAnimation(0, 3, 0.2f, 0, "{0}");
    Run();
    // 0, 1, 2 and 3 each show once.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"tick", "tick", "tick", "tick", "ding"}));

    AudioRecorder::Clear();
    // Empty names must silence the sounds without stopping the count, hence the check that the
    // text still reaches 3.
    label->soundCount.clear();
    label->soundCompleted.clear();
    label->DOAnimation(0, 3, 0.2f, 0, "{0}");
    Run();
    EXPECT_EQ(label->text(), "3");
    EXPECT_TRUE(Sounds().empty());
}
