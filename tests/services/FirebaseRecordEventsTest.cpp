// Events and properties that need the player's record.
#include <gmock/gmock.h>

#include "engine/device/SystemInfo.h"
#include "engine/sdk/Sdk.h"
#include "game/data/UserData.h"
#include "tests/game/GameTest.h"

using ::testing::ElementsAre;
using namespace sdk;

namespace {
class FirebaseRecordEventsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SdkSettings::Reset();
        // initAtStart is cleared before a frame passes, so the manager begins no start-up run of
        // its own; the status such a run would reach is set by hand on the next line.
        GameObject::Create("FirebaseManager")->AddComponent<FirebaseManager>()->initAtStart = false;
        FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialized);
        SystemInfo::SetDeviceUniqueIdentifier("dev-4711");
    }
    void TearDown() override {
        SdkSettings::Reset();
        GameTest::TearDown();
    }
    SimAnalyticsService& sim = AnalyticsSim();
};
}  // namespace

// Analytics already counts as Initialized here, so it is the missing record alone that keeps both
// calls quiet: StartRun is left out on purpose.
TEST_F(FirebaseRecordEventsTest, NothingIsSentWithoutALoadedRecord) {
    FirebaseManager::SetUserId();
    FirebaseManager::LogIAP("mavo_remove_ads", IAPEvent::Success);
    EXPECT_TRUE(sim.events().empty());
    EXPECT_TRUE(sim.userProperties().empty());
}

TEST_F(FirebaseRecordEventsTest, IdentifiersReachTheServiceButNotTheLog) {
    StartRun();
    // The run may already have set properties, so the new ones are looked up from this count on:
    // user_id at before, the other two at before + 1 and before + 2.
    auto before = sim.userProperties().size();
    FirebaseManager::SetUserId();
    auto props = sim.userProperties();
    ASSERT_EQ(props.size(), before + 3);
    EXPECT_EQ(props[before], (UserProperty{"user_id", "dev-4711"}));
    EXPECT_EQ(props[before + 1], (UserProperty{"attribution_id", "sim-attribution-id"}));
    EXPECT_EQ(props[before + 2], (UserProperty{"mediation_advertiser_id", "sim-advertiser-id"}));
    auto event = sim.events().back();
    EXPECT_EQ(event.name, "set_user_property");
    EXPECT_THAT(event.parameters, ElementsAre(Parameter("user_id", "dev-4711"),
                                              Parameter("attribution_id", "sim-attribution-id"),
                                              Parameter("mediation_advertiser_id", "sim-advertiser-id"),
                                              Parameter("advertising_id", "")));
    // The values must stay out of the log although the service receives them; the check after the
    // loop shows that the log line itself was written, with the property's name.
    for (const char* secret : {"dev-4711", "sim-attribution-id", "sim-advertiser-id"})
        EXPECT_FALSE(log.Contains(secret)) << secret;
    EXPECT_TRUE(log.Contains("SetUserId: user_id:"));
}

TEST_F(FirebaseRecordEventsTest, APurchaseEventCarriesTheRecordsTotals) {
    StartRun();
    DataManager::UserData()->SetTotalSoftCurrency(120);
    FirebaseManager::LogIAP("mavo_remove_ads", IAPEvent::Success);
    auto event = sim.events().back();
    EXPECT_EQ(event.name, "mavo_remove_ads_success");
    // ASSERT rather than EXPECT, since the lines below index into the list and a shorter one would
    // be read past its end.
    ASSERT_EQ(event.parameters.size(), 4u);
    EXPECT_EQ(event.parameters[0].name, "totalplay");
    EXPECT_EQ(event.parameters[0].kind(), ParameterKind::Long);
    EXPECT_EQ(event.parameters[2], Parameter("totalsoftcurrency", int64_t{120}));
}
