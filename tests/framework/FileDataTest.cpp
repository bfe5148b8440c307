// The save-file service: its log lines, atomic saves, keeping an unreadable file, and hostile files read as no record.
#include "framework/FileData.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/Files.h"
#include "tests/engine/NrbfTestGraph.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

using namespace nrbf_test;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Four bytes, lowest first: 99 becomes 63 00 00 00 and 0x7fffffff becomes ff ff ff 7f. The cast to
// unsigned keeps the shifts free of sign extension for negative values.
std::string Le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    return s;
}

// The first occurrence of from replaced by to; the pattern must be there.
std::string Patched(const std::string& s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    // EXPECT rather than ASSERT, since ASSERT needs a void function. On a missing pattern the
    // input comes back unchanged, so the caller carries on with an undamaged stream and the test
    // is already marked failed.
    EXPECT_NE(at, std::string::npos) << "pattern not in the file";
    if (at == std::string::npos) return s;
    return s.substr(0, at) + to + s.substr(at + from.size());
}

// A graph that cannot be serialized gives an empty string, which Patched then reports as a missing
// pattern.
std::string Stream(const auto& graph) { return nrbf::Serialize(graph).value_or(""); }

// Gives each test its own data folder and a clock stopped at a fixed second. The folder path, the
// clock and the console switch are set through static calls that outlive the fixture, so TearDown
// has to undo each of them or they would carry over into the next test.
class FileDataTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetConsole(false);
        folder = TempDir("filedata-test");
        dir = folder.path();
        Paths::SetPersistentDataPath(dir);
        // The fixed time makes stamps exact: it appears as 05/17/2024 21:30:05 in a save's log
        // line and as 20240517213005 in the name of a kept file.
        DateTime::SetNowOverride(DateTime::FromParts(2024, 5, 17, 21, 30, 5));
    }
    void TearDown() override {
        DateTime::SetNowOverride(std::nullopt);
        Paths::SetPersistentDataPath("");
        folder.Remove();
        Log::SetConsole(true);
        EngineTest::TearDown();
    }

    // Spells the path out independently of FileData::PathOf, which the first test compares against
    // it.
    std::string PathOf(const std::string& name) const { return dir + "/" + name + ".gd"; }
    void WriteRaw(const std::string& path, const std::string& bytes) const {
        // The stream is a temporary, destroyed at the end of the statement, so the bytes are
        // flushed and the file closed before the next line can load it. Binary mode keeps the
        // bytes from being translated.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Messages of one level in the order logged, so a test can compare the whole list and catch
    // extra lines as well as missing ones.
    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogEntry& e : log.Entries())
            if (e.level == level) out.push_back(e.message);
        return out;
    }

    TempDir folder;
    std::string dir;  // the folder's path
};

}  // namespace

