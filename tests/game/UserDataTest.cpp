// The player's record: setters with their user-property mirrors and events, repairing getters, streaks,
// the gift-box text and the A/B group.
#include <climits>
#include <functional>
#include <set>
#include <stdexcept>

#include "game/data/UserData.h"
#include "tests/game/GameTest.h"

namespace {
using Props = std::vector<std::pair<std::string, std::string>>;

class UserDataTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // From here on the user properties that get sent are collected in properties in order of
        // sending, so comparing the list checks order and repeats as well as values.
        RecordUserProperties();
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with a fresh
    // record.
    UserData user;
};

// One step of a balance from one value to another. The flag hard chooses which of the two
// currencies moves; the other one's event must stay silent.
struct CurrencyCase {
    const char* name;
    bool hard;
    int from;
    int to;
    Props sent;                 // after the balance reached `from`
    // Pairs of change and new balance. The change is a size without a sign: going from 100 to 70
    // gives {30, 70}, and only the balance or the totals tell the direction.
    std::vector<std::pair<int, int>> events;
    int earn, spend;            // totals afterwards, starting from 0 and 0 before `from` was set
};

TEST_F(UserDataTest, CurrencyChangesMirrorTotalThenBalanceThenRaiseTheEvent) {
    // The earn and spend properties carry the running total, not the step. In "earn" the balance
    // goes 0, 70, 120, so the total sent is 120 although the event reports a change of 50. A
    // balance may go below zero: 10 to -15 counts as 25 spent.
    const CurrencyCase cases[] = {
        {"spend", false, 100, 70, {{"soft_currency_spend", "30"}, {"soft_currency", "70"}}, {{30, 70}}, 100, 30},
        {"earn", false, 70, 120, {{"soft_currency_earn", "120"}, {"soft_currency", "120"}}, {{50, 120}}, 120, 0},
        {"unchanged", false, 70, 70, {}, {}, 70, 0},
        {"hard earn", true, 0, 5, {{"hard_currency_earn", "5"}, {"hard_currency", "5"}}, {{5, 5}}, 5, 0},
        {"into debt", false, 10, -15, {{"soft_currency_spend", "25"}, {"soft_currency", "-15"}}, {{25, -15}}, 10, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData u;
        // Goes through the setter, so this first step already counts towards the totals. That is
        // why "spend" ends with 100 earned. What it sent is cleared on the next line.
        c.hard ? u.SetTotalHardCurrency(c.from) : u.SetTotalSoftCurrency(c.from);
        properties.clear();
        std::vector<std::pair<int, int>> events;
        // The events are static and shared by all records, so the handlers must be taken off again
        // at the end of the round. They hold references to this round's locals and would otherwise
        // run in the next one.
        auto& event = c.hard ? UserDataBase::OnHardCurrencyChanged : UserDataBase::OnSoftCurrencyChanged;
        auto& other = c.hard ? UserDataBase::OnSoftCurrencyChanged : UserDataBase::OnHardCurrencyChanged;
        UserDataBase::DataChangedDelegate listener([&](int change, int balance) {
            // The record is already changed when the listener runs.
            EXPECT_EQ(c.hard ? u.totalHardCurrency() : u.totalSoftCurrency(), balance);
            events.emplace_back(change, balance);
        });
        UserDataBase::DataChangedDelegate wrong([&](int, int) { ADD_FAILURE() << "the other currency's event"; });
        event += listener;
        other += wrong;

        c.hard ? u.SetTotalHardCurrency(c.to) : u.SetTotalSoftCurrency(c.to);

        EXPECT_EQ(properties, c.sent);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(c.hard ? u._totalHardEarn : u._totalSoftEarn, c.earn);
        EXPECT_EQ(c.hard ? u._totalHardSpend : u._totalSoftSpend, c.spend);
        event -= listener;
        other -= wrong;
    }
}

TEST_F(UserDataTest, BalancesAndTotalsSaturateInsteadOfWrapping) {
    user.SetTotalSoftCurrency(INT_MAX);
    // The step down is 4294967295, about twice what an int can hold, so the amount spent is
    // clamped to INT_MAX.
    user.SetTotalSoftCurrency(INT_MIN);
    EXPECT_EQ(user._totalSoftSpend, INT_MAX);  // the change itself exceeds 32 bits
    // The earned total was already INT_MAX after the first call. Adding another huge step must
    // leave it there, not wrap to a negative number.
    user.SetTotalSoftCurrency(INT_MAX);
    EXPECT_EQ(user._totalSoftEarn, INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MIN, -1), INT_MIN);
}

