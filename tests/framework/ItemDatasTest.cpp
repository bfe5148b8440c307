/*
 * Checks a catalogue of shared items whose flags decide which one is current, what the lookups and
 * random picks return and what gets saved. The fixture's Add appends to the catalogue and hands
 * back the same pointer, so tests see the changes the catalogue makes to an item. Asking for the
 * current item can itself change flags, and the lookups by id and name fall back to it, so the
 * order of calls matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/ItemDatas.h"
#include "tests/support/EngineTest.h"

namespace {
// The type's name is part of the catalogue's log lines, which the selection test compares as text.
class Skin : public ItemData {};

class CatalogueTest : public EngineTest {
public:
    // The flags come in the order unlocked, owner, selected. The name equals the id, so lookups by
    // either find the item.
    std::shared_ptr<Skin> Add(const std::string& id, bool unlocked = false, bool owner = false, bool selected = false,
                              CurrencyType unlock = CurrencyType::Level) {
        auto s = std::make_shared<Skin>();
        s->name = id;
        s->id = id;
        s->isUnlocked = unlocked;
        s->isOwner = owner;
        s->isSelected = selected;
        s->unlock = unlock;
        cat.list.push_back(s);
        return s;
    }
    ItemDatas<Skin> cat;
};
}  // namespace

TEST_F(CatalogueTest, CurrentPrefersSelectedAndOwnedThenOwnedThenTheFirst) {
    struct Case {
        const char* name;
        std::function<void(CatalogueTest&)> fill;
        const char* expected;
    };
    // In the second row a is selected but not owned and loses to the owned b: selection alone
    // doesn't count.
    const std::vector<Case> cases = {
        {"selected+owned", [](CatalogueTest& t) { t.Add("a"); t.Add("b", true, true); t.Add("c", true, true, true); }, "c"},
        {"owned", [](CatalogueTest& t) { t.Add("a", false, false, true); t.Add("b", true, true); }, "b"},
        {"first", [](CatalogueTest& t) { t.Add("a"); t.Add("b"); }, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty catalogue, or items of the row before would take part in
        // the choice.
        cat = {};
        c.fill(*this);
        auto cur = cat.current();
        ASSERT_TRUE(cur);
        EXPECT_EQ(cur->id, c.expected);
        // The last row adds its items without these flags, so it is current() that sets them on
        // the item it returns.
        EXPECT_TRUE(cur->isOwner);
        EXPECT_TRUE(cur->isSelected);
    }
    cat = {};
    EXPECT_FALSE(cat.current()) << "an empty catalogue has none";
}

TEST_F(CatalogueTest, SettingTheCurrentMovesTheSelectionLogsAndAnnounces) {
    auto a = Add("a", true, true, true);
    auto b = Add("b", true, true);
    std::vector<std::string> heard;
    // The event is static, shared by the catalogues of this item type, so it is reached through
    // the type and not through cat.
    ItemDatas<Skin>::OnChanged += [&](Skin* s) { heard.push_back(s ? s->id : "none"); };
    cat.SetCurrent(b);  // no current item yet: nothing to deselect
    EXPECT_TRUE(b->isSelected);
    cat.SetCurrent(a);
    EXPECT_FALSE(b->isSelected);
    EXPECT_TRUE(a->isSelected);
    // Setting the same item again is silent: four calls leave three entries in heard.
    cat.SetCurrent(a);  // already current
    // Null clears the selection and is announced too, so listeners must expect a null item.
    cat.SetCurrent(nullptr);
    EXPECT_FALSE(a->isSelected);
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "a", "none"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Skin Current OnChanged a"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Skin Current OnChanged "));
}

TEST_F(CatalogueTest, LookupsFallBackToTheCurrentItem) {
    Add("a");
    auto b = Add("b", true, true, true);
    EXPECT_EQ(cat.GetById("a")->id, "a");
    // An unknown id gives the current item, not null, so a result doesn't prove that the id
    // exists.
    EXPECT_EQ(cat.GetById("zzz"), b);
    EXPECT_EQ(cat.GetByname("zzz"), b);
    // With false the locked a is returned; with true it doesn't qualify, and the query falls back
    // to b.
    EXPECT_EQ(cat.GetDiffirentBy(nullptr, false)->id, "a");
    EXPECT_EQ(cat.GetDiffirentBy(b.get(), true), b) << "no other unlocked item";
}

TEST_F(CatalogueTest, RandomQueriesReturnOnlyQualifyingItems) {
    auto a = Add("a", true);
    Add("b", true);
    Add("c", true);
    Add("d", false);
    // The pick is random between b and c, so one call could pass by luck. Fifty make a wrong
    // candidate likely to show.
    for (int i = 0; i < 50; ++i) {
        auto pick = cat.GetDiffirentBy(a.get(), true);
        EXPECT_NE(pick->id, "a");
        EXPECT_TRUE(pick->isUnlocked);
    }
    std::set<std::string> ids;
    // This list takes in the locked d as well, unlike the picks above.
    for (auto& i : cat.GetAllDiffirentBy(a.get())) ids.insert(i->id);
    EXPECT_EQ(ids, (std::set<std::string>{"b", "c", "d"}));
    EXPECT_EQ(cat.GetNotUnlocked(true)->id, "d");
}

TEST_F(CatalogueTest, UnlockQueriesTestTheCurrencyExceptForSoft) {
    Add("level", false, false, false, CurrencyType::Level);
    Add("ad", false, false, false, CurrencyType::Ad);
    Add("ownedAd", true, true, false, CurrencyType::Ad);
    // Soft acts as a wildcard: it returns the first locked item, whatever its currency. The other
    // currencies must match, and without a match the result is null, not the current item.
    EXPECT_EQ(cat.GetNotUnlockedBy(CurrencyType::Ad, false)->id, "ad");
    EXPECT_EQ(cat.GetNotUnlockedBy(CurrencyType::Soft, false)->id, "level");
    EXPECT_FALSE(cat.GetNotUnlockedBy(CurrencyType::Hard, false));
    EXPECT_EQ(cat.GetUnlockedBy(CurrencyType::Ad, false)->id, "ownedAd");
    EXPECT_EQ(cat.GetOwnerBy(CurrencyType::Soft, true)->id, "ownedAd");
    EXPECT_FALSE(cat.GetOwnerBy(CurrencyType::Level, false));
}

TEST_F(CatalogueTest, SavedFormKeepsWhatWasEarnedAndComesBack) {
    auto a = Add("a", true, true, true);
    a->count = 3;
    auto b = Add("b");
    b->isOwnerPay = 2;
    b->isOwnerBy = CurrencyType::Ad;
    Add("c");
    // Only items with something to keep are saved: a for its flags and count, b for its part
    // payment of 2. The untouched c is left out.
    auto saved = cat.saveList();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->id, "a");
    EXPECT_EQ(saved[0]->name, "") << "only the saved fields";
    EXPECT_EQ(saved[1]->isOwnerPay, 2);

    ItemDatas<Skin> fresh;
    for (const char* id : {"a", "b", "c"}) {
        auto s = std::make_shared<Skin>();
        s->name = s->id = id;
        fresh.list.push_back(s);
    }
    // Saved data is matched by id, so an entry whose item has left the catalogue is passed over.
    auto unknown = std::make_shared<ItemData>();
    unknown->id = "gone";
    saved.push_back(unknown);
    fresh.UpdateFromSaveData(saved);
    EXPECT_EQ(fresh.list[0]->count, 3);
    EXPECT_TRUE(fresh.list[0]->isSelected);
    EXPECT_TRUE(fresh.list[0]->isOwner);
    EXPECT_EQ(fresh.list[1]->isOwnerPay, 2);
    EXPECT_EQ(fresh.list[1]->isOwnerBy, CurrencyType::Ad);
    EXPECT_EQ(fresh.current()->id, "a");
}

TEST_F(CatalogueTest, IdsIndexesFavouriteAndReset) {
    auto a = Add("x");
    a->name = "Red Dragon-Skin\t";
    auto b = Add("y");
    b->name = "BLUE";
    b->count = 5;
    a->count = 5;
    cat.UpdateIdByName();
    cat.UpdateIndex();
    // The id is the name in lower case, with space and hyphen turned into underscores and the
    // trailing tab dropped.
    EXPECT_EQ(a->id, "red_dragon_skin");
    EXPECT_EQ(b->id, "blue");
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(cat.favorite(), a) << "the first of equal counts";
    b->isSelected = true;
    b->isUnlocked = true;
    cat.ResetData();
    EXPECT_FALSE(b->isUnlocked);
    EXPECT_EQ(b->count, 0);
    // A reset clears unlocking and counts but leaves the selection as it was.
    EXPECT_TRUE(b->isSelected);
}