TEST_F(FileDataTest, SaveLoadAndDeleteLogTheirForms) {
    const std::string path = PathOf("GameData");
    EXPECT_EQ(FileData::PathOf("GameData"), path);

    GameData game = MakeFullGame();
    ASSERT_TRUE(FileData::Save<GameData>("GameData", game));
    // Saved twice on purpose: the first save finds no file and logs the name alone, the second
    // replaces one and adds the date and time.
    ASSERT_TRUE(FileData::Save<GameData>("GameData", game));
    EXPECT_EQ(Lines(LogLevel::Info),
              (std::vector<std::string>{"[FileData] Save Done: GameData\n" + path,
                                        "[FileData] Save Done: GameData 05/17/2024 21:30:05\n" + path}));

    log.Clear();
    LoadStatus status{};
    std::shared_ptr<GameData> back = FileData::Load<GameData>("GameData", &status);
    ASSERT_TRUE(back);
    EXPECT_EQ(status, LoadStatus::Loaded);
    EXPECT_EQ(back->user->_session, 42);
    EXPECT_EQ(Lines(LogLevel::Info), (std::vector<std::string>{"[LoadData] Done: GameData"}));

    log.Clear();
    EXPECT_FALSE(FileData::Load<GameData>("Nothing", &status));
    // A missing file is an ordinary outcome, told apart from a damaged one by its status and by a
    // warning in place of an error.
    EXPECT_EQ(status, LoadStatus::Missing);
    EXPECT_EQ(Lines(LogLevel::Warning), (std::vector<std::string>{"[LoadData] Error Nothing NOT found"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    log.Clear();
    // Deleting a name that has no file must be as silent as deleting one that has.
    FileData::Delete("Nothing");
    FileData::Delete("GameData");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FileDataTest, AnInterruptedSaveLeavesThePreviousFileReadable) {
    GameData before = MakeFullGame(30, 30);
    ASSERT_TRUE(FileData::Save<GameData>("GameData", before));
    // A later save died between writing its temporary file and renaming it.
    GameData after = MakeFullGame(2, 2);
    // The session number tells the graphs apart: 42 is the completed save, 43 the interrupted one.
    after.user->_session = 43;
    std::string next = Stream(after);
    // Half of a valid stream, under the temporary name that a save uses before renaming, stands in
    // for the interrupted write.
    WriteRaw(PathOf("GameData") + ".tmp", next.substr(0, next.size() / 2));

    auto back = FileData::Load<GameData>("GameData");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user->_session, 42);
    EXPECT_EQ(back->skins.size(), 30u);
    // The loading start clears the half-written copy away, and says so.
    EXPECT_FALSE(fs::exists(PathOf("GameData") + ".tmp"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameData.gd.tmp, left by a save that was stopped"));

    // The next save goes through and leaves no temporary file behind.
    ASSERT_TRUE(FileData::Save<GameData>("GameData", after));
    EXPECT_FALSE(Files::Exists(PathOf("GameData") + ".tmp"));
    back = FileData::Load<GameData>("GameData");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user->_session, 43);
}

TEST_F(FileDataTest, ADirectoryInPlaceOfTheSaveFileIsNamedAsSuch) {
    // Creates a directory at the save path itself, so the path exists but cannot be read as a
    // file.
    fs::create_directories(PathOf("GameData"));
    LoadStatus status{};
    EXPECT_FALSE(FileData::Load<GameData>("GameData", &status));
    EXPECT_EQ(status, LoadStatus::Unreadable);
    EXPECT_TRUE(log.Contains(LogLevel::Error, PathOf("GameData") + " is a directory"));
    EXPECT_FALSE(log.Contains("NOT found"));
    // Kept aside like a damaged file, it leaves the place to the next save.
    ASSERT_TRUE(FileData::KeepAside("GameData"));
    EXPECT_TRUE(FileData::Save<GameData>("GameData", MakeFullGame(1, 0)));
    EXPECT_TRUE(Files::Exists(PathOf("GameData")));
}

TEST_F(FileDataTest, ASmallerGraphSavedOverALargerOneReadsBackSmaller) {
    ASSERT_TRUE(FileData::Save<GameData>("GameData", MakeFullGame(30, 30)));
    auto large = fs::file_size(PathOf("GameData"));
    // One skin and no interacts against 30 of each. If the old file were overwritten without being
    // cut short, its tail would remain, and the size check below would show it.
    GameData small = MakeFullGame(1, 0);
    small.user->_abTesting = std::nullopt;
    // Passes a shared pointer where the other saves pass the record itself, so this overload is
    // exercised too.
    ASSERT_TRUE(FileData::Save("GameData", std::make_shared<GameData>(small)));
    EXPECT_LT(fs::file_size(PathOf("GameData")), large);

    auto back = FileData::Load<GameData>("GameData");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->skins.size(), 1u);
    EXPECT_TRUE(back->interacts.empty());
    EXPECT_FALSE(back->user->_abTesting);
}

TEST_F(FileDataTest, AnUnreadableFileIsKeptAsideBeforeAFreshRecordReplacesIt) {
    // A graph of another type under the game's name.
    ASSERT_TRUE(FileData::Save<Save>("GameData", MakeGoldenSave()));
    log.Clear();
    LoadStatus status{};
    EXPECT_FALSE(FileData::Load<GameData>("GameData", &status));
    EXPECT_EQ(status, LoadStatus::Unreadable);
    // Has to stop the test on failure, because the message of the next check indexes the first
    // error.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData] Error GameData: ")) << Lines(LogLevel::Error)[0];
    EXPECT_TRUE(Files::Exists(PathOf("GameData"))) << "a failed load leaves the file alone";

    log.Clear();
    // Moves the file away under a stamped name and returns that name. The load before it left the
    // file in place, so the caller must do this before saving a fresh record, or the save would
    // replace the old bytes.
    std::optional<std::string> kept = FileData::KeepAside("GameData");
    const std::string expected = PathOf("GameData") + ".corrupt-20240517213005";
    ASSERT_EQ(kept, expected);
    EXPECT_EQ(Lines(LogLevel::Error), (std::vector<std::string>{"[FileData] GameData could not be read; kept as " + expected}));
    EXPECT_FALSE(Files::Exists(PathOf("GameData")));
    EXPECT_TRUE(nrbf::Deserialize<Save>(*Files::ReadAll(expected))) << "the kept file is the old one, unchanged";

    // A second unreadable file in the same second gets its own name.
    WriteRaw(PathOf("GameData"), "junk");
    // The clock has not moved, so the stamped name is already taken and the suffix -2 keeps the
    // first kept file from being overwritten.
    EXPECT_EQ(FileData::KeepAside("GameData"), expected + "-2");
    EXPECT_FALSE(FileData::KeepAside("GameData")) << "nothing left to keep";

    log.Clear();
    // The path is free again, so the log line has the short form of a first save, without a date.
    ASSERT_TRUE(FileData::Save<GameData>("GameData", GameData{}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[FileData] Save Done: GameData\n"));
}

TEST_F(FileDataTest, FailedSavesReportTheirErrorAndNeverThrow) {
    std::vector<std::string> errors;
    auto collect = [&](const std::string& e) { errors.push_back(e); };

    // Three different causes follow: no record to save, a name that would lead out of the data
    // folder, and a folder that cannot be created. Each must return false and call the callback
    // exactly once.
    EXPECT_FALSE(FileData::Save<GameData>("GameData", std::shared_ptr<GameData>(), collect));
    EXPECT_FALSE(FileData::Save<GameData>("../outside", GameData{}, collect));
    EXPECT_FALSE(fs::exists(dir + "/../outside.gd"));
    // The folder cannot be made: its parent is a file.
    WriteRaw(dir + "/blocker", "x");
    Paths::SetPersistentDataPath(dir + "/blocker/save");
    EXPECT_FALSE(FileData::Save<GameData>("GameData", GameData{}, collect));
    EXPECT_EQ(errors.size(), 3u);
    // Only a lower bound, unlike the callback count: a failed save may log more than one error.
    EXPECT_EQ(log.Count(LogLevel::Error) >= 3, true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[FileData] Save Error: GameData "));

    // A callback that throws is logged; the caller still gets false.
    EXPECT_FALSE(FileData::Save<GameData>("GameData", GameData{}, [](const std::string&) { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

// Damaged and foreign files: each is no record and one logged error, never a crash.
TEST_F(FileDataTest, HostileFilesReadAsNoRecord) {
    // The valid stream that the cases damage, by a patch at one place or by cutting off its end,
    // so the reported error can be traced to that change.
    const std::string g = Stream(MakeGoldenSave());
    const std::string game(nrbf::GameLibrary);
    Save badDate = MakeGoldenSave();
    // Set in the record before it is serialized, so this bad value comes from the writer and not
    // from a byte patch.
    badDate.when.kind = static_cast<DateTimeKind>(3);

    struct Case {
        const char* what;
        std::string bytes;
        // A fragment that the logged message must contain, not the whole message.
        const char* error;
    };
    // Byte patterns need care with literals. A hex escape takes in every hex digit after it, so a
    // length byte before Evil sits in a literal of its own, or the E would join the escape.
    // Patterns with zero bytes use the s suffix or an explicit length, because a plain literal
    // converted to a string would end at the first zero.
    const std::vector<Case> cases = {
        {"empty", "", "ends at byte 0"},
        {"not a stream", "PK\x03\x04 a zip file", "not a serialized object graph"},
        {"bad record type", Patched(g, "\x0c" + Le32(2), "\x03" + Le32(2)), "unexpected record type 3"},
        {"huge string length", Patched(g, "\x3bGame", "\xff\xff\xff\xff\x07Game"), "longer than the data left"},
        {"huge array length", Patched(g, "\x0f" + Le32(4) + Le32(3), "\x0f" + Le32(4) + Le32(0x7fffffff)),
         "array longer than the data left"},
        {"undefined reference", Patched(g, "\x09" + Le32(5), "\x09" + Le32(99)), "undefined object 99"},
        {"duplicate id", Patched(g, "\x06" + Le32(3), "\x06" + Le32(1)), "object id 1 used twice"},
        {"unknown class", Patched(g, "\x04Save", "\x04" "Evil"), "unknown class \"Evil\""},
        {"unknown member", Patched(g, "\x04note", "\x04nose"), "unknown member Save.nose"},
        {"wrong member type", Patched(g, "\x07\x03\x01\x00\x01\x0d\x01"s, "\x07\x03\x01\x00\x08\x0d\x01"s),
         "Save.ok of the wrong type"},
        {"wrong root", Patched(g, std::string("\x00", 1) + Le32(1), std::string("\x00", 1) + Le32(7)),
         "the root is Item, not Save"},
        {"foreign library", Patched(g, "\x3bGame,", "\x3b" "Evil,"), "from a foreign library"},
        {"undefined library", Patched(g, "]]\x08" + Le32(2), "]]\x08" + Le32(9)), "undefined library 9"},
        {"boolean out of range", Patched(g, "\x08" + Le32(2) + "\x01\x06", "\x08" + Le32(2) + "\x02\x06"),
         "neither 0 nor 1"},
        {"date of an unknown kind", Stream(badDate), "date out of range"},
        {"null run past its array", Patched(g, "\x0d\x03", "\x0d\x09"), "null run past the end"},
        {"list larger than its items", Patched(g, "\x09" + Le32(6) + Le32(1), "\x09" + Le32(6) + Le32(9)),
         "list larger than its items"},
        {"list items of the wrong kind", Patched(g, "\x09" + Le32(6) + Le32(1), "\x09" + Le32(4) + Le32(1)),
         "not an array of Item"},
        {"array of two dimensions", Patched(g, "\x07" + Le32(6) + std::string("\x00", 1) + Le32(1),
                                             "\x07" + Le32(6) + std::string("\x00", 1) + Le32(2)),
         "not single-dimension"},
        {"no message end", g.substr(0, g.size() - 1), "before the message end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(PathOf("Golden"), c.bytes);
        // The log is emptied for each case, so the single error counted below belongs to this file
        // alone.
        log.Clear();
        LoadStatus status{};
        EXPECT_EQ(FileData::Load<Save>("Golden", &status), nullptr);
        EXPECT_EQ(status, LoadStatus::Unreadable);
        std::vector<std::string> errors = Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(errors[0].rfind("[LoadData] Error Golden: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // The untouched file reads.
    WriteRaw(PathOf("Golden"), g);
    // The control: the same bytes without a patch load, so the failures above come from the damage
    // and not from the golden stream.
    EXPECT_TRUE(FileData::Load<Save>("Golden"));
}

TEST_F(FileDataTest, EveryPrefixOfAValidFileReadsAsNoRecord) {
    const std::string g = Stream(MakeGoldenSave());
    // Runs from the empty file up to one byte short of the full stream; the full length is left
    // out because it is valid. No cut may pass for a smaller record, not even one that loses just
    // the last byte.
    for (size_t n = 0; n < g.size(); ++n) {
        WriteRaw(PathOf("Golden"), g.substr(0, n));
        log.Clear();
        // ASSERT ends the loop at the first wrong length and prints it, instead of repeating the
        // failure for each longer prefix.
        ASSERT_EQ(FileData::Load<Save>("Golden"), nullptr) << n;
        ASSERT_TRUE(log.Contains(LogLevel::Error, "[LoadData] Error Golden: ")) << n;
    }
}
