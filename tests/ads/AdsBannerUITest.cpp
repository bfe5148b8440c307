// The banner's share of the screen and its placeholder, the ad debug widgets, and the ad layer's own
// notice panel.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads/AdsManagerInvoke.h"
#include "ads/AdsManagerUI.h"
#include "ads/AdsToast.h"
#include "engine/device/Screen.h"
#include "engine/ui/UI.h"
#include "tests/ads/AdsWorld.h"

namespace {

// Adds screen shapes to the ad world. Screen size is static state that several tests change, so
// TearDown puts the tall 1080x1920 back before the base class cleans up.
class AdsBannerUITest : public AdsWorld {
protected:
    void TearDown() override {
        Screen::SetSize(1080, 1920);
        AdsWorld::TearDown();
    }
    // An area over its whole parent, as a screen that gives up the band has it.
    static AdsBannerArea* MakeArea(Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateUI("SafeArea", parent);
        // Kept inactive until the anchors are set, so the area wakes with them in place and
        // remembers these rather than the defaults of a new rectangle.
        go->SetActive(false);
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        auto* area = go->AddComponent<AdsBannerArea>();
        go->SetActive(true);
        return area;
    }
    static RectTransform* Rect(Component* c) { return static_cast<RectTransform*>(c->transform()); }
};

// The share d is 68/720, about 0.0944. On a wide screen it comes off the height: a bottom banner
// raises anchorMin.y to 0.0944, a top one lowers anchorMax.y to 0.9056. On a tall screen the same
// share comes off the x axis. Positions None and LeftCenter take nothing.
TEST_F(AdsBannerUITest, TheBandIsTakenFromTheRememberedAnchorsByScreenShapeAndEdge) {
    constexpr float d = 68.0f / 720.0f;
    struct Case {
        int w, h;
        BannerPos position;
        Vector2 min, max;
    };
    const std::vector<Case> cases{
        {1280, 720, BannerPos::BottomCenter, {0, d}, {1, 1}},
        {1280, 720, BannerPos::TopCenter, {0, 0}, {1, 1 - d}},
        {1080, 1920, BannerPos::BottomCenter, {d, 0}, {1, 1}},
        {1080, 1920, BannerPos::TopCenter, {0, 0}, {1 - d, 1}},
        // A square screen: the top edge counts it as wide, the bottom edge as tall.
        {1000, 1000, BannerPos::TopCenter, {0, 0}, {1, 1 - d}},
        {1000, 1000, BannerPos::BottomCenter, {d, 0}, {1, 1}},
        {1280, 720, BannerPos::None, {0, 0}, {1, 1}},
        {1280, 720, BannerPos::LeftCenter, {0, 0}, {1, 1}},
    };
    // One area serves all the cases in turn, so a case passes only if SetArea starts from the
    // remembered anchors and not from what the case before left.
    AdsBannerArea* area = MakeArea();
    RectTransform* rect = Rect(area);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + std::string(EnumName(c.position)));
        Screen::SetSize(c.w, c.h);
        // Were the share taken from the current anchors, three calls would give 0.2833 instead of
        // 0.0944.
        for (int again = 0; again < 3; ++again) area->SetArea(d, c.position);  // never adds up
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-6);
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-6);
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-6);
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-6);
    }
    EXPECT_NEAR(d, 0.0944f, 1e-4);

    // Without banners nothing moves.
    settings->useBanner = AdMediation::NONE;
    // The screen is still 1280x720 from the last case, where this call would raise anchorMin.y to
    // d if banners were in use.
    area->SetArea(d, BannerPos::BottomCenter);
    EXPECT_EQ(rect->anchorMin, Vector2(0, 0));
}

// Create, unlike CreateUI, gives the object no rectangle. The call has to return after logging the
// object's name.
TEST_F(AdsBannerUITest, AnAreaWithoutARectangleOnlyLogs) {
    auto* area = GameObject::Create("PlainObject")->AddComponent<AdsBannerArea>();
    area->SetArea(0.1f, BannerPos::BottomCenter);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlainObject AdsBannerArea rectTransform NULL"));
}

