// The rate-us prompt across runs, its two buttons, the feedback form it leads to, and the in-app review
// that this platform does not have.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/device/Browser.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/Sdk.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/data/UserData.h"
#include "services/PopupFeedback.h"
#include "services/PopupReview.h"
#include "tests/game/GameTest.h"

namespace {
using ::testing::ElementsAre;

// Walks the rate-us prompt through its real buttons: CheckToShow compares the wins in the user
// record with a saved threshold, then Rate leads to the store page and Close to the feedback form.
// Outcomes are read from the popups' status, the saved values, the opened pages, the log and the
// simulated analytics. Popups move over several frames and one still coming in blocks another, so
// tests call Settle between steps. NewRun stands for a program restart: saved values stay while
// statics and scene objects are built anew. Host is an empty component that gives a coroutine
// something to run on.
class Host : public MonoBehaviour {};

class PopupReviewTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        sdk::SdkSettings::Reset();
        // Loads the user record. BuildPopups alone leaves it null, which a test below relies on,
        // and user() cannot be called then.
        StartRun();
        BuildPopups();
    }
    void TearDown() override {
        sdk::SdkSettings::Reset();
        GameTest::TearDown();
    }

    // What a run has: the record, analytics ready, an interface root and the two popups.
    void BuildPopups() {
        // Initialization at start is switched off because the status is set by hand on the next
        // line.
        GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>()->initAtStart = false;
        FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialized);
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<UIAnimManager>();
        canvas = root->transform();

        GameObject* r = Popup("PopupReview");
        review = r->AddComponent<PopupReview>();
        review->androidAppId = "com.studio.game";
        review->submitButton = ButtonOn(r, "Rate");
        review->closeButton = ButtonOn(r, "Close");
        GameObject* f = Popup("PopupFeedback");
        feedback = f->AddComponent<PopupFeedback>();
        feedback->contentFeedback = GameObject::CreateUI("Content", f->transform())->AddComponent<InputField>();
        feedback->submitFeedbackButton = ButtonOn(f, "Send");
        // Woken only now, when the buttons, the input field and the store id have all been
        // assigned; the frame below then runs their starts.
        r->SetActive(true);
        f->SetActive(true);
        Frames(1);
    }
    // Returns the popup inactive, so the caller can add and wire the remaining components before
    // anything wakes.
    GameObject* Popup(const std::string& name) {
        GameObject* go = GameObject::CreateUI(name, canvas);
        go->SetActive(false);
        UIAnim* anim = go->AddComponent<UIAnim>();
        anim->navigation = NavigationType::Popup;
        return go;
    }
    static Handle<Button> ButtonOn(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::CreateUI(name, parent->transform());
        go->AddComponent<Image>();
        return Handle<Button>(go->AddComponent<Button>());
    }

    // Dereferences the record, so it may be used only after StartRun or Restart has loaded one.
    static UserData& user() { return *DataManager::UserData(); }
    UIAnimStatus ReviewStatus() const { return review->anim->status(); }
    UIAnimStatus FeedbackStatus() const { return feedback->anim->status(); }
    static void Settle() { Frames(40); }
    // A new run of the program: statics from program start, the saved values read again.
    void NewRun(int totalWin) {
        Restart();
        BuildPopups();
        user().totalWin = totalWin;
    }
    static std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (const sdk::LoggedEvent& e : sdk::AnalyticsSim().events()) names.push_back(e.name);
        return names;
    }
    // Returns a pointer to a static copy, so it does not depend on the list of events, but the
    // next successful search overwrites it. Null means no event of that name was logged.
    static const sdk::LoggedEvent* Event(const std::string& name) {
        static sdk::LoggedEvent found;
        for (const sdk::LoggedEvent& e : sdk::AnalyticsSim().events())
            if (e.name == name) return &(found = e);
        return nullptr;
    }

    // These three do not own what they point to: the scene does, and BuildPopups sets them anew
    // for each run.
    Transform* canvas = nullptr;
    PopupReview* review = nullptr;
    PopupFeedback* feedback = nullptr;
};

