// Graphics quality: the automatic choice by memory, applying a level, the start with and without a saved
// level, the next and previous buttons, and the listeners' threshold.
#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/Prefs.h"
#include "services/QualityManager.h"
#include "tests/game/GameTest.h"

namespace {

// Builds a quality screen by hand and fakes the machine it runs on. The level itself is static in
// QualityManager, so tests read it from the class and use the instance for its label and buttons.
class QualityTest : public GameTest {
protected:
    // Without buttons, next, prev and reset stay unset, and the manager has to work without them.
    // The manager's own start needs a frame, so a test that wants the saved or measured level
    // calls Frames(1) afterwards.
    QualityManager* MakeManager(bool withButtons = true) {
        GameObject* go = GameObject::CreateUI("Quality");
        auto* m = go->AddComponent<QualityManager>();
        m->status = GameObject::CreateUI("Status", go->transform())->AddComponent<Text>();
        if (withButtons) {
            m->next = GameObject::CreateUI("Next", go->transform())->AddComponent<Button>();
            m->prev = GameObject::CreateUI("Prev", go->transform())->AddComponent<Button>();
            m->reset = GameObject::CreateUI("Reset", go->transform())->AddComponent<Button>();
        }
        return m;
    }
    // s is system memory and g graphics memory, in the order AutoLevel takes them. Call it before
    // the manager's first frame or before Reset is pressed, since that is when the sizes are
    // measured.
    void Machine(RuntimePlatform p, int s, int g) {
        SystemInfo::SetPlatform(p);
        SystemInfo::SetSystemMemorySize(s);
        SystemInfo::SetGraphicsMemorySize(g);
    }
};

TEST_F(QualityTest, TheAutomaticLevelFollowsTheMemorySizes) {
    struct Case {
        bool android;
        int s, g;
        Quality expected;
    };
    // Both sizes must reach a level's bound, so the poorer one decides: 2048/4096 on Android is
    // Low despite the large graphics memory, and 8192/255 is Low despite the large system memory.
    // Several rows sit right at a bound: off Android 4096/512 is High, 4095/512 only Normal, and
    // 2047/4096 already Low.
    const Case cases[] = {
        {true, 6144, 768, Quality::High},   {true, 3072, 512, Quality::Normal}, {true, 2048, 4096, Quality::Low},
        {true, 4097, 1024, Quality::High},  {true, 8192, 255, Quality::Low},    {true, 3073, 511, Quality::Normal},
        {false, 8192, 1024, Quality::High}, {false, 4096, 512, Quality::High},  {false, 2048, 256, Quality::Normal},
        {false, 2047, 4096, Quality::Low},  {false, 8192, 255, Quality::Low},   {false, 8191, 1024, Quality::High},
        {false, 4095, 512, Quality::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QualityManager::AutoLevel(c.android, c.s, c.g), c.expected)
            << (c.android ? "android " : "other ") << c.s << "/" << c.g;
}

TEST_F(QualityTest, ApplyingALevelSetsShowsLogsSavesAndAnnouncesOnce) {
    QualityManager* m = MakeManager();
    std::vector<Quality> heard;
    QualityManager::OnQualityChanged += [&](Quality q) { heard.push_back(q); };
    const struct {
        Quality q;
        float factor;
        int aa;
        const char* label;
    } table[] = {{Quality::Low, 0.7f, 0, "LOW"}, {Quality::Normal, 0.8f, 0, "NORMAL"},
                 {Quality::High, 0.9f, 0, "HIGH"}, {Quality::Ultra, 1.0f, 2, "ULTRA"}};
    for (auto& row : table) {
        QualityManager::SetQuality(row.q);
        EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor(), row.factor);
        EXPECT_EQ(QualitySettings::antiAliasing(), row.aa);
        EXPECT_EQ(m->status->text(), row.label);
        // The default of -1 tells a missing key from a saved Low, which is stored as 0.
        EXPECT_EQ(Prefs::GetInt("GraphicManager", -1), static_cast<int>(row.q));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ResolutionScalingFixedDPIFactor: 0.7 antiAliasing 0"));
    // The logged number is not the setting itself: at Ultra the setting is 2 while the text
    // expected here says 1.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ResolutionScalingFixedDPIFactor: 1 antiAliasing 1"));
    // Ultra is already set by the last row, so the count stays at one announcement for each of the
    // four rows.
    QualityManager::SetQuality(Quality::Ultra);
    EXPECT_EQ(heard.size(), 4u) << "the same level again does nothing";
    EXPECT_EQ(QualityManager::TAG(), "[QualityManager] ");
}

TEST_F(QualityTest, TheStartRestoresASavedLevelOrMeasuresAndSaves) {
    Machine(RuntimePlatform::LinuxPlayer, 16384, 2048);
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Unknown);
    // An unknown level also reads as 0, the number saved for Low, so only GetQuality tells the two
    // apart.
    EXPECT_EQ(QualityManager::QualityInt(), 0);
    MakeManager();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ResolutionScalingFixedDPIFactor Default: 1 antiAliasing 0"));
    EXPECT_EQ(QualityManager::GetQuality(), Quality::High);
    // The measured level is written back, so the next start restores it instead of measuring
    // again.
    EXPECT_EQ(Prefs::GetInt("GraphicManager", -1), 2);

    // The small machine could only measure Low, so Ultra and Normal must come from the saved
    // number. 7 lies above the last level and is brought down to Ultra.
    for (auto [saved, expected] : {std::pair{0, Quality::Low}, {7, Quality::Ultra}, {1, Quality::Normal}}) {
        Engine::Reset();
        Prefs::SetInt("GraphicManager", saved);
        Machine(RuntimePlatform::LinuxPlayer, 1024, 128);  // would measure Low
        MakeManager();
        Frames(1);
        EXPECT_EQ(QualityManager::GetQuality(), expected) << saved;
    }
}

TEST_F(QualityTest, NextAndPrevStepAndSetTheButtons) {
    Prefs::SetInt("GraphicManager", 1);
    QualityManager* m = MakeManager();
    Frames(1);
    m->next->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::High);
    EXPECT_TRUE(m->next->interactable);
    m->next->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Ultra);
    EXPECT_FALSE(m->next->interactable);
    EXPECT_FALSE(m->next->Press()) << "unusable at the top";
    // A direct call goes round the disabled button and shows that the manager itself stops at the
    // top.
    m->Next();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Ultra);
    m->prev->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::High);
    EXPECT_TRUE(m->next->interactable);
    m->prev->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Normal);
    m->prev->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Low) << "below High it drops to Low";
    EXPECT_FALSE(m->prev->interactable);

    // The level in force and on record is Low, so High can only come from a new measurement.
    Machine(RuntimePlatform::Android, 6144, 768);
    m->reset->Press();
    EXPECT_EQ(QualityManager::GetQuality(), Quality::High) << "Reset measures again";
}