// Follows one placeholder and one area through four states: ads shown, ads removed by the debug
// switch, ads back, and VIP. After the first UpdateBannerArea the test asks for no more refreshes,
// so a change in the player's record has to reach both by itself.
TEST_F(AdsBannerUITest, ThePlaceholderAndTheAreasFollowThePlayersAdStatusAndTheDebugSwitch) {
    Screen::SetSize(1280, 720);
    GameObject* holder = GameObject::CreateUI("Root");
    auto* root = static_cast<RectTransform*>(holder->transform());
    root->sizeDelta = {1280, 720};
    GameObject* placeholder = GameObject::CreateUI("BannerPlaceholder", root);
    placeholder->AddComponent<AspectRatioFitter>();
    auto* obj = placeholder->AddComponent<AdsBannerObj>();
    AdsBannerArea* area = MakeArea(root);
    // The debug menu's switch for the paid ad removal, on a panel not yet open.
    GameObject* panel = GameObject::CreateUI("DebugMenu");
    // Inactive while the switch is built, so its AdsManagerUI wakes only when the panel opens and
    // already has its eventName.
    panel->SetActive(false);
    GameObject* switchGo = GameObject::CreateUI("IsRemoveAds", panel->transform());
    auto* toggle = switchGo->AddComponent<Toggle>();
    // Starts on, the opposite of the player's record, so opening the panel has to correct it. A
    // correction that ran the switch's action could alter the record, which the checks after
    // opening would show.
    toggle->SetIsOnWithoutNotify(true);
    switchGo->AddComponent<AdsManagerUI>()->eventName = AdsManager::IsRemoveAdsName;

    StartAds();
    AdsManager::instance()->parentTransform = Handle<RectTransform>(root);
    AdsManager::UpdateBannerArea();
    Frames(1);
    EXPECT_NEAR(Rect(area)->anchorMin.y, 68.0f / 720.0f, 1e-6) << "the lower 68 of 720 given up";
    EXPECT_TRUE(placeholder->activeSelf());
    EXPECT_EQ(obj->aspectRatioFitter->aspectMode, AspectRatioFitter::AspectMode::WidthControlsHeight);
    // The scale is the parent's width over 480, so 1280 gives about 2.67.
    EXPECT_FLOAT_EQ(obj->scaleDelta, 1280.0f / 480.0f);

    // Opening the panel shows the record's flag, which changes nothing.
    panel->SetActive(true);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(user().isRemovedAds());
    EXPECT_TRUE(placeholder->activeSelf());

    // Switching it on removes the ads: placeholder off, the area back to its own anchors.
    toggle->SetIsOn(true);
    EXPECT_TRUE(user().isRemovedAds());
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_EQ(Rect(area)->anchorMin, Vector2(0, 0));
    // The placeholder is inactive by now, so the refresh must still find it.
    toggle->SetIsOn(false);
    EXPECT_TRUE(placeholder->activeSelf()) << "an inactive placeholder comes back";

    // A VIP player sees neither.
    user().SetIsVIP(true);
    EXPECT_FALSE(placeholder->activeSelf());
    EXPECT_EQ(Rect(area)->anchorMin, Vector2(0, 0));
    EXPECT_EQ(Rect(area)->anchorMax, Vector2(1, 1));
}

// The parent is 640 wide and 1136 high, so the fitter takes the opposite mode from the one under
// the 1280x720 root.
TEST_F(AdsBannerUITest, APlaceholderOnATallParentLetsItsHeightLead) {
    GameObject* parent = GameObject::CreateUI("Tall");
    static_cast<RectTransform*>(parent->transform())->sizeDelta = {640, 1136};
    GameObject* go = GameObject::CreateUI("Placeholder", parent->transform());
    go->AddComponent<AspectRatioFitter>();
    auto* obj = go->AddComponent<AdsBannerObj>();
    Frames(1);
    EXPECT_EQ(obj->aspectRatioFitter->aspectMode, AspectRatioFitter::AspectMode::HeightControlsWidth);
    EXPECT_FLOAT_EQ(obj->scaleDelta, 2.0f);
}

