// The consent popup's answers, and the platform steps this build stands in for: tracking authorisation
// and the game services.
#include <gmock/gmock.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/sdk/Sdk.h"
#include "engine/storage/Prefs.h"
#include "services/ATTHelper.h"
#include "services/GPGSManager.h"
#include "services/UIGDPRConsent.h"
#include "tests/game/GameTest.h"

namespace {
using ::testing::ElementsAre;
using ::testing::Pair;

// An empty component, needed because a coroutine has to be started on some behaviour.
class Host : public MonoBehaviour {};

class ConsentTest : public GameTest {
protected:
    // The popup object stays inactive while its components are added and its navigation is set, so
    // it wakes fully wired. The frame at the end lets it settle before a test shows it.
    void SetUp() override {
        GameTest::SetUp();
        sdk::SdkSettings::Reset();
        GameObject* root = GameObject::CreateUI("Canvas");
        root->AddComponent<UIAnimManager>();
        GameObject* go = GameObject::CreateUI("UIGDPRConsent", root->transform());
        go->SetActive(false);
        go->AddComponent<UIAnim>()->navigation = NavigationType::Popup;
        popup = go->AddComponent<UIGDPRConsent>();
        go->SetActive(true);
        Frames(1);
    }
    void TearDown() override {
        sdk::SdkSettings::Reset();
        GameTest::TearDown();
    }
    UIGDPRConsent* popup = nullptr;
};

TEST_F(ConsentTest, EachAnswerReachesTheMediationServiceOnceIsSavedAndHidesThePopup) {
    struct Case {
        bool allow;
    };
    // Both answers go through the same popup and the same saved preference, so the second pass
    // also proves that a refusal replaces the earlier permission.
    for (const Case& c : std::vector<Case>{{true}, {false}}) {
        SCOPED_TRACE(c.allow ? "allow" : "refuse");
        // Starts the simulated service afresh, so the consent read below comes from this pass.
        sdk::MediationSim().reset(sdk::SdkSettings::Current().mediation);
        int calls = 0;
        popup->onChangedConsent = [&calls] { ++calls; };
        popup->Show();
        // Gives the show animation time to finish; the answer is pressed only once the status is
        // IsShow.
        Frames(40);
        ASSERT_EQ(popup->_animation->status(), UIAnimStatus::IsShow);
        if (c.allow)
            popup->Ins_AllowConsent();
        else
            popup->Ins_WontAllowConsent();
        Frames(40);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sdk::MediationSim().consent(), std::optional<bool>(c.allow));
        // The child flag is the same text for both answers, as it does not depend on the consent.
        EXPECT_THAT(sdk::MediationSim().metaData(), ElementsAre(Pair("is_child_directed", "false")));
        EXPECT_EQ(popup->_animation->status(), UIAnimStatus::IsHide);
        EXPECT_EQ(UIGDPRConsent::SavedConsent(), std::optional<bool>(c.allow));

        // A later start tells the service the same answer without asking again.
        Prefs::Reload();
        // The service is reset again so that its answer can come only from the saved value, not
        // from the button pressed above.
        sdk::MediationSim().reset(sdk::SdkSettings::Current().mediation);
        UIGDPRConsent::ApplySavedConsent();
        EXPECT_EQ(sdk::MediationSim().consent(), std::optional<bool>(c.allow));
    }
}

// An empty optional means that no answer was given, which must stay distinct from a saved refusal:
// the service then receives neither a consent value nor metadata.
TEST_F(ConsentTest, NoSavedAnswerTellsTheServiceNothing) {
    EXPECT_EQ(UIGDPRConsent::SavedConsent(), std::nullopt);
    UIGDPRConsent::ApplySavedConsent();
    EXPECT_EQ(sdk::MediationSim().consent(), std::nullopt);
    EXPECT_TRUE(sdk::MediationSim().metaData().empty());
}

TEST_F(ConsentTest, TheTrackingStepEndsAfterOneFrame) {
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    Coroutine step = host->StartCoroutine(ATTHelper::DOCheckATT());
    // The coroutine has run to its first yield and is still waiting there; the frames that follow
    // let it finish.
    EXPECT_TRUE(step.running());
    Frames(2);
    EXPECT_FALSE(step.running());
}

TEST_F(ConsentTest, GameServicesHaveNoCloudAndNoSignedInUser) {
    std::vector<int> saves;
    std::vector<std::pair<int, bool>> loads;
    GPGSManager::SaveCloud({1, 2, 3}, [&saves](int status) { saves.push_back(status); });
    GPGSManager::LoadCloud([&loads](int status, std::optional<std::vector<uint8_t>> data) {
        loads.emplace_back(status, data.has_value());
    });
    // No frame is stepped between the calls and these checks, so both callbacks must have run
    // before SaveCloud and LoadCloud returned. The load reports -1 with no data at all, not with
    // an empty vector.
    EXPECT_THAT(saves, ElementsAre(-1)) << "reported at once";
    EXPECT_THAT(loads, ElementsAre(Pair(-1, false)));

    EXPECT_FALSE(GPGSManager::IsAuthenticated());
    GPGSManager::localUser = GPGSManager::LocalUser{"player-1", true};
    EXPECT_TRUE(GPGSManager::IsAuthenticated());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "GPGSManager Authenticatedplayer-1 True"));

    int loaded = 0;
    // The handler is added before the component exists, because OnLoaded fires while the component
    // is being added and a later subscriber would miss it.
    GPGSManager::OnLoaded.Add([&loaded](std::optional<std::string> value) {
        EXPECT_EQ(value, std::nullopt);
        ++loaded;
    });
    auto* manager = GameObject::Create("GPGSManager")->AddComponent<GPGSManager>();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(GPGSManager::instance.get(), manager);
    GPGSManager::Init();
}
}  // namespace
