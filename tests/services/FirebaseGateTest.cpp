/*
 * Checks what reaches the simulated analytics service through FirebaseManager's static functions.
 * Custom events, user properties and predefined events are held back unless a manager exists and
 * the analytics status is Initialized, and custom events also have their names and parameters
 * rewritten on the way. The tests set the status by hand, call the manager, then compare the
 * events and properties the simulator received with the lines in the log. The last test runs the
 * start-up instead, because tokens and messages arrive through handlers registered there.
 */
#include "framework/CurrencyType.h"
#include "framework/ItemData.h"
#include "tests/services/FirebaseTest.h"

using ::testing::ElementsAre;
using namespace sdk;
using S = FirebaseStatus;

namespace {
// Opens the gate directly by setting the status, so these tests do not depend on the start-up
// sequence.
class FirebaseGateTest : public FirebaseTest {
protected:
    void SetUp() override {
        FirebaseTest::SetUp();
        FirebaseManager::SetAnalyticStatus(S::Initialized);
    }
};
}  // namespace

// Each case closes the gate for a different reason and expects a warning that names it.
TEST_F(FirebaseGateTest, EventsBeforeReadyAreDroppedNotQueued) {
    struct Case {
        const char* name;
        bool manager;
        S status;
        std::string event;
        const char* warning;
    };
    const Case cases[] = {
        {"no manager", false, S::Initialized, "skin_click", "[Firebase] NULL"},
        {"initialising", true, S::Initialing, "skin_click", "[Firebase] AnalyticStatus: Initialing skin_click"},
        {"failed", true, S::UnkownError, "rate_close", "[Firebase] AnalyticStatus: UnkownError rate_close"},
        {"empty name", true, S::Initialized, "", "eventName IsNullOrEmpty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp leaves a live manager with the status Initialized, which the case then spoils in
        // its own way.
        Engine::Reset();
        SetUp();
        log.Clear();
        // Destroyed at once, because an ordinary Destroy would leave the manager in place until
        // the end of the frame and the call below would still find it.
        if (!c.manager) Object::DestroyImmediate(manager->gameObject());
        FirebaseManager::SetAnalyticStatus(c.status);
        FirebaseManager::LogEvent(c.event, EventParams{{"a", 1}});
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        // Opens the gate afterwards and runs a few frames: a queued event would be sent now, so an
        // empty list proves that it was dropped.
        if (c.manager) FirebaseManager::SetAnalyticStatus(S::Initialized);
        Frames(5);
        EXPECT_TRUE(sim.events().empty());
    }
}

TEST_F(FirebaseGateTest, NamesAreCutLowerCasedAndMended) {
    struct Case {
        std::string in, out;
    };
    // Names are cut to 32 characters: in the second case the first 29 end at the underscore after
    // the letters, leaving room for 012. In the accented case 31 letters and one two-byte
    // character make 32 characters in 33 bytes, so the limit counts code points and never splits
    // one.
    const Case cases[] = {
        {"DoFetchRemoteData_Success", "dofetchremotedata_success"},
        {"Abcdefghij_Klmnopqrst_Uvwxyz_0123456789", "abcdefghij_klmnopqrst_uvwxyz_012"},
        {"ui.open", "ui_open"},
        {"Kay\xC4\xB1t_Ol", "kayit_ol"},                            // dotless i mended
        {std::string(31, 'a') + "\xC3\xA9" + "z", std::string(31, 'a') + "\xC3\xA9"},  // cut on a code point
        {"ITEM", "item"},
    };
    for (const Case& c : cases) {
        FirebaseManager::LogEvent(c.in);
        EXPECT_EQ(sim.events().back().name, c.out) << c.in;
        EXPECT_FALSE(sim.events().back().hadList);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "[Firebase] LogEvent: " + c.out));
    }
}

