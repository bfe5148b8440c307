// The save-file serializer: round trips of every member kind, the pinned bytes of two files, the
// original serializer's layout, and the reader's refusals of streams it cannot trust.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "tests/engine/NrbfTestGraph.h"

using namespace nrbf_test;
using namespace std::string_literals;

namespace {

// The negative value shows that an enum's sign survives the trip.
enum class Mood : int32_t { Calm = 1, Angry = -7 };

// The smallest class used as a member; its label can be null, which differs from an empty text.
struct Leaf {
    int32_t n = 0;
    Text label;
};
// Ties the names used in the stream to the C++ members. The name given here, not the struct's own,
// is what goes into the file.
void Describe(nrbf::ClassInfo<Leaf>& c) {
    c.Class("Leaf", nrbf::GameLibrary).Field("n", &Leaf::n).Field("label", &Leaf::label);
}

// Several defaults differ on purpose from what MakeKinds stores, such as dateMin with 5 ticks,
// noInts with a 9, none with an object and list0 with one entry. A reader that skipped such a
// member would leave the default behind and fail the comparison.
struct Kinds {
    bool yes = false, no = true;
    int32_t i32min = 0, i32max = 0;
    int64_t i64min = 0, i64max = 0;
    float fnan = 0, finf = 0, fninf = 0, fnegzero = 0, fneg = 0, ftiny = 0;
    double dnan = 0, dinf = 0, dnegzero = 0, dneg = 0;
    DateTime dateMin{5}, dateMax, dateUtc, dateLocal;
    Mood mood = Mood::Calm;
    Text nothing = "default", empty, text, sameText;
    std::string plain;
    std::vector<bool> flags;
    std::vector<int32_t> ints, noInts{9};
    std::vector<int64_t> longs;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<DateTime> dates;
    std::array<bool, 3> fixed{};
    Leaf byValue;
    std::shared_ptr<Leaf> first, again, none = std::make_shared<Leaf>();
    std::vector<Leaf> leaves;
    std::vector<std::shared_ptr<Leaf>> list0{std::make_shared<Leaf>()}, list1, many, array;
    std::shared_ptr<Kinds> child;
};
// Every member has to be listed here to be written. The one marked AsArray is stored as a plain
// array, while the other vectors of pointers are stored as lists.
void Describe(nrbf::ClassInfo<Kinds>& c) {
    c.Class("Kinds", nrbf::GameLibrary)
        .Field("yes", &Kinds::yes)
        .Field("no", &Kinds::no)
        .Field("i32min", &Kinds::i32min)
        .Field("i32max", &Kinds::i32max)
        .Field("i64min", &Kinds::i64min)
        .Field("i64max", &Kinds::i64max)
        .Field("fnan", &Kinds::fnan)
        .Field("finf", &Kinds::finf)
        .Field("fninf", &Kinds::fninf)
        .Field("fnegzero", &Kinds::fnegzero)
        .Field("fneg", &Kinds::fneg)
        .Field("ftiny", &Kinds::ftiny)
        .Field("dnan", &Kinds::dnan)
        .Field("dinf", &Kinds::dinf)
        .Field("dnegzero", &Kinds::dnegzero)
        .Field("dneg", &Kinds::dneg)
        .Field("dateMin", &Kinds::dateMin)
        .Field("dateMax", &Kinds::dateMax)
        .Field("dateUtc", &Kinds::dateUtc)
        .Field("dateLocal", &Kinds::dateLocal)
        .Field("mood", &Kinds::mood)
        .Field("nothing", &Kinds::nothing)
        .Field("empty", &Kinds::empty)
        .Field("text", &Kinds::text)
        .Field("sameText", &Kinds::sameText)
        .Field("plain", &Kinds::plain)
        .Field("flags", &Kinds::flags)
        .Field("ints", &Kinds::ints)
        .Field("noInts", &Kinds::noInts)
        .Field("longs", &Kinds::longs)
        .Field("floats", &Kinds::floats)
        .Field("doubles", &Kinds::doubles)
        .Field("dates", &Kinds::dates)
        .Field("fixed", &Kinds::fixed)
        .Field("byValue", &Kinds::byValue)
        .Field("first", &Kinds::first)
        .Field("again", &Kinds::again)
        .Field("none", &Kinds::none)
        .Field("leaves", &Kinds::leaves)
        .Field("list0", &Kinds::list0)
        .Field("list1", &Kinds::list1)
        .Field("many", &Kinds::many)
        .Field("array", &Kinds::array, nrbf::AsArray)
        .Field("child", &Kinds::child);
}

// Fills the members with the extremes of their types and with the null, empty, shared and repeated
// cases. Both the reading checks and the byte comparison start from this graph.
Kinds MakeKinds() {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    Kinds k;
    k.yes = true;
    k.no = false;
    k.i32min = std::numeric_limits<int32_t>::min();
    k.i32max = std::numeric_limits<int32_t>::max();
    k.i64min = std::numeric_limits<int64_t>::min();
    k.i64max = std::numeric_limits<int64_t>::max();
    k.fnan = std::bit_cast<float>(0x7fc01234u);  // a NaN with a payload
    k.finf = F::infinity();
    k.fninf = -F::infinity();
    k.fnegzero = -0.0f;
    k.fneg = -1.5e-7f;
    k.ftiny = F::denorm_min();
    k.dnan = D::quiet_NaN();
    k.dinf = D::infinity();
    k.dnegzero = -0.0;
    k.dneg = -123456.789;
    k.dateMin = DateTime::MinValue();
    k.dateMax = DateTime::MaxValue();
    k.dateUtc = *DateTime::FromParts(2000, 2, 29, 23, 59, 59, 999, DateTimeKind::Utc);
    k.dateLocal = *DateTime::FromParts(1999, 12, 31, 0, 0, 0, 0, DateTimeKind::Local);
    k.mood = Mood::Angry;
    k.nothing = std::nullopt;
    k.empty = "";
    // The text is 228 bytes long. Lengths are stored seven bits to a byte, so this one takes two
    // bytes, e4 01, where a shorter text takes one.
    k.text = "h\xc3\xa9llo \xe2\x9c\x93 with a long tail " + std::string(200, 'x');  // a length over 127
    k.sameText = k.text;
    k.plain = "plain";
    k.flags = {true, false, true};
    k.ints = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    k.noInts = {};
    k.longs = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    k.floats = {-0.0f, F::infinity(), 3.25f};
    k.doubles = {D::lowest(), D::max(), D::denorm_min()};
    k.dates = {DateTime::MinValue(), DateTime::MaxValue(), {12345, DateTimeKind::Utc}};
    k.fixed = {false, true, true};
    k.byValue = {11, "by value"};
    k.first = std::make_shared<Leaf>(Leaf{1, "shared"});
    // Both pointers hold the same object, which has to come back as one object and not as two
    // equal copies.
    k.again = k.first;
    k.none = nullptr;
    k.leaves = {{2, "l2"}, {3, std::nullopt}};
    k.list0.clear();
    k.list1 = {std::make_shared<Leaf>(Leaf{4, ""})};
    // Entries 0 to 9 and 270 to 299 are set, which leaves a run of 260 nulls, too long for the
    // record that counts its nulls in one byte.
    for (int i = 0; i < 300; ++i)
        k.many.push_back(i < 10 || i >= 270 ? std::make_shared<Leaf>(Leaf{100 + i, std::nullopt}) : nullptr);
    // Replaces the leaf numbered 105 with the shared one, so the check of the numbers has to skip
    // index 5.
    k.many[5] = k.first;
    k.array = {k.first, nullptr, std::make_shared<Leaf>(Leaf{5, "in an array"})};
    // The child keeps most defaults, so these are written too, and its own null child ends the
    // nesting.
    k.child = std::make_shared<Kinds>();
    k.child->i32max = 77;
    k.child->text = k.text;
    return k;
}

// A failed write is recorded as a test failure with its reason and yields an empty string, so the
// caller goes on and doesn't crash on a missing value.
std::string Bytes(const auto& graph) {
    std::string error;
    auto bytes = nrbf::Serialize(graph, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
}

// A file that can't be opened gives an empty string, which then fails the comparison with the
// expected bytes. Binary mode keeps line-end bytes as they are on every platform.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(SHOOTER_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// NRBF_UPDATE_GOLDEN=1 rewrites the pinned files from the current writer.
void MaybeUpdate(const std::string& name, const std::string& bytes) {
    // Only the variable's presence counts, so setting it to 0 also rewrites the files.
    if (!std::getenv("NRBF_UPDATE_GOLDEN")) return;
    std::ofstream(std::string(SHOOTER_TEST_DATA) + "/" + name, std::ios::binary) << bytes;
}

// Four bytes, lowest first: 256 becomes 00 01 00 00 and -1 becomes ff ff ff ff. The shift is done
// on the unsigned value, so the sign bit is treated like the others.
std::string Le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    return s;
}
// A length byte and then the text: "Save" becomes 04 53 61 76 65. This holds up to 127 bytes; a
// longer text needs a longer prefix.
std::string Lps(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }

}  // namespace