// InvokeAction defers its work: right after both calls the log holds nothing, and 0.2 seconds
// later exactly one error, for the unknown name.
TEST_F(AdsBannerUITest, ADebugButtonCallsTheManagersMethodByNameShortlyAfter) {
    StartAds();
    GameObject* go = GameObject::CreateUI("Invoke");
    auto* invoke = go->AddComponent<AdsManagerInvoke>();
    invoke->InvokeAction("");
    invoke->InvokeAction("NoSuchMethod");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "InvokeAction"));
    Engine::StepSeconds(0.2f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[AdsManager] InvokeAction: no method NoSuchMethod"));
    int calls = 0;
    // The comparison adds 1 for a matching entry and 0 otherwise, so calls counts log lines.
    for (const LogEntry& e : log.Entries()) calls += e.message.find("InvokeAction") != std::string::npos;
    EXPECT_EQ(calls, 1) << "an empty name does nothing";

    // A test button bound through the widget runs the rewarded test.
    GameObject* b = GameObject::CreateUI("TestVideoReward");
    // The name is assigned after AddComponent; on an active object the widget would wake before it
    // had one.
    b->SetActive(false);
    auto* button = b->AddComponent<Button>();
    b->AddComponent<AdsManagerUI>()->eventName = AdsManager::TestVideoRewardName;
    b->SetActive(true);
    ASSERT_TRUE(button->Press());
    PlayOut();
    EXPECT_GE(EventCount("ad_success"), 1);
}

// Builds a toast whose root stays inactive until the content panel, its CanvasGroup and the
// message text exist, so that it wakes with its parts complete.
class AdsToastTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::CreateUI("AdsToast");
        go->SetActive(false);
        panel = GameObject::CreateUI("Content", go->transform());
        group = panel->AddComponent<CanvasGroup>();
        toast = go->AddComponent<AdsToast>();
        toast->message = GameObject::CreateUI("Message", panel->transform())->AddComponent<Text>();
        go->SetActive(true);
    }
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    AdsToast* toast = nullptr;
};

TEST_F(AdsToastTest, AMessageFadesInHoldsAndFadesOutOnRealTime) {
    EXPECT_FALSE(panel->activeSelf()) << "hidden until a message comes";
    EXPECT_EQ(group->alpha, 0);
    Time::setTimeScale(0);  // a paused game does not hold the notice up
    AdsToast::ShowNotice("Video not ready", 1.0f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(toast->message->text(), "Video not ready");
    // Half a second into a one-second notice it is fully opaque; at 1.5 seconds the fade-out is
    // over and the panel is off.
    Engine::StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    Engine::StepSeconds(1.0f);
    EXPECT_FALSE(panel->activeSelf());

    // A second message while one is up replaces it and keeps its own time.
    AdsToast::ShowLoading("first", 0.5f);
    Engine::StepSeconds(0.4f);
    // The second message starts at 0.4 seconds. At 1.0 the first one's half second is long over,
    // but the second has used only 0.6 of its own second. At 2.0 it has run for 1.6 and is gone.
    AdsToast::ShowNotice("second", 1.0f);
    Engine::StepSeconds(0.6f);
    EXPECT_TRUE(panel->activeSelf()) << "the first message's fade-out no longer hides the panel";
    EXPECT_EQ(toast->message->text(), "second");
    Engine::StepSeconds(1.0f);
    EXPECT_FALSE(panel->activeSelf());
    Time::setTimeScale(1);
}

// A fixture of its own, because AdsToastTest creates a toast in SetUp and this case needs a world
// without one.
class AdsToastAbsent : public EngineTest {};

TEST_F(AdsToastAbsent, OnlyWarns) {
    AdsToast::ShowNotice("hello", 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AdsToast NULL"));
}
}  // namespace
