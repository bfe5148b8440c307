/*
 * Checks the storage layer from outside: preferences on disk, resource paths, number and text
 * formatting, dates and the random source. The preference tests share a fixture that points the
 * persistent data path at a temporary folder, so a value goes from memory through Save to a file
 * there and comes back through Reload. Writing to that file by hand between the two calls plays
 * the part of a crash or damage. The remaining tests use plain TEST cases and call static
 * functions, so the ones that change the seed or the clock set that state themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/storage/DateTime.h"
#include "engine/storage/Files.h"
#include "engine/storage/Format.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Resources.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
class StorageTest : public EngineTest {
protected:
    // The data path must point at the temporary folder before a test touches Prefs, whose file is
    // looked for in that folder.
    void SetUp() override {
        EngineTest::SetUp();
        folder = TempDir("shooter-storage");
        dir = folder.path();
        Paths::SetPersistentDataPath(dir.string());
    }
    // The engine is torn down while the folder still exists, and the path is reset last so that
    // the next test does not inherit a removed folder.
    void TearDown() override {
        EngineTest::TearDown();
        folder.Remove();
        Paths::SetPersistentDataPath("");
    }
    TempDir folder;
    fs::path dir;  // the folder's path
};
}  // namespace

TEST_F(StorageTest, PrefsSurviveARestartAndKeepTypesApart) {
    Prefs::SetInt("localize", 3);
    Prefs::SetFloat("SoundManager", 0.25f);
    Prefs::SetString("timeClaim", "01/02/2026 10:00:00");
    EXPECT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("localize", -1), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SoundManager"), 0.25f);
    EXPECT_EQ(Prefs::GetString("timeClaim"), "01/02/2026 10:00:00");
    EXPECT_EQ(Prefs::GetInt("SoundManager", 7), 7);  // a float key read as int gives the default
    Prefs::DeleteKey("localize");
    EXPECT_FALSE(Prefs::HasKey("localize"));
    Prefs::DeleteAll();
    // The deletion has to reach the disk first: the file from the earlier Save still holds
    // timeClaim, and Reload would bring it back.
    Prefs::Save();
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("timeClaim"));
}

TEST_F(StorageTest, PrefsSurviveAnInterruptedWriteAndKeepADamagedFileAside) {
    Prefs::SetInt("isRated", 1);
    Prefs::Save();
    // A write that died before its rename leaves only the temporary file behind.
    std::ofstream(Prefs::FilePath() + ".tmp") << "{\"isRated\": {\"int\"";
    // The half-written text sits under another name, so the file from the finished Save is intact
    // and must be the one read.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("isRated"), 1);
    std::ofstream(Prefs::FilePath(), std::ios::trunc) << "not json";
    Prefs::Reload();
    // The default of 5 differs from the saved 1, so this shows that the old value is gone as well
    // as that the damaged file gave none.
    EXPECT_EQ(Prefs::GetInt("isRated", 5), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unreadable preferences"));
    int kept = 0;
    // The comparison yields 0 or 1, so the sum counts the files whose names carry the corrupt
    // mark.
    for (auto& e : fs::directory_iterator(dir)) kept += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(kept, 1);
}

// Damaged files met within one second each keep a copy of their own, and the kept bytes are the file's.
TEST_F(StorageTest, EveryDamagedPrefsFileIsKeptInACopyOfItsOwn) {
    // Three kinds of damage: text that is not JSON, valid JSON that is an array instead of an
    // object, and an object cut short.
    const std::string bodies[] = {"not json", "[1, 2]", "{\"a\": "};
    for (const std::string& body : bodies) {
        // An output stream does not create missing folders, and nothing has been saved in this
        // test yet.
        fs::create_directories(dir);
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // Reload reads them.
        std::ofstream(Prefs::FilePath(), std::ios::trunc) << body;
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("isRated", 5), 5) << body;
    }
    // A multiset ignores the order in which the folder lists its files but still counts repeats,
    // so a copy that overwrote another would show up as a missing body.
    std::multiset<std::string> kept;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt-") == std::string::npos) continue;
        std::ifstream in(e.path());
        kept.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_EQ(kept, std::multiset<std::string>(std::begin(bodies), std::end(bodies)));
}

// A file far larger than settings ever are is not read: it is kept aside with the reason, and the
// defaults hold. One just under the limit is still read.
TEST_F(StorageTest, APrefsFileOverTheSizeLimitIsKeptAsideUnread) {
    fs::create_directories(dir);
    const std::string entry = "{\"isRated\": {\"int\": 1}, \"pad\": {\"string\": \"";
    const size_t limit = 1u << 20;
    // The last 3 counts the closing quote and two braces. The opening text is 43 characters, so
    // 1048530 fillers give 43 + 1048530 + 3 = 1048576 bytes, exactly the limit, which is still
    // accepted.
    std::ofstream(Prefs::FilePath(), std::ios::trunc) << entry << std::string(limit - entry.size() - 3, 'x') << "\"}}";
    ASSERT_EQ(fs::file_size(Prefs::FilePath()), limit);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("isRated", 5), 1);

    // A trailing space leaves the JSON valid, so the one extra byte is the sole reason for
    // refusal.
    std::ofstream(Prefs::FilePath(), std::ios::app) << " ";
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("isRated", 5), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences file too large (1048577 bytes"));
    // The refused file is moved away, not copied, so the next load does not meet it again.
    EXPECT_FALSE(fs::exists(Prefs::FilePath()));
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir)) kept += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(kept, 1);
}

TEST_F(StorageTest, SaveAtShutdownFlushesPrefs) {
    Prefs::SetInt("countWinToShow", 4);
    // Save is not called here; the value can reach the file only through the shutdown.
    Engine::Shutdown();
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("countWinToShow"), 4);
}

TEST_F(StorageTest, AFailedPrefsSaveNamesTheFileAndKeepsTheValues) {
    // Hides the fixture's log, so only messages from this test's own steps are looked at.
    LogCapture log;
    // Its temporary file cannot be made while a folder holds its name.
    fs::create_directories(Prefs::FilePath() + ".tmp");
    Prefs::SetInt("countWinToShow", 4);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Prefs] save failed: " + Prefs::FilePath() + ": "));
    EXPECT_EQ(Prefs::GetInt("countWinToShow"), 4);
    // The blocking folder is empty, so a plain remove is enough to let the next Save create its
    // temporary file.
    fs::remove(Prefs::FilePath() + ".tmp");
    EXPECT_TRUE(Prefs::Save()) << "still to be written";
}

TEST(PathsTest, NamesAndResourcePathsNeverLeaveTheirRoot) {
    struct Case {
        const char* path;
        bool bare, safe;
    } cases[] = {
        {"3_Level_1", true, true},      {"Stage 1", true, true},     {"../etc/passwd", false, false},
        {"/etc/passwd", false, false},  {"Musics/Bgm_Menu", false, true}, {"Localization/en.json", false, true},
        {"a/../b", false, false},       {"", false, false},          {"a\\b", false, false},
        {"a//b", false, false},         {"x.y.z", false, false},
    };
    for (auto& c : cases) {
        // Bare means a single name without folders; safe also allows forward-slash subfolders and
        // one file extension. A bare name is therefore safe too, but not the reverse.
        EXPECT_EQ(Paths::IsBareName(c.path), c.bare) << c.path;
        EXPECT_EQ(Paths::IsSafeRelativePath(c.path), c.safe) << c.path;
    }
}

TEST(FormatTest, NumberFormatsOnTheirEdges) {
    struct Case {
        double v;
        const char* f;
        const char* out;
    } cases[] = {
        {2.5, "#0", "3"},      {-2.5, "#0", "-3"},    {0.4, "#0", "0"},        {0.5, "#0", "1"},
        {1.005, "0.00", "1.01"}, {2.675, "0.00", "2.68"}, {-0.001, "0.00", "0.00"}, {3, "0.00", "3.00"},
        {1234567, "#,##0", "1,234,567"}, {1234.5, "N0", "1,235"}, {0.1, "F1", "0.1"}, {7, "D2", "07"},
        {12.30, "#.##", "12.3"}, {0.0, "#0", "0"},
    };
    // Halves round away from zero, so -2.5 gives -3. Rounding follows the decimal digits: 1.005 is
    // stored slightly below that value, yet must give 1.01. A negative that rounds to nothing
    // loses its sign, as -0.001 gives 0.00.
    for (auto& c : cases) EXPECT_EQ(Format::Number(c.v, c.f), c.out) << c.v << " " << c.f;
    EXPECT_EQ(Format::Text("{0} of {1}", 3, 5), "3 of 5");
    LogCapture log;
    // A pattern with an unclosed brace comes back unchanged with an error logged, so the caller
    // still has text to show.
    EXPECT_EQ(Format::Text("{0", 3), "{0");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad pattern"));
    // The dotless letter becomes a plain i, as does the capital I.
    EXPECT_EQ(Format::ToLowerInvariant("IRON Sık"), "iron sik");
}

TEST(DateTimeTest, TextFormRoundTripsAndBadTextIsRefused) {
    auto d = DateTime::FromParts(2026, 12, 26, 9, 5, 7);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ToString(), "12/26/2026 09:05:07");
    EXPECT_EQ(d->ToString("yyyy.MM.dd.HH.mm.ss"), "2026.12.26.09.05.07");
    EXPECT_EQ(DateTime::TryParse(d->ToString())->ticks, d->ticks);
    EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "12/31/9999 23:59:59");
    // Parsing accepts single digits and reads the month first; output is padded to two digits.
    EXPECT_EQ(DateTime::TryParse("1/2/2026 3:04:05")->ToString(), "01/02/2026 03:04:05");
    for (const char* bad : {"", "garbage", "13/01/2026 00:00:00", "02/30/2026 00:00:00", "12/26/2026", "12/26/2026 24:00:00",
                            "12/26/2026 10:00:00 extra"})
        EXPECT_FALSE(DateTime::TryParse(bad)) << bad;
    // Known ticks: 2000-01-01 is 630822816000000000.
    EXPECT_EQ(DateTime::FromParts(2000, 1, 1)->ticks, 630822816000000000LL);
    // January's 31 days plus 29 make 60, counting from 1.
    EXPECT_EQ(DateTime::FromParts(2024, 2, 29)->DayOfYear(), 60);
    // Arithmetic past either end stops at the end instead of overflowing.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1).ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1).ticks, 0);
    TimeSpan s = *DateTime::FromParts(2026, 1, 2, 1) - *DateTime::FromParts(2026, 1, 1);
    // TotalHours measures the whole span, while Hours is what remains after full days: 25 hours
    // are one day and 1 hour.
    EXPECT_EQ(s.TotalHours(), 25.0);
    EXPECT_EQ(s.Hours(), 1);
}

TEST(RandomTest, RangeBoundsAndSeedRepeatability) {
    Random::InitState(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        // The whole-number form excludes its upper bound, giving 1 to 3; the float form below may
        // return its upper bound.
        int v = Random::Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        sawMin |= v == 1;
        sawMax |= v == 3;
        float f = Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(v, 2);
        ASSERT_LE(v, 5);
    }
    Random::InitState(7);
    int a = Random::Range(0, 1000000);
    // Seeding again restarts the sequence, so the first draw must repeat.
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

TEST(DateTimeTest, AFollowedClockMovesTheDatesByItsSecondsAlone) {
    double seconds = 100;
    const DateTime before = DateTime::UtcNow();
    DateTime::FollowClock([&seconds] { return seconds; });
    const DateTime start = DateTime::UtcNow(), localStart = DateTime::Now();
    EXPECT_LE(before.ticks, start.ticks);
    EXPECT_EQ(DateTime::UtcNow().ticks, start.ticks) << "still while the followed clock stands";
    seconds += 3600.5;
    // A tick is 100 nanoseconds, so 3600.5 seconds are 3600.5 x 10,000,000 = 36005000000 ticks.
    EXPECT_EQ(DateTime::UtcNow().ticks - start.ticks, 36005000000LL);
    EXPECT_EQ(DateTime::Now().ticks - localStart.ticks, 36005000000LL);
    // A test's fixed date still wins; an empty clock gives the machine's back.
    DateTime::SetNowOverride(DateTime::FromParts(2026, 1, 1));
    EXPECT_EQ(DateTime::Now().ToString(), "01/01/2026 00:00:00");
    DateTime::SetNowOverride(std::nullopt);
    // The clock function refers to a local variable, so it must be detached before this test
    // returns.
    DateTime::FollowClock(nullptr);
    EXPECT_LT(DateTime::UtcNow().ticks, start.ticks + 36005000000LL);
}