TEST(NrbfRoundTrip, EveryMemberKindAndEdgeValue) {
    Kinds in = MakeKinds();
    std::string bytes = Bytes(in);
    std::string error;
    std::shared_ptr<Kinds> out = nrbf::Deserialize<Kinds>(bytes, &error);
    ASSERT_TRUE(out) << error;
    const Kinds& k = *out;

    EXPECT_TRUE(k.yes);
    EXPECT_FALSE(k.no);
    EXPECT_EQ(k.i32min, in.i32min);
    EXPECT_EQ(k.i32max, in.i32max);
    EXPECT_EQ(k.i64min, in.i64min);
    EXPECT_EQ(k.i64max, in.i64max);
    // A NaN is not equal even to itself, so the bits are compared, which also shows that the
    // payload is kept.
    EXPECT_EQ(std::bit_cast<uint32_t>(k.fnan), 0x7fc01234u);
    EXPECT_TRUE(std::isnan(k.dnan));
    EXPECT_EQ(k.finf, in.finf);
    EXPECT_EQ(k.fninf, in.fninf);
    // Negative zero equals zero, so the sign has to be checked on its own.
    EXPECT_TRUE(std::signbit(k.fnegzero) && k.fnegzero == 0.0f);
    EXPECT_TRUE(std::signbit(k.dnegzero) && k.dnegzero == 0.0);
    EXPECT_EQ(k.fneg, in.fneg);
    EXPECT_EQ(k.ftiny, in.ftiny);
    EXPECT_EQ(k.dinf, in.dinf);
    EXPECT_EQ(k.dneg, in.dneg);
    // The default was 5 ticks, so a zero here was really read.
    EXPECT_EQ(k.dateMin.ticks, 0);
    EXPECT_EQ(k.dateMax.ticks, DateTime::MaxTicks);
    EXPECT_EQ(k.dateUtc.ticks, in.dateUtc.ticks);
    EXPECT_EQ(k.dateUtc.kind, DateTimeKind::Utc);
    EXPECT_EQ(k.dateLocal.kind, DateTimeKind::Local);
    EXPECT_EQ(k.mood, Mood::Angry);

    EXPECT_FALSE(k.nothing.has_value());  // null read as null, not as the constructor's text
    ASSERT_TRUE(k.empty.has_value());
    EXPECT_EQ(*k.empty, "");
    EXPECT_EQ(k.text, in.text);
    EXPECT_EQ(k.sameText, in.text);
    EXPECT_EQ(k.plain, "plain");

    EXPECT_EQ(k.flags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(k.ints, in.ints);
    EXPECT_TRUE(k.noInts.empty());
    EXPECT_EQ(k.longs, in.longs);
    ASSERT_EQ(k.floats.size(), 3u);
    EXPECT_TRUE(std::signbit(k.floats[0]));
    EXPECT_EQ(k.doubles, in.doubles);
    ASSERT_EQ(k.dates.size(), 3u);
    EXPECT_EQ(k.dates[2].kind, DateTimeKind::Utc);
    EXPECT_EQ(k.dates[1].ticks, DateTime::MaxTicks);
    EXPECT_EQ(k.fixed, in.fixed);

    EXPECT_EQ(k.byValue.n, 11);
    EXPECT_EQ(k.byValue.label, "by value");
    ASSERT_TRUE(k.first);
    // Compares the pointers, not the contents.
    EXPECT_EQ(k.first, k.again) << "one object referenced twice comes back as one object";
    EXPECT_EQ(k.first->label, "shared");
    EXPECT_EQ(k.none, nullptr);
    ASSERT_EQ(k.leaves.size(), 2u);
    EXPECT_EQ(k.leaves[1].n, 3);
    EXPECT_FALSE(k.leaves[1].label);

    EXPECT_TRUE(k.list0.empty());
    ASSERT_EQ(k.list1.size(), 1u);
    EXPECT_EQ(k.list1[0]->label, "");
    ASSERT_EQ(k.many.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        // The same condition as in MakeKinds; the two have to change together.
        bool present = i < 10 || i >= 270;
        ASSERT_EQ(k.many[i] != nullptr, present) << i;
        if (present && i != 5) {
            EXPECT_EQ(k.many[i]->n, 100 + i);
        }
    }
    EXPECT_EQ(k.many[5], k.first);
    ASSERT_EQ(k.array.size(), 3u);
    EXPECT_EQ(k.array[0], k.first);
    EXPECT_EQ(k.array[1], nullptr);
    EXPECT_EQ(k.array[2]->label, "in an array");
    ASSERT_TRUE(k.child);
    EXPECT_EQ(k.child->i32max, 77);
    EXPECT_EQ(k.child->child, nullptr);

    // Covers what the single checks leave out, such as the child's defaults and the way shared
    // objects are referenced.
    EXPECT_EQ(Bytes(k), bytes) << "what was read writes back to the same bytes";
}

TEST(NrbfRoundTrip, FullRecordShape) {
    GameData in = MakeFullGame();
    std::string error;
    auto out = nrbf::Deserialize<GameData>(Bytes(in), &error);
    ASSERT_TRUE(out) << error;
    const UserData& u = *out->user;
    EXPECT_EQ(u.id, "player-0001");
    EXPECT_EQ(u._totalTimePlay, 86'400LL * 3);
    EXPECT_EQ(u._abTesting, "B");
    EXPECT_FALSE(u.user_id);
    EXPECT_EQ(u.timeOnQuitSpinner.ticks, in.user->timeOnQuitSpinner.ticks);
    EXPECT_EQ(u.isGiftOpened, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(u.levelData._level, 7);
    EXPECT_EQ(u.levelData.processScale, 2.0f);
    // An exact comparison is right here, since the float's own bits are stored and no decimal text
    // is involved.
    EXPECT_EQ(u.scaleCoin, 1.99999f);
    ASSERT_EQ(out->skins.size(), 30u);
    ASSERT_EQ(out->interacts.size(), 30u);
    EXPECT_EQ(out->skins[29]->id, "skin_29");
    EXPECT_EQ(out->interacts[3]->count, 3);
}

// The member list of a derived class, as the original serializer lists it.
TEST(NrbfLayout, InheritedMembersAreNamedAsTheOriginalNamesThem) {
    const auto& members = nrbf::ClassOf<UserData>().members;
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    // The class has 19 members of its own, its nearest base 30 and the next base 3. The base
    // members follow at index 19: 12 public ones of the nearest base, the 3 of the next one, and
    // from index 34 the nearest base's 18 private ones.
    ASSERT_EQ(names.size(), 19u + 30u + 3u);
    EXPECT_EQ(names.front(), "totalWin");
    EXPECT_EQ(names[18], "_rewardIncome");
    // Public base fields, nearest base first, under their own names...
    EXPECT_EQ(names[19], "totalSpinTime");
    EXPECT_EQ(names[30], "ironSource_id");
    EXPECT_EQ(names[31], "id");
    EXPECT_EQ(names[33], "countryCode");
    // ...then the private ones under the declaring class's name.
    EXPECT_EQ(names[34], "UserDataBase+_isNew");
    EXPECT_EQ(names.back(), "UserDataBase+_abTesting");
}

TEST(NrbfGolden, SmallGraphBytesArePinned) {
    std::string bytes = Bytes(MakeGoldenSave());
    // Has to run before the file is read below, so that an update run compares against what it has
    // just written.
    MaybeUpdate("nrbf_golden.gd", bytes);
    EXPECT_EQ(bytes, ReadData("nrbf_golden.gd")) << "the stream of the small graph changed";

    // The first records, checked by hand against the format's documentation.
    const std::string game(nrbf::GameLibrary);
    std::string expect;
    // The length is given because a literal that starts with a zero byte would otherwise make an
    // empty string.
    expect += std::string("\x00", 1) + Le32(1) + Le32(-1) + Le32(1) + Le32(0);  // header: root 1, header -1, 1.0
    expect += "\x0c" + Le32(2) + Lps(game);                                  // the game's library, id 2
    // Record type 5 carries a class with its member names and types; its object id 1 is the root
    // id named in the header.
    expect += "\x05" + Le32(1) + Lps("Save") + Le32(8);                      // the root's class, 8 members
    for (const char* n : {"ok", "title", "note", "when", "flags", "items", "id", "Account+_coins"}) expect += Lps(n);
    // One byte for each of the eight members, in the order of the names above. The explicit length
    // keeps the zero bytes.
    expect += std::string("\x00\x01\x01\x00\x07\x03\x01\x00", 8);  // Primitive String String Primitive PrimitiveArray SystemClass String Primitive
    // Only the types that need more detail have an entry here, so the strings title, note and id
    // are passed over.
    expect += "\x01\x0d\x01";                                       // Boolean, DateTime, an array of Boolean
    expect += Lps("System.Collections.Generic.List`1[[Item, " + game + "]]");
    // The Int32 belongs to _coins, the last member. The 2 that follows is the id given to the
    // library above.
    expect += "\x08" + Le32(2);                                     // Int32; the class's library
    expect += "\x01";                                               // ok: true
    expect += "\x06" + Le32(3) + std::string("\x00", 1);            // title: "" as string 3
    expect += "\x0a";                                               // note: null
    ASSERT_GE(bytes.size(), expect.size());
    // Only the start is compared here; the whole stream was compared with the pinned file above.
    EXPECT_EQ(bytes.substr(0, expect.size()), expect);
    // "when" is 8 bytes of ticks with the kind Utc in the top bits, then the flags array and the list by reference.
    size_t at = expect.size();
    uint64_t when = 0;
    // Puts the ticks together lowest byte first. The cast to an unsigned byte keeps values from
    // 0x80 up from being sign-extended over the higher bits.
    for (int i = 0; i < 8; ++i) when |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    EXPECT_EQ(when >> 62, 1u);
    EXPECT_EQ(static_cast<int64_t>(when & nrbf::DateTimeTicksMask), MakeGoldenSave().when.ticks);
    // Three references of five bytes each, a 9 and an id: flags is object 4, items is object 5,
    // and id points back to string 3, the title.
    EXPECT_EQ(bytes.substr(at + 8, 15), "\x09" + Le32(4) + "\x09" + Le32(5) + "\x09" + Le32(3));  // id shares ""'s record
    // The one item sits in an array of the list's capacity 4, with the three empty places as one null run.
    EXPECT_NE(bytes.find("\x09" + Le32(7) + "\x0d\x03"), std::string::npos);
    // Record type 11 ends the message.
    EXPECT_EQ(bytes.back(), '\x0b');

    std::string error;
    // Reads the pinned file and not the fresh bytes, so files already written have to stay
    // readable.
    auto back = nrbf::Deserialize<Save>(ReadData("nrbf_golden.gd"), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->_coins, 7);
    EXPECT_EQ(back->title, "");
    EXPECT_FALSE(back->note);
    ASSERT_EQ(back->items.size(), 1u);
    EXPECT_EQ(back->items[0]->name, "a");
}

TEST(NrbfGolden, FullRecordBytesArePinned) {
    std::string bytes = Bytes(MakeFullGame());
    MaybeUpdate("nrbf_gamedata.gd", bytes);
    std::string pinned = ReadData("nrbf_gamedata.gd");
    EXPECT_EQ(bytes, pinned) << "the stream of the player record's shape changed";
    std::string error;
    auto back = nrbf::Deserialize<GameData>(pinned, &error);
    ASSERT_TRUE(back) << error;
    // Reading the pinned stream and writing it again has to lose nothing.
    EXPECT_EQ(Bytes(*back), pinned);
}

namespace {
// The array is the only member, so its nulls are the last thing in the stream before the end
// record.
struct Holder {
    std::vector<std::shared_ptr<Leaf>> array;
};
void Describe(nrbf::ClassInfo<Holder>& c) { c.Class("Holder", nrbf::GameLibrary).Field("array", &Holder::array, nrbf::AsArray); }
}  // namespace

// Runs of empty array places take the shortest record: ObjectNull, ObjectNullMultiple256, ObjectNullMultiple.
TEST(NrbfLayout, NullRunsInArrays) {
    struct Case {
        int nulls;
        std::string tail;
    };
    // 255 is the largest run that fits a one-byte count; 256 is the first that needs the four-byte
    // one. The final 0b in each tail is the end of the message.
    for (const Case& c : {Case{1, "\x0a\x0b"}, Case{255, "\x0d\xff\x0b"}, Case{256, "\x0e" + Le32(256) + "\x0b"}}) {
        Holder h;
        h.array.assign(c.nulls, nullptr);
        std::string bytes = Bytes(h);
        EXPECT_EQ(bytes.substr(bytes.size() - c.tail.size()), c.tail) << c.nulls;
        auto back = nrbf::Deserialize<Holder>(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->array.size(), static_cast<size_t>(c.nulls));
    }
}

namespace {
// An older form of LevelData with fewer fields, and a newer one with an extra field.
struct OldLevel {
    int32_t _level = 0;
    int32_t levelMax = 0;
};
// Described under the name LevelData, so its bytes pass for that class. The fields are listed in
// another order than they are declared, so {5, 50} still means _level 5 and levelMax 50.
void Describe(nrbf::ClassInfo<OldLevel>& c) {
    c.Class("LevelData", nrbf::FrameworkLibrary).Field("levelMax", &OldLevel::levelMax).Field("_level", &OldLevel::_level);
}
struct NewLevel {
    float _process = 0;
    int32_t _level = 1;
    int32_t extra = 0;
};
// Uses the same class name too, but adds a member that LevelData doesn't describe.
void Describe(nrbf::ClassInfo<NewLevel>& c) {
    c.Class("LevelData", nrbf::FrameworkLibrary)
        .Field("_process", &NewLevel::_process)
        .Field("_level", &NewLevel::_level)
        .Field("extra", &NewLevel::extra);
}

// A node can point to its own type, which allows both a cycle and a chain of chosen length.
struct Node {
    int32_t v = 0;
    std::shared_ptr<Node> next;
};
void Describe(nrbf::ClassInfo<Node>& c) { c.Class("Node", nrbf::GameLibrary).Field("v", &Node::v).Field("next", &Node::next); }

struct Twice {
    int32_t a = 0;
    int32_t b = 0;
};
// Both members get the name "a" on purpose; this is the fault that the last test expects to be
// reported.
void Describe(nrbf::ClassInfo<Twice>& c) { c.Class("Twice", nrbf::GameLibrary).Field("a", &Twice::a).Field("a", &Twice::b); }
}  // namespace

TEST(NrbfReader, MembersMissingFromTheFileKeepTheirDefaultsAndUnknownOnesAreRefused) {
    auto older = nrbf::Deserialize<LevelData>(Bytes(OldLevel{5, 50}));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->_level, 5);
    EXPECT_EQ(older->levelMax, 50);
    // OldLevel has no such member, so this is the value LevelData's constructor gave it.
    EXPECT_EQ(older->processBase, 1000);

    std::string error;
    EXPECT_FALSE(nrbf::Deserialize<LevelData>(Bytes(NewLevel{}), &error));
    EXPECT_NE(error.find("unknown member LevelData.extra"), std::string::npos) << error;
}

TEST(NrbfReader, StopsAtTheMessageEnd) {
    std::string bytes = Bytes(MakeGoldenSave());
    // The tail starts with 05, the type byte of a class record, so a reader that went on past the
    // end would try to parse it. The s suffix keeps the closing zero byte.
    auto back = nrbf::Deserialize<Save>(bytes + "\x05garbage left by a longer file\xff\x00"s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->_coins, 7);
}

TEST(NrbfReader, EveryPrefixOfAFileIsRefused) {
    std::string bytes = Bytes(MakeFullGame());
    // Cuts the stream at each length from 0 to one byte short, so even a file that lacks only the
    // end record is refused.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        ASSERT_FALSE(nrbf::Deserialize<GameData>(std::string_view(bytes).substr(0, n), &error)) << n;
        // A refusal has to come with a reason, also for an empty input.
        ASSERT_FALSE(error.empty()) << n;
    }
}

// A class record changed in one place is refused with the reason; what the message quotes from the stream
// keeps well-formed UTF-8 and shows any other byte as \xNN, so a damaged file puts no raw bytes in the log.
TEST(NrbfReader, ADamagedClassRecordIsRefusedAndQuotedPrintably) {
    const std::string good = Bytes(MakeGoldenSave());
    // The name takes 15 bytes, its length byte and 14 characters, so this is the first byte after
    // the list of names.
    const size_t typesAt = good.find(Lps("Account+_coins")) + 15;  // the eight binary types follow the names
    ASSERT_EQ(good[typesAt + 8], '\x01') << "the first member's type detail is ok's Boolean";
    struct Case {
        const char* what;
        std::string from, to;
        size_t at;  // where from is replaced, npos to look for it
        const char* message;
    } cases[] = {
        {"class name", Lps("Save"), Lps("S\xffv\n"), std::string::npos, "an unknown class \"S\\xffv\\x0a\""},
        {"member name", Lps("note"), Lps("n\xc3\xa9t"), std::string::npos, "an unknown member Save.n\xc3\xa9t"},
        {"lone continuation", Lps("note"), Lps("no\x80\\"), std::string::npos, "an unknown member Save.no\\x80\\x5c"},
        {"member type", "\x01", "\x08", typesAt + 8, "the member Save.ok of the wrong type"},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        const size_t at = c.at == std::string::npos ? bytes.find(c.from) : c.at;
        // Makes sure the bytes to be replaced are really there, so a change in the layout shows up
        // here and not as a wrong message.
        ASSERT_EQ(bytes.compare(at, c.from.size(), c.from), 0) << c.what;
        bytes.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(nrbf::Deserialize<Save>(bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NrbfReader, RefusesCyclesAndDeepNesting) {
    auto loop = std::make_shared<Node>();
    // Writing such a loop succeeds, since a repeated object is stored as a reference; it is the
    // reader that refuses it.
    loop->next = loop;
    std::string error;
    EXPECT_FALSE(nrbf::Deserialize<Node>(Bytes(*loop), &error));
    EXPECT_NE(error.find("refers back to itself"), std::string::npos) << error;
    // The node holds a shared pointer to itself, so its count would never reach zero and it would
    // leak.
    loop->next = nullptr;  // let it go

    Node deep;
    // A plain pointer is enough to walk the chain, because each node is owned by the one before
    // it.
    Node* tail = &deep;
    for (int i = 0; i < 40; ++i) {
        tail->next = std::make_shared<Node>();
        tail = tail->next.get();
    }
    EXPECT_FALSE(nrbf::Deserialize<Node>(Bytes(deep), &error));
    EXPECT_NE(error.find("too deep"), std::string::npos) << error;

    // A short chain is read back, so the refusals above come from the loop and the depth and not
    // from nesting as such.
    Node shallow;
    shallow.next = std::make_shared<Node>();
    shallow.next->v = 3;
    auto back = nrbf::Deserialize<Node>(Bytes(shallow));
    ASSERT_TRUE(back && back->next);
    EXPECT_EQ(back->next->v, 3);
}

TEST(NrbfDescription, AFaultyDescriptionWritesAndReadsNothing) {
    std::string error;
    EXPECT_FALSE(nrbf::Serialize(Twice{}, &error));
    EXPECT_NE(error.find("named twice"), std::string::npos) << error;
    // The bytes come from Node because Twice can't be written and so has no stream of its own.
    EXPECT_FALSE(nrbf::Deserialize<Twice>(Bytes(Node{}), &error));
}