TEST_F(UserDataTest, CountersRefuseZeroNegativeAndUnchangedValues) {
    struct Counter {
        const char* title;  // as it reaches the service
        std::function<void(int64_t)> set;
        std::function<int64_t()> get;
    };
    // The wrappers give the counters one 64-bit signature. Only session is stored as an int, so
    // its value is narrowed on the way in and widened on the way out.
    const Counter counters[] = {
        {"session", [&](int64_t v) { user.SetSession(static_cast<int>(v)); }, [&] { return int64_t{user.session()}; }},
        {"total_play", [&](int64_t v) { user.SetTotalPlay(v); }, [&] { return user.totalPlay(); }},
        {"total_timeplay", [&](int64_t v) { user.SetTotalTimePlay(v); }, [&] { return user.totalTimePlay(); }},
        {"ad_interstitial", [&](int64_t v) { user.SetAdInterstitial(v); }, [&] { return user.adInterstitial(); }},
        {"ad_rewarded", [&](int64_t v) { user.SetAdRewarded(v); }, [&] { return user.adRewarded(); }},
        {"ad_banner", [&](int64_t v) { user.SetAdBanner(v); }, [&] { return user.adBanner(); }},
    };
    for (const auto& c : counters) {
        SCOPED_TRACE(c.title);
        properties.clear();
        // Of the four calls only the first gets through: the second repeats the value, and 0 and
        // -2 are not positive. One property is therefore sent, and the counter stays at 4.
        c.set(4);
        c.set(4);
        c.set(0);
        c.set(-2);
        EXPECT_EQ(c.get(), 4);
        EXPECT_EQ(properties, (Props{{c.title, "4"}}));
    }
    properties.clear();
    // 2 to the power of 40 doesn't fit in 32 bits, so this shows that neither the counter nor its
    // text form is cut down to an int.
    user.SetTotalPlay(int64_t{1} << 40);
    EXPECT_EQ(properties, (Props{{"total_play", "1099511627776"}}));
}

TEST_F(UserDataTest, FlagsAndVersionsMirrorLowerCasedTitlesAndTextValues) {
    std::vector<bool> vip, removed;
    UserDataBase::OnVIPChanged += UserDataBase::VIPChangedDelegate([&](bool v) {
        // The record has to be updated before the event is raised, since a listener may read it
        // back.
        EXPECT_EQ(user.isVIP(), v);
        vip.push_back(v);
    });
    UserDataBase::OnRemovedAdsChanged += UserDataBase::RemovedAdsChangedDelegate([&](bool v) { removed.push_back(v); });

    // Repeated calls such as this pair send one property, because an unchanged value is refused.
    // The same goes for the two calls with version 13.
    user.SetIsNew(true);
    user.SetIsNew(true);
    user.SetIsVIP(true);
    user.SetIsRemovedAds(true);
    user.SetIsRemovedAds(false);
    user.SetVersionInstall(12);
    user.SetVersionCurrent(13);
    user.SetVersionCurrent(13);

    // Flags are sent as the words "True" and "False" with a capital, versions as plain decimal
    // text. Turning removed ads off again is a change like any other and is sent too.
    EXPECT_EQ(properties, (Props{{"is_new", "True"},
                                 {"is_vip", "True"},
                                 {"is_removed_ads", "True"},
                                 {"is_removed_ads", "False"},
                                 {"version_install", "12"},
                                 {"version_current", "13"}}));
    EXPECT_EQ(vip, std::vector<bool>{true});
    EXPECT_EQ(removed, (std::vector<bool>{true, false}));
}

TEST_F(UserDataTest, PropertiesAreDroppedWithAWarningUntilAnalyticsIsReady) {
    // The manager exists but isn't ready. Further down it is destroyed altogether, which takes a
    // different path with its own warning.
    FirebaseManager::SetAnalyticStatus(FirebaseStatus::Initialing);
    user.SetSession(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing"));
    Object::DestroyImmediate(FirebaseManager::instance()->gameObject());
    user.SetSession(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] NULL"));
    // Neither value arrives, yet the record holds the last one: the mirror is optional, the stored
    // value is not.
    EXPECT_TRUE(properties.empty());
    EXPECT_EQ(user.session(), 2);
}

TEST_F(UserDataTest, AFailingAnalyticsServiceLeavesTheRecordChanged) {
    // Replaces the recording service from SetUp with one that throws. The exception has to be
    // caught and logged on the way, or it would come out of the setter and break the currency
    // change half way.
    FirebaseManager::BindUserPropertyService([](const std::string&, const std::string&) {
        throw std::runtime_error("service down");
    });
    user.SetTotalSoftCurrency(40);
    EXPECT_EQ(user.totalSoftCurrency(), 40);
    // The earned total is mirrored before the balance, so this also shows that the first failed
    // send didn't stop the rest of the change.
    EXPECT_EQ(user._totalSoftEarn, 40);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] SetUser: service down"));
    // The manager's own list must not show a property that the service failed to take.
    EXPECT_TRUE(FirebaseManager::UserProperties().empty());
}