TEST_F(PopupReviewTest, APlayerWhoKeepsClosingIsAskedAtThreeThenAtSixAndNeverAgain) {
    struct Step {
        int totalWin;
        bool newRun;
        bool shows;
        int thresholdAfter;
    };
    // The rows build on one another and cannot be reordered: the threshold goes from 3 to 6 with
    // the first prompt and to -1 with the second, and the "shown" flag lasts until the next new
    // run.
    const std::vector<Step> steps{
        {2, false, false, 3},   // a fresh install: not yet
        {3, false, true, 6},    // the first prompt
        {4, false, false, 6},   // not twice in one run
        {5, true, false, 6},    // a later run, below the new threshold
        {6, false, true, -1},   // the second and last prompt
        {50, true, false, -1},  // never again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("totalWin " + std::to_string(s.totalWin));
        if (s.newRun) NewRun(s.totalWin);
        user().totalWin = s.totalWin;
        PopupReview::CheckToShow();
        Settle();
        EXPECT_EQ(ReviewStatus() == UIAnimStatus::IsShow, s.shows);
        EXPECT_EQ(PopupReview::CountWinToShow(), s.thresholdAfter);
        // The default of 3 matters in the first row, where no prompt has appeared and nothing need
        // be stored yet.
        EXPECT_EQ(Prefs::GetInt(PopupReview::kCountKey, 3), s.thresholdAfter) << "saved at once";
        if (s.shows) {
            ASSERT_TRUE(review->closeButton->Press());
            Settle();
            EXPECT_EQ(EventNames().back(), "rate_close");
            // Closing leads to the feedback form; leave it empty.
            ASSERT_EQ(FeedbackStatus(), UIAnimStatus::IsShow);
            // Sending an empty form just closes it, so the next row begins with no popup open and
            // the show is not refused for that reason.
            ASSERT_TRUE(feedback->submitFeedbackButton->Press());
            Settle();
        }
    }
    // Comes from the first row: 2 wins against a threshold of 3.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "IsTimeToShow Show Review IsRated: False IsShowed False 2/3"));
}

TEST_F(PopupReviewTest, RatingOpensTheStorePageSavesTheFlagAndStopsThePrompt) {
    user().totalWin = 3;
    user().SetTotalPlay(7);
    bool rated = false;
    PopupReview::CheckToShow();
    Settle();
    ASSERT_EQ(ReviewStatus(), UIAnimStatus::IsShow);
    // The popup's own callback is copied out before the field is replaced, and the wrapper calls
    // it, so the normal behaviour still runs.
    auto keep = review->actionOnRate;
    review->actionOnRate = [&rated, keep] {
        rated = true;
        keep();
    };
    ASSERT_TRUE(review->submitButton->Press());
    Settle();

    EXPECT_THAT(Browser::opened(), ElementsAre("market://details?id=com.studio.game"));
    const sdk::LoggedEvent* e = Event("rate_submit");
    ASSERT_NE(e, nullptr);
    // The play count goes out as a 64-bit integer, and the comparison covers the type as well as
    // the number.
    EXPECT_THAT(e->parameters, ElementsAre(sdk::Parameter("total_play", int64_t{7})));
    EXPECT_TRUE(rated) << "after the popup has hidden";
    EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsHide);
    EXPECT_EQ(FeedbackStatus(), UIAnimStatus::IsHide) << "rating does not ask for feedback";
    EXPECT_EQ(Prefs::GetInt(PopupReview::kRatedKey), 1);
    EXPECT_EQ(PopupReview::CountWinToShow(), -1);

    // 100 wins would pass either threshold, so only the saved rating keeps the prompt away.
    NewRun(100);
    PopupReview::CheckToShow();
    Settle();
    EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsHide) << "a player who rated is never asked again";
}

TEST_F(PopupReviewTest, AStoreIdThatFailsTheCheckOpensNothingAndKeepsThePopup) {
    for (const char* bad : {"com.studio.game; rm -rf ~", "", "../../etc/passwd", "id with space"}) {
        SCOPED_TRACE(bad);
        review->androidAppId = bad;
        // Arms the prompt again for each id: the round before marked it as shown and moved the
        // threshold from 3 to 6.
        PopupReview::IsShowed = false;
        PopupReview::SetCountWinToShow(3);
        user().totalWin = 3;
        PopupReview::CheckToShow();
        Settle();
        ASSERT_EQ(ReviewStatus(), UIAnimStatus::IsShow);
        review->submitButton->Press();
        Settle();
        EXPECT_TRUE(Browser::opened().empty());
        // With no page opened, the player does not count as having rated.
        EXPECT_FALSE(PopupReview::IsRated());
        EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsShow) << "the popup stays";
        EXPECT_TRUE(log.Contains(LogLevel::Exception, "the store page could not be opened"));
        review->closeButton->Press();
        Settle();
        // Close has brought up the feedback form. It is hidden here so that it cannot stand in the
        // way of the next round's prompt.
        feedback->Hide();
        Settle();
    }
    // The submit event depends on the page having opened, so none of the four ids may leave one.
    EXPECT_EQ(Event("rate_submit"), nullptr);
}

TEST_F(PopupReviewTest, APromptThatCouldNotAppearIsNotUsedUp) {
    // Another popup still coming in refuses the show.
    GameObject* other = Popup("Other");
    other->SetActive(true);
    // There is deliberately no Settle after this Show: the other popup has to be still moving when
    // the check comes.
    other->GetComponent<UIAnim>()->Show();
    user().totalWin = 3;
    PopupReview::CheckToShow();
    EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsHide);
    // The flag and the threshold change only once the popup really shows, so the check after
    // Settle can use the same chance and then moves 3 to 6.
    EXPECT_FALSE(PopupReview::IsShowed);
    EXPECT_EQ(PopupReview::CountWinToShow(), 3);
    Settle();
    PopupReview::CheckToShow();
    Settle();
    EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsShow);
    EXPECT_EQ(PopupReview::CountWinToShow(), 6);
}