TEST_F(QualityTest, ListenersShowTheirObjectsAboveTheirThreshold) {
    Prefs::SetInt("GraphicManager", 0);
    MakeManager(false);
    GameObject* fx = GameObject::Create("Fx");
    GameObject* listenerObject = GameObject::Create("Listener");
    // Kept inactive until its threshold and objects are set, so that the listener wakes with them
    // in place.
    listenerObject->SetActive(false);
    auto* l = listenerObject->AddComponent<QualityListener>();
    l->onlyActiveThan = Quality::Normal;
    // The empty entry must be passed over without disturbing fx.
    l->objects = {fx, nullptr};
    listenerObject->SetActive(true);
    Frames(1);
    // The threshold is exclusive: with Normal as the bound, Normal itself still hides the object.
    const std::pair<Quality, bool> table[] = {
        {Quality::Low, false}, {Quality::Normal, false}, {Quality::High, true}, {Quality::Ultra, true}};
    for (auto [q, shown] : table) {
        QualityManager::SetQuality(q);
        EXPECT_EQ(fx->activeSelf(), shown) << static_cast<int>(q);
    }
    // The last row left fx shown at Ultra. A listener still subscribed would hide it at Low.
    Object::Destroy(listenerObject);
    Frames(1);
    QualityManager::SetQuality(Quality::Low);
    EXPECT_TRUE(fx->activeSelf()) << "a destroyed listener no longer hears";
}

}  // namespace
