/*
 * Checks the countdown widget, which stores an absolute point in time under its object's name and
 * shows the time left until then. The wall clock is replaced by a fixed one that only the tests
 * move, so the expected texts are exact. A test may write the store first, then builds the widget,
 * sets a time, runs frames and reads the label, the store and the event counters. A press before
 * the point reports "not time"; a press after it reports "time" and clears the point from label
 * and store.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/Prefs.h"
#include "ui/UITimeCountDown.h"
#include "tests/framework/DataFolder.h"

namespace {
class UITimeCountDownTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        now = *DateTime::FromParts(2026, 3, 1, 12, 0, 0);
        // Fixed before any widget exists, since a widget compares its stored point with the clock.
        DateTime::SetNowOverride(now);
        root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
    }
    void TearDown() override {
        // The override is global, so leaving it set would freeze the clock for tests that follow.
        DateTime::SetNowOverride(std::nullopt);
        DataFolderTest::TearDown();
    }
    // A widget as a scene builds it; the name is its store key.
    UITimeCountDown* Widget(const std::string& name = "DailyGift") {
        GameObject* go = GameObject::CreateUI(name, root->transform());
        // Inactive while it is put together, so that the label, button and listeners are in place
        // before the widget first runs.
        go->SetActive(false);
        auto* w = go->AddComponent<UITimeCountDown>();
        w->countDownStatus = GameObject::CreateUI("Status", go->transform())->AddComponent<Text>();
        GameObject* b = GameObject::CreateUI("Claim", go->transform());
        b->AddComponent<Image>();
        w->button = b->AddComponent<Button>();
        // The counters belong to the fixture, so several widgets in one test add to the same
        // totals.
        w->EventIsTime.AddListener([this] { ++dueEvents; });
        w->EventIsNotTime.AddListener([this] { ++notDueEvents; });
        w->OnTime.Add([this](DateTime) { ++onTimes; });
        go->SetActive(true);
        return w;
    }
    // Wall clock and game time move together.
    void Advance(int seconds) {
        // Sixty small steps a second let the widget see time pass as in play, not as one jump.
        for (int i = 0; i < seconds * 60; ++i) {
            now = now.AddTicks(TimeSpan::TicksPerSecond / 60);
            DateTime::SetNowOverride(now);
            Frames(1);
        }
        Frames(2);  // game time sums 1/60 steps a little short of the wall clock
    }
    static std::string Shown(UITimeCountDown* w) { return w->countDownStatus->text(); }
    static bool StatusVisible(UITimeCountDown* w) { return w->countDownStatus->gameObject()->activeSelf(); }

    DateTime now;
    GameObject* root = nullptr;
    int dueEvents = 0, notDueEvents = 0, onTimes = 0;
};
}  // namespace

TEST_F(UITimeCountDownTest, UnsetWidgetShowsHiddenDashesAndMinutesCountDownEachSecond) {
    UITimeCountDown* w = Widget();
    Frames(1);
    EXPECT_EQ(Shown(w), "--");
    EXPECT_FALSE(StatusVisible(w));

    w->SetTimeInMinutes(5);
    Frames(1);
    EXPECT_EQ(Shown(w), "-05:00");
    EXPECT_TRUE(StatusVisible(w));
    // The store holds the end point, not the time left, so a countdown goes on while no widget
    // exists.
    EXPECT_EQ(Prefs::GetString("DailyGift"), now.AddMinutes(5).ToString());
    Advance(1);
    EXPECT_EQ(Shown(w), "-04:59");
    w->SetTimeInMinutes(60);  // a running countdown is not moved
    Advance(1);
    EXPECT_EQ(Shown(w), "-04:58");
    // 12:00 plus the first 5 minutes; the later call for 60 minutes left it alone.
    EXPECT_EQ(w->PointTime(), *DateTime::FromParts(2026, 3, 1, 12, 5, 0));
}

TEST_F(UITimeCountDownTest, HoursShowAsTotalHoursPastADay) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Hours are not wrapped into days: 49 * 3600 + 61 is 176461 s, shown as 49:01:01. Below an
    // hour the hours part is dropped, so 3599 s gives 59:59.
    for (const Case& c : {Case{2 * 3600, "-02:00:00"}, Case{25 * 3600, "-25:00:00"},
                          Case{49 * 3600 + 61, "-49:01:01"}, Case{3599, "-59:59"}, Case{61, "-01:01"}}) {
        SCOPED_TRACE(c.shown);
        // A name of its own for each case; with a shared one the widget would find the previous
        // case's point and refuse the new time.
        UITimeCountDown* w = Widget("W" + std::to_string(c.seconds));
        w->SetTimeInSeconds(c.seconds);
        Frames(1);
        EXPECT_EQ(Shown(w), c.shown);
    }
}

TEST_F(UITimeCountDownTest, APointSetAtNowIsDueAtOnce) {
    UITimeCountDown* w = Widget();
    w->SetTimeInSeconds(0);
    Frames(1);
    EXPECT_EQ(Shown(w), "NOW Action!");
    EXPECT_TRUE(w->IsTime());
    EXPECT_EQ(w->status(), "");
    ASSERT_TRUE(UI::Click(w->button.get()));
    EXPECT_EQ(dueEvents, 1);
    EXPECT_EQ(notDueEvents, 0);
    EXPECT_EQ(Shown(w), "--");
}

TEST_F(UITimeCountDownTest, WidgetCreatedAfterItsSavedPointShowsTheDueTextAndTellsOnce) {
    // Must be stored before Widget(), which reads the point as it comes up.
    Prefs::SetString("DailyGift", now.AddSeconds(-30).ToString());
    UITimeCountDown* w = Widget();
    // Several frames, to show that the due notice is given once and not on each frame.
    Frames(3);
    EXPECT_EQ(Shown(w), "NOW Action!");
    EXPECT_EQ(onTimes, 1);
    EXPECT_EQ(log.Count("NOW is the time! Do something!"), 1);
    EXPECT_TRUE(w->IsTime());
}

TEST_F(UITimeCountDownTest, RunningOutWhileShownKeepsTheLastTextUntilTheNextRefresh) {
    UITimeCountDown* w = Widget();
    w->SetTimeInSeconds(2);
    Advance(4);
    // rfind with position 0 matches only at the start, so this is a prefix test; it accepts any
    // last text below ten seconds.
    EXPECT_EQ(Shown(w).rfind("-00:0", 0), 0u) << Shown(w);
    EXPECT_EQ(onTimes, 0);
    // Switching off and on forces the refresh that finds the point passed and swaps in the due
    // text.
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Shown(w), "NOW Action!");
}

TEST_F(UITimeCountDownTest, PressesReportTheTimeAndADuePressIsForgottenAcrossRestarts) {
    UITimeCountDown* w = Widget();
    w->SetTimeInSeconds(3);
    Frames(1);
    ASSERT_TRUE(UI::Click(w->button.get()));
    EXPECT_EQ(notDueEvents, 1);
    EXPECT_EQ(dueEvents, 0);
    // 4 s on a 3 s countdown puts the next press past the point.
    Advance(4);
    ASSERT_TRUE(UI::Click(w->button.get()));
    EXPECT_EQ(dueEvents, 1);
    EXPECT_EQ(Shown(w), "--");
    EXPECT_FALSE(StatusVisible(w));
    EXPECT_FALSE(Prefs::HasKey("DailyGift"));

    // A restart reads nothing back: not due again, and a new point time can be set.
    Object::Destroy(w->gameObject());
    Frames(1);
    // Same name, so it looks under the same key as the destroyed widget and finds it gone.
    UITimeCountDown* again = Widget();
    Frames(1);
    EXPECT_FALSE(again->IsTime());
    EXPECT_EQ(Shown(again), "--");
    again->SetTimeInSeconds(10);
    Frames(1);
    EXPECT_EQ(Shown(again), "-00:10");
}

TEST_F(UITimeCountDownTest, ResetAndDamagedStoreBothLeaveNoPointTime) {
    Prefs::SetString("DailyGift", "not a date");
    UITimeCountDown* w = Widget();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unreadable point time"));
    // MinValue is how "no point set" reads, here after text that does not parse as a date.
    EXPECT_EQ(w->PointTime(), DateTime::MinValue());
    w->SetTimeInHours(1);
    Frames(1);
    EXPECT_EQ(Shown(w), "-01:00:00");
    // Takes effect without a frame, and unlike a running countdown it leaves the widget open to a
    // new time.
    w->ResetTime();
    EXPECT_EQ(Shown(w), "--");
    EXPECT_FALSE(Prefs::HasKey("DailyGift"));
    w->SetTimeInMinutes(2);
    Frames(1);
    EXPECT_EQ(Shown(w), "-02:00");
}

TEST_F(UITimeCountDownTest, DueTextComesFromTheStoreWhenSet) {
    UITimeCountDown* w = Widget();
    EXPECT_EQ(w->CountDownStatusOnTime(), "NOW Action!");
    w->SetCountDownStatusOnTime("Claim!");
    // Changing the field does not win over the stored text: the getter returns the stored one and
    // writes it back into the field.
    w->countDownStatusOnTime = "other";
    EXPECT_EQ(w->CountDownStatusOnTime(), "Claim!");
    EXPECT_EQ(w->countDownStatusOnTime, "Claim!");
}