TEST_F(UserDataTest, TheAbGroupIsDrawnOnceAndCannotBeReplaced) {
    // The first read draws the group, stores it and mirrors it. Later reads return the stored one,
    // so the property is sent just once.
    std::string group = user.abTesting();
    EXPECT_TRUE(group == "A" || group == "B" || group == "C");
    // Picks a valid group that differs from the drawn one, so a replacement would be noticed.
    user.SetAbTesting(group == "A" ? "B" : "A");
    EXPECT_EQ(user.abTesting(), group);
    EXPECT_EQ(properties, (Props{{"ab_testing", group}}));

    UserData other;
    // An empty text doesn't use up the single assignment, so the "C" after it is still accepted.
    other.SetAbTesting("");
    other.SetAbTesting("C");
    EXPECT_EQ(other.abTesting(), "C");

    // Every group comes up over enough fresh records.
    std::set<std::string> seen;
    // Each round reads a new record, which forces a new draw. If the three groups are equally
    // likely, the chance that one is absent after 60 draws is 3 × (2/3)^60, less than one in ten
    // billion.
    for (int i = 0; i < 60; ++i) seen.insert(UserData().abTesting());
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(UserDataTest, RepairingGettersAndRefusingSetters) {
    // Each case puts a value into a fresh record, reads it through the getter and then looks at
    // the raw field. The results are doubles so that whole and fractional fields fit the same
    // table; the comparison goes back to float.
    struct Case {
        const char* name;
        std::function<void(UserData&)> store;
        std::function<double(UserData&)> read;
        std::function<double(UserData&)> field;
        double expected;
    };
    // Out-of-range values turn into a default. A win point that isn't above 0 becomes 0.1, a lose
    // point that isn't below 0 becomes -1, and an upgrade income value that isn't above 0 becomes
    // 100. The setter cases show the floors for negative input: 1 for upgradeIncome, 0 for
    // rewardIncome and levelPoint.
    const Case cases[] = {
        {"winPoint 0", [](UserData& u) { u._winPoint = 0; }, [](UserData& u) { return u.winPoint(); },
         [](UserData& u) { return u._winPoint; }, 0.1f},
        {"winPoint -3", [](UserData& u) { u._winPoint = -3; }, [](UserData& u) { return u.winPoint(); },
         [](UserData& u) { return u._winPoint; }, 0.1f},
        {"winPoint 0.5", [](UserData& u) { u._winPoint = 0.5f; }, [](UserData& u) { return u.winPoint(); },
         [](UserData& u) { return u._winPoint; }, 0.5f},
        {"losePoint 0", [](UserData& u) { u._losePoint = 0; }, [](UserData& u) { return u.losePoint(); },
         [](UserData& u) { return u._losePoint; }, -1},
        {"losePoint 2", [](UserData& u) { u._losePoint = 2; }, [](UserData& u) { return u.losePoint(); },
         [](UserData& u) { return u._losePoint; }, -1},
        {"losePoint -0.5", [](UserData& u) { u._losePoint = -0.5f; }, [](UserData& u) { return u.losePoint(); },
         [](UserData& u) { return u._losePoint; }, -0.5f},
        {"upgradeIncomeValue 0", [](UserData& u) { u._upgradeIncomeValue = 0; },
         [](UserData& u) { return u.upgradeIncomeValue(); }, [](UserData& u) { return u._upgradeIncomeValue; }, 100},
        {"upgradeIncomeValue -7", [](UserData& u) { u._upgradeIncomeValue = -7; },
         [](UserData& u) { return u.upgradeIncomeValue(); }, [](UserData& u) { return u._upgradeIncomeValue; }, 100},
        {"upgradeIncomeValue set 0", [](UserData& u) { u.SetUpgradeIncomeValue(0); },
         [](UserData& u) { return u.upgradeIncomeValue(); }, [](UserData& u) { return u._upgradeIncomeValue; }, 100},
        {"upgradeIncomeValue set 250", [](UserData& u) { u.SetUpgradeIncomeValue(250); },
         [](UserData& u) { return u.upgradeIncomeValue(); }, [](UserData& u) { return u._upgradeIncomeValue; }, 250},
        {"upgradeIncome set -1", [](UserData& u) { u.SetUpgradeIncome(-1); },
         [](UserData& u) { return u.upgradeIncome(); }, [](UserData& u) { return u._upgradeIncome; }, 1},
        {"rewardIncome set -1", [](UserData& u) { u.SetRewardIncome(-1); },
         [](UserData& u) { return u.rewardIncome(); }, [](UserData& u) { return u._rewardIncome; }, 0},
        {"rewardIncome set 12.5", [](UserData& u) { u.SetRewardIncome(12.5f); },
         [](UserData& u) { return u.rewardIncome(); }, [](UserData& u) { return u._rewardIncome; }, 12.5f},
        {"levelPoint set -2", [](UserData& u) { u.SetLevelPoint(-2.0f); },
         [](UserData& u) { return u.levelPoint(); }, [](UserData& u) { return u._levelPoint; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData u;
        c.store(u);
        // Has to come before the check of the field: for values written straight into the field,
        // it is the getter that writes the repair back.
        EXPECT_FLOAT_EQ(static_cast<float>(c.read(u)), static_cast<float>(c.expected));
        EXPECT_FLOAT_EQ(static_cast<float>(c.field(u)), static_cast<float>(c.expected)) << "the repair is kept";
    }
    EXPECT_TRUE(properties.empty()) << "the game's own part sends nothing";
}

TEST_F(UserDataTest, StreaksClearEachOtherOnlyWhenPositive) {
    // Written to the field directly so that only the calls under test can clear a streak.
    user._loseStreak = 4;
    // A win streak of 0 means that there is no streak, so it must not wipe the losing one. Only
    // the positive 3 below does.
    user.SetWinStreak(0);
    EXPECT_EQ(user.loseStreak(), 4);
    user.SetWinStreak(3);
    EXPECT_EQ(user.loseStreak(), 0);
    user.SetLoseStreak(2);
    EXPECT_EQ(user.winStreak(), 0);

    user._levelPoint = 1;
    user._winPoint = 0;  // repaired to 0.1 on the way
    user._winStreak = 0;
    user._loseStreak = 2;
    // Without an argument the level point is worked out from the streaks. The losing streak of 2
    // takes it from 1 to 0, and the win point is repaired on this path too.
    user.SetLevelPoint();
    EXPECT_FLOAT_EQ(user.levelPoint(), 0);
    EXPECT_FLOAT_EQ(user._winPoint, 0.1f);
    // Also clears the lose streak of 2, so the next level point depends on wins alone: 5 × 0.1 =
    // 0.5, starting from 0. The log line checked below shows the 0 for loseStreak.
    user.SetWinStreak(5);
    user.SetLevelPoint();
    EXPECT_FLOAT_EQ(user.levelPoint(), 0.5f);
    EXPECT_TRUE(log.Contains("Set Level Point: winStreak: 5 loseStreak: 0 levelPoint: 0.5"));
}

TEST_F(UserDataTest, PricesAndWinRate) {
    EXPECT_EQ(UserData::GetPriceUpgrade(0), 50);
    // The prices fit 50 plus 10 per level: 50 + 3 × 10 = 80. For INT_MAX that sum would overflow,
    // so the price stops at INT_MAX.
    EXPECT_EQ(UserData::GetPriceUpgrade(3), 80);
    EXPECT_EQ(UserData::GetPriceUpgrade(INT_MAX), INT_MAX);
    user.totalWin = 2;
    user._totalPlay = 5;
    // With 2 wins and a stored play count of 5 the expected rate is 2 / 4, not 2 / 5.
    EXPECT_FLOAT_EQ(user.winRate(), 0.5f);  // a real ratio, not a whole quotient
}

TEST_F(UserDataTest, GiftBoxStatesAsText) {
    struct Case {
        std::string text;
        int index;
        bool value;
        std::string written;
        bool readFirst;
    };
    // The text holds three states joined by underscores. Writing clamps the index, so 5 sets the
    // third and -1 the first, and writes out three parts even if fewer were read. Any part other
    // than "true" in some mix of case counts as false: "true_FALSE_x" with part 1 set becomes
    // "True_True_False".
    const Case cases[] = {
        {"", 5, true, "False_False_True", false},
        {"", -1, true, "True_False_False", true},
        {"true_FALSE_x", 1, true, "True_True_False", true},
        {"False_True", 2, false, "False_True_False", false},
        {"junk", 0, false, "False_False_False", false},
    };
    for (const auto& c : cases) {
        // The first two texts are both empty, so the index is added to tell their traces apart.
        SCOPED_TRACE(c.text + " " + std::to_string(c.index));
        UserData u;
        u.isGiftOpenedString = c.text;
        u.SetLuckyWheelOpenedGiftState(c.index, c.value);
        EXPECT_EQ(u.isGiftOpenedString, c.written);
        // Index -1 reads the first part, by the same clamping as for writing.
        EXPECT_EQ(u.GetLuckyWheelOpenedGiftState(-1), c.readFirst);
    }
    // Only two parts are stored here and no setter runs to fill in the third, so the getter has to
    // handle the short text itself.
    user.isGiftOpenedString = "FALSE_tRuE";
    EXPECT_TRUE(user.GetLuckyWheelOpenedGiftState(1));
    EXPECT_FALSE(user.GetLuckyWheelOpenedGiftState(7)) << "a missing part reads false";
}

}  // namespace