TEST_F(FirebaseGateTest, ParametersAreConvertedOneByOneInOrder) {
    struct Case {
        const char* name;
        std::string key;
        EventValue value;
        std::optional<Parameter> sent;
    };
    // Numbers are widened to double or int64. Text without an underscore or a space is split
    // before inner capitals and lower-cased, so IRON becomes i_r_o_n; with an underscore it keeps
    // its case, and with a space it is only lower-cased. The dotless i is mended either way.
    // EventValue::Text skips the splitting, so ItemX stays as it is. An empty key or value yields
    // no parameter.
    const Case cases[] = {
        {"float widened", "Ratio", 1.5f, Parameter("ratio", 1.5)},
        {"double", "d", 0.25, Parameter("d", 0.25)},
        {"int widened", "Level", 5, Parameter("level", int64_t{5})},
        {"int64", "big", int64_t{1} << 40, Parameter("big", int64_t{1} << 40)},
        {"capitals split", "v", "IRON", Parameter("v", "i_r_o_n")},
        {"camel case", "v", "ShowSuccess", Parameter("v", "show_success")},
        {"one word", "v", "Wifi", Parameter("v", "wifi")},
        {"underscore keeps case", "v", "Main_Menu", Parameter("v", "Main_Menu")},
        {"words", "v", "Hello World", Parameter("v", "hello world")},
        {"dotless i in text", "v", "Ba\xC4\xB1", Parameter("v", "bai")},
        {"dotless i with underscore", "v", "A_\xC4\xB1", Parameter("v", "A_i")},
        {"bool", "Flag", true, Parameter("flag", "True")},
        {"enumeration", "c", CurrencyType::Soft, Parameter("c", "Soft")},
        {"record text", "r", EventValue::Text("ItemX"), Parameter("r", "ItemX")},
        {"no value", "n", EventValue(), std::nullopt},
        {"no key", "", 3, std::nullopt},
        {"key not mended", "Item", 1, Parameter("item", int64_t{1})},
    };
    EventParams all;
    std::vector<Parameter> expected;
    for (const Case& c : cases) {
        // Each conversion is checked alone and then again as part of one event, where unsent
        // entries leave no gap and repeated keys such as v all stay, in order.
        EXPECT_EQ(FirebaseManager::ParameterOf(c.key, c.value), c.sent) << c.name;
        all.emplace_back(c.key, c.value);
        if (c.sent) expected.push_back(*c.sent);
    }
    FirebaseManager::LogEvent("all", all);
    // An empty parameter list and no list at all are different calls to the service, which hadList
    // tells apart.
    FirebaseManager::LogEvent("empty", EventParams{});
    FirebaseManager::LogEvent("none");
    auto events = sim.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].parameters, expected);
    EXPECT_TRUE(events[1].hadList);
    EXPECT_TRUE(events[1].parameters.empty());
    EXPECT_FALSE(events[2].hadList);
}

// Analytics must not disturb the game, so an exception from the service is logged and goes no
// further. The usual LogEvent line is absent because it is written only after the service has
// accepted the event.
TEST_F(FirebaseGateTest, AServiceFailureInsideTheGateIsSwallowed) {
    sim.script.logEventThrows = TaskError::Service(4, "Quota", "too many events");
    EXPECT_NO_THROW(FirebaseManager::LogEvent("skin_click"));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "too many events"));
    EXPECT_FALSE(log.Contains("[Firebase] LogEvent: skin_click"));
}

TEST_F(FirebaseGateTest, UserPropertiesGoThroughOneSetter) {
    struct Case {
        const char* name;
        bool manager;
        S status;
        std::optional<std::string> value;
        const char* line;
        bool sent;
    };
    const Case cases[] = {
        {"ready", true, S::Initialized, "New", "[Firebase] SetUser: Type property: New", true},
        {"no value", true, S::Initialized, std::nullopt, "[Firebase] AnalyticStatus: Initialized", false},
        {"not ready", true, S::Initialing, "New", "[Firebase] AnalyticStatus: Initialing", false},
        {"no manager", false, S::Initialized, "New", "[Firebase] NULL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SetUp();
        log.Clear();
        if (!c.manager) Object::DestroyImmediate(manager->gameObject());
        FirebaseManager::SetAnalyticStatus(c.status);
        FirebaseManager::SetUser("Type", c.value);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(sim.userProperties().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sim.userProperties()[0], (UserProperty{"Type", "New"})) << "the title keeps its case";
        }
        // The manager keeps its own list of properties, which must record only what was really
        // sent.
        EXPECT_EQ(FirebaseManager::UserProperties().size(), c.sent ? 1u : 0u);
    }
}