TEST_F(PopupReviewTest, NothingHappensWithoutAPopupOrWithoutARecord) {
    user().totalWin = 10;
    Object::Destroy(review->gameObject());
    Frames(1);
    PopupReview::CheckToShow();
    PopupReview::Show();
    EXPECT_FALSE(PopupReview::IsShowed);
    // -99 is a value the prompt does not store, so getting it back proves that nothing was written
    // under the key.
    EXPECT_EQ(Prefs::GetInt(PopupReview::kCountKey, -99), -99);

    // A run whose record is not loaded yet.
    Engine::Shutdown();
    // Starts the engine over without StartRun, so the popups exist but no record does.
    // IsTimeToShow must then answer false instead of reading through a null record.
    Engine::Reset();
    Prefs::Reload();
    BuildPopups();
    ASSERT_EQ(DataManager::UserData(), nullptr);
    EXPECT_FALSE(PopupReview::IsTimeToShow());
    PopupReview::CheckToShow();
    EXPECT_EQ(ReviewStatus(), UIAnimStatus::IsHide);
    PopupFeedback::instance.reset();
    PopupFeedback::ShowFeedback(0);  // nothing without a form
}

TEST_F(PopupReviewTest, FeedbackTextGoesOutOnceAsOneDirectEvent) {
    // Analytics still starting: the form sends anyway, past the gate.
    FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialing);
    struct Case {
        int star;
        std::string text;
        bool sends;
    };
    for (const Case& c : std::vector<Case>{{0, "Too hard at level 4", true}, {4, "Nice", true}, {2, "", false}}) {
        SCOPED_TRACE(c.text);
        // Events pile up over the cases, so each one is judged by what it adds to this count.
        const size_t before = sdk::AnalyticsSim().events().size();
        PopupFeedback::ShowFeedback(c.star);
        Settle();
        ASSERT_EQ(FeedbackStatus(), UIAnimStatus::IsShow);
        EXPECT_EQ(feedback->contentFeedback->text(), "") << "cleared on opening";
        EXPECT_TRUE(feedback->submitFeedbackButton->interactable);
        feedback->contentFeedback->SetText(c.text);
        ASSERT_TRUE(feedback->submitFeedbackButton->Press());
        // The first press turns the button off, and the second returns false. Opening the form
        // again enables it, as the check above shows on each round.
        EXPECT_FALSE(feedback->submitFeedbackButton->Press()) << "a second tap sends nothing";
        Settle();
        EXPECT_EQ(FeedbackStatus(), UIAnimStatus::IsHide);
        if (!c.sends) {
            EXPECT_EQ(sdk::AnalyticsSim().events().size(), before);
            continue;
        }
        const std::vector<sdk::LoggedEvent> events = sdk::AnalyticsSim().events();
        ASSERT_EQ(events.size(), before + 1);
        const sdk::LoggedEvent& e = events.back();
        EXPECT_EQ(e.name, "feedback");
        // The vectors are compared element by element, so the order of the parameters counts too.
        std::vector<sdk::Parameter> expected{
            {"appBundleID", std::string(Application::identifier())},
            {"platform", std::string(ToString(SystemInfo::platform()))},
            {"content", c.text},
        };
        // The rating is sent as text, and 0 stands for no rating, in which case the parameter is
        // left out altogether.
        if (c.star > 0) expected.emplace_back("star", std::to_string(c.star));
        EXPECT_EQ(e.parameters, expected) << "verbatim, not rewritten by the gate";
    }
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Too hard at level 4")) << "the player's words are not logged";
}

TEST_F(PopupReviewTest, LongFeedbackIsCutOnACharacterBoundary) {
    std::string text;
    // Makes 120 characters in 180 bytes. A cut after 100 bytes would fall inside an "é", since 33
    // pairs take 99 bytes; counting 100 characters gives 50 pairs, or 150 bytes.
    for (int i = 0; i < 60; ++i) text += "é!";  // two-byte and one-byte characters
    const std::string cut = PopupFeedback::CapContent(text);
    EXPECT_EQ(cut.size(), 150u) << "100 characters: 50 of two bytes, 50 of one";
    EXPECT_EQ(cut, text.substr(0, 150));
    EXPECT_EQ(PopupFeedback::CapContent("short"), "short");
}

TEST_F(PopupReviewTest, TheInAppReviewReportsFalseAfterOneFrame) {
    std::vector<bool> reports;
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    // Starting the coroutine must not report at once; the answer comes in a later frame. Two
    // frames also show that false is reported only once.
    host->StartCoroutine(PopupReview::RequestReview([&reports](bool ok) { reports.push_back(ok); }));
    EXPECT_TRUE(reports.empty());
    Frames(2);
    EXPECT_THAT(reports, ElementsAre(false));
}
}  // namespace
