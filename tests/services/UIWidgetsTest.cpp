// Settings widgets: the slider's label, scaled value, saved value and animation by graphics level; the
// toggle's saved state, localized label, log line and listeners.
#include "engine/storage/Format.h"
#include "engine/storage/Prefs.h"
#include "services/QualityManager.h"
#include "services/UISlider.h"
#include "services/UIToggle.h"
#include "tests/game/GameTest.h"

namespace {

// Builds each widget on an object whose name doubles as the key its value is saved under.
class WidgetTest : public GameTest {
protected:
    // The Slider gets its value before the widget exists, so it counts as the scene's own value
    // and is not saved as a change. Activating the object wakes the widget, which then restores a
    // saved value if autoSaveLoad is set.
    UISlider* MakeSlider(const std::string& name, float value, bool autoSaveLoad = true) {
        GameObject* go = GameObject::CreateUI(name);
        go->AddComponent<Slider>()->SetValue(value);
        go->SetActive(false);  // set the fields before the widget wakes
        auto* w = go->AddComponent<UISlider>();
        w->autoSaveLoad = autoSaveLoad;
        w->valueText = GameObject::CreateUI("Value", go->transform())->AddComponent<Text>();
        go->SetActive(true);
        return w;
    }
    // Works like MakeSlider: sceneState is what the toggle shows when nothing is saved. The label
    // carries a Text as well, which the localized text writes to.
    UIToggle* MakeToggle(const std::string& name, bool sceneState, bool autoSaveLoad = true) {
        GameObject* go = GameObject::CreateUI(name);
        go->AddComponent<Toggle>()->SetIsOn(sceneState);
        go->SetActive(false);
        auto* w = go->AddComponent<UIToggle>();
        w->autoSaveLoad = autoSaveLoad;
        GameObject* label = GameObject::CreateUI("Status", go->transform());
        label->AddComponent<Text>();
        w->status = label->AddComponent<UILocalizedText>();
        go->SetActive(true);
        return w;
    }
};

TEST_F(WidgetTest, TheSliderLabelShowsTheScaledValue) {
    struct Case {
        float scale, value;
        const char* format;
        const char* name;
        bool upper;
        const char* shown;
    };
    // The label is value times scale in the given format, followed by the name: 0.55 * 10 gives
    // 5.5, and x becomes X only with upper set.
    const Case cases[] = {
        {10, 0.55f, "#0.0", "", true, "5.5"},  {10, 0.55f, "#0.0", "x", true, "5.5X"},
        {10, 0.55f, "#0.0", "x", false, "5.5x"}, {100, 0.5f, "#0", "%", true, "50%"},
        {1, 0.25f, "0.00", " s", true, "0.25 S"},
    };
    for (const Case& c : cases) {
        // Saving is off, so the sliders that share the name S cannot pass values to each other.
        UISlider* w = MakeSlider("S", c.value, false);
        w->scaleValue = c.scale;
        w->valueFormat = c.format;
        w->valueName = c.name;
        w->toUpper = c.upper;
        // The fields were changed after the widget woke, so the label has to be refreshed by hand.
        w->UpdateStatus();
        EXPECT_EQ(w->valueText->text(), c.shown) << c.format << " " << c.name;
    }
    UISlider* w = MakeSlider("Scaled", 0.5f, false);
    w->scaleValue = 10;
    // The range is widened first: a scaled 20 is 20 / 10 = 2 on the slider, which a maximum of 1
    // would cut off.
    w->SetMaxValue(5);
    w->SetScaleValue(20);
    EXPECT_FLOAT_EQ(w->Value(), 2);
    EXPECT_FLOAT_EQ(w->ScaleValue(), 20);
}

TEST_F(WidgetTest, TheSliderRestoresAndSavesUnderItsName) {
    Prefs::SetFloat("rotationVerticleDragSlider", 0.3f);
    UISlider* w = MakeSlider("rotationVerticleDragSlider", 0.8f);
    EXPECT_FLOAT_EQ(w->Value(), 0.3f) << "restored when created";
    std::vector<float> heard;
    // Added before the first frame, so the single 0.6 in heard also shows that the start announces
    // nothing.
    w->OnChangedAction([&](float v) { heard.push_back(v); });
    Frames(1);
    EXPECT_EQ(w->valueText->text(), "0.3");
    w->slider->SetValue(0.6f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("rotationVerticleDragSlider"), 0.6f);
    EXPECT_EQ(w->valueText->text(), "0.6");
    EXPECT_EQ(heard, std::vector<float>{0.6f});

    UISlider* unsaved = MakeSlider("Other", 0.4f, false);
    Frames(1);
    unsaved->slider->SetValue(0.9f);
    EXPECT_FALSE(Prefs::HasKey("Other"));
}

TEST_F(WidgetTest, TheSliderAnimationLastsLongerAtHigherLevels) {
    UISlider* w = MakeSlider("Anim", 0, false);
    Frames(1);
    QualityManager::SetQuality(Quality::Low);
    w->SetValueAnimation(1, 0.5f);
    // No frame has passed since the call, so the value was set directly.
    EXPECT_FLOAT_EQ(w->Value(), 1) << "at once at Low";
    EXPECT_EQ(w->valueText->text(), "1.0");

    QualityManager::SetQuality(Quality::High);
    w->SetValueAnimation(0, 0.5f);  // 1 s at High
    Time::setTimeScale(0);          // settings tweens run on unscaled time
    // 30 frames are 0.5 s, half of the stretched duration; without the stretch the slider would
    // already be at 0. The 31 frames further down bring the total to 1.02 s, just past the end.
    Frames(30);
    EXPECT_GT(w->Value(), 0.05f);
    EXPECT_LT(w->Value(), 0.95f) << "moving, not set to the target on every step";
    EXPECT_EQ(w->valueText->text(), Format::Number(w->Value(), "#0.0"));
    Frames(31);
    EXPECT_FLOAT_EQ(w->Value(), 0);
    Time::setTimeScale(1);
}

TEST_F(WidgetTest, TheToggleKeepsTheSceneStateUntilSavedThenRestoresIt) {
    GameObject::Create("LocalizedManager")->AddComponent<LocalizedManager>();
    UIToggle* w = MakeToggle("Vibrate", true);
    Frames(1);
    EXPECT_TRUE(w->isOn()) << "nothing saved yet";
    EXPECT_EQ(w->status->Key(), "On");
    EXPECT_EQ(w->status->uiText->text(), "On");
    EXPECT_EQ(UIToggle::instance.get(), w);
    std::vector<bool> heard;
    w->OnChangedAction([&](bool on) { heard.push_back(on); });
    w->SetIsOn(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(w->status->Key(), "Off");
    // The default of -1 tells a saved off, which is 0, from nothing saved.
    EXPECT_EQ(Prefs::GetInt("Vibrate", -1), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Vibrate False"));

    Engine::Reset();
    // The scene state is on again, so off can only come from the saved value.
    UIToggle* again = MakeToggle("Vibrate", true);
    EXPECT_FALSE(again->isOn()) << "the next start restores it off";
}

TEST_F(WidgetTest, WithoutSaveLoadAToggleNeitherSavesNorRelabels) {
    UIToggle* w = MakeToggle("Quiet", false, false);
    Frames(1);
    EXPECT_EQ(w->status->Key(), "Off");
    w->SetIsOn(true);
    // The label keeps the key it got at the start, although the toggle is now on.
    EXPECT_EQ(w->status->Key(), "Off");
    EXPECT_FALSE(Prefs::HasKey("Quiet"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quiet True")) << "the log line is written in every case";
}

}  // namespace