// Predefined events pass the same status check but skip the rewriting: Forest Level keeps its
// capitals and space, where a custom event would send forest level.
TEST_F(FirebaseGateTest, PredefinedEventsAreGatedButNotRewritten) {
    FirebaseManager::SetAnalyticStatus(S::Initialing);
    FirebaseManager::LogLevelStart(3, "Forest Level");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing"));
    EXPECT_TRUE(sim.events().empty());

    FirebaseManager::SetAnalyticStatus(S::Initialized);
    FirebaseManager::LogLevelStart(3, "Forest Level");
    FirebaseManager::LogEarnVirtualCurrency(50, "Coin");
    // Each tutorial call sends two events. Step 0 gives the begin event and tutotial_0_4, and the
    // finished step 4 gives the complete event and tutotial_4_4; with the two events before them
    // that makes six.
    FirebaseManager::LogTutorial(0, false, 4);
    FirebaseManager::LogTutorial(4, true, 4);
    auto events = sim.events();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].name, events::kLevelStart);
    EXPECT_THAT(events[0].parameters, ElementsAre(Parameter(events::kParameterLevel, int64_t{3}),
                                                  Parameter(events::kParameterLevelName, "Forest Level")));
    EXPECT_THAT(events[1].parameters, ElementsAre(Parameter(events::kParameterValue, int64_t{50}),
                                                  Parameter(events::kParameterVirtualCurrencyName, "Coin")));
    EXPECT_EQ(sim.eventNames(), (std::vector<std::string>{events::kLevelStart, events::kEarnVirtualCurrency,
                                                          events::kTutorialBegin, "tutotial_0_4",
                                                          events::kTutorialComplete, "tutotial_4_4"}));
    // The LogEvent line belongs to custom events, so its absence shows that predefined ones take
    // another path.
    EXPECT_FALSE(log.Contains("[Firebase] LogEvent: level_start"));
}

// The id keeps its capitals because it contains an underscore. isUnlocked is left at its default
// and is still sent, as False.
TEST_F(FirebaseGateTest, AnItemEventCarriesItsFlagsAsText) {
    ItemData item;
    item.id = "Skin_Ninja";
    item.isOwner = true;
    FirebaseManager::LogItem("skin_click", item);
    EXPECT_THAT(sim.events().at(0).parameters,
                ElementsAre(Parameter("itemdd", "Skin_Ninja"), Parameter("isowner", "True"),
                            Parameter("isunlocked", "False")));
}

TEST_F(FirebaseGateTest, TheTokenIsKeptAndPassedOnButNeverLogged) {
    // The start-up registers the token and message handlers, so it has to run before anything is
    // delivered.
    StartUp();
    sim.deliverToken("secret-token-123");
    Message m;
    m.title = "Sale";
    m.data = {{"k", "v"}};
    sim.deliverMessage(m);
    EXPECT_EQ(FirebaseManager::FirebaseToken(), "secret-token-123");
    EXPECT_EQ(AttributionSim().uninstallTokens(), std::vector<std::string>{"secret-token-123"});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Firebase] On Token Received:"));
    EXPECT_FALSE(log.Contains("secret-token-123"));
    ASSERT_TRUE(FirebaseManager::FirebaseMessage());
    EXPECT_EQ(FirebaseManager::FirebaseMessage()->title, "Sale");

    // Each start-up run registers its handlers once more, so the token reaches attribution twice.
    StartUp();
    sim.deliverToken("t2");
    // One token from the first delivery and two copies of t2 make three.
    EXPECT_EQ(AttributionSim().uninstallTokens().size(), 3u);
}
