// The spreadsheet import: the CSV reader, the unit table built from the proxy's JSON rows or from CSV through
// the same row conversion, the file and address rules of a pull, row lookup, and the proxy's address form.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <tuple>

#include "game/data/GGDataAsset.h"
#include "game/data/GGSheetHelper.h"
#include "tests/game/GameTest.h"

namespace {
// Adds no behaviour of its own: the last test needs a component to start a coroutine on.
struct Host : MonoBehaviour {};
using Cells = std::vector<std::string>;

struct CsvCase {
    const char* name;
    std::string text;
    Cells header;
    std::vector<Cells> rows;
    std::vector<int> lines;  // where each row starts
    int errorLine = 0;       // 0: the text parses
};

class SheetImportTest : public GameTest {
protected:
    // Binary mode keeps "\r\n" as given. The stream is a temporary that closes at the end of its
    // statement, so the file is complete when the path is returned. A folder within the name must
    // already exist.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Gives a table known rows to start from, so a test can tell whether a conversion replaced or
    // kept them. Name and unit type are the same text, as they are after a conversion.
    static GGDataAsset Table(std::vector<std::string> units) {
        GGDataAsset a;
        a.sheet = "Units";
        for (const std::string& u : units) a.list.push_back({u, 0, u});
        return a;
    }
    static const std::string kHeader;
};
const std::string SheetImportTest::kHeader =
    "name,index,unittype,damage,health,ammo,range,atkdelay,atkspeed,chasedelay,movespeed\n";
}  // namespace

TEST(CsvReading, FieldsRecordsAndMalformedTexts) {
    const CsvCase cases[] = {
        {"plain", "a,b\n1,2\n", {"a", "b"}, {{"1", "2"}}, {2}},
        {"quoted comma", "a,b\n\"x,y\",2\n", {"a", "b"}, {{"x,y", "2"}}, {2}},
        {"escaped quote", "a\n\"say \"\"hi\"\"\"\n", {"a"}, {{"say \"hi\""}}, {2}},
        {"newline in quotes", "a,b\n\"l1\nl2\",2\n3,4\n", {"a", "b"}, {{"l1\nl2", "2"}, {"3", "4"}}, {2, 4}},
        {"CRLF", "a,b\r\n1,2\r\n3,4\r\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, {2, 3}},
        {"no final newline", "a,b\n1,2", {"a", "b"}, {{"1", "2"}}, {2}},
        {"empty cells", "a,b,c\n,,\n", {"a", "b", "c"}, {{"", "", ""}}, {2}},
        {"empty quoted cell", "a,b\n\"\",x\n", {"a", "b"}, {{"", "x"}}, {2}},
        {"byte-order mark", "\xEF\xBB\xBF" "a\n1\n", {"a"}, {{"1"}}, {2}},
        {"blank lines", "a\n\n1\n\r\n", {"a"}, {{"1"}}, {3}},
        {"empty text", "", {}, {}, {}},
        {"header only", "a,b\n", {"a", "b"}, {}, {}},
        {"unclosed quote", "a\n1\n\"open\nstill\n", {}, {}, {}, 3},
        {"missing field", "a,b\n1,2\n3\n", {}, {}, {}, 3},
        {"extra field", "a,b\n1,2,3\n", {}, {}, {}, 2},
        {"text after quote", "a\n\"x\"y\n", {}, {}, {}, 2},
        {"short row after a two-line cell", "a,b\n\"1\n2\",3\n4\n", {}, {}, {}, 4},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        CsvError error;
        std::optional<CsvTable> t = GGSheetHelper::ParseCsv(c.text, &error);
        // Failing cases check the line and that some reason is given, but not its wording, then
        // skip the table checks, as there is no table.
        if (c.errorLine) {
            ASSERT_FALSE(t);
            EXPECT_EQ(error.line, c.errorLine) << error.what;
            EXPECT_FALSE(error.what.empty());
            continue;
        }
        ASSERT_TRUE(t) << error.line << ": " << error.what;
        EXPECT_EQ(t->header, c.header);
        // Stops the case on a wrong row count, since the loop below indexes the parsed rows by the
        // expected ones.
        ASSERT_EQ(t->rows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(t->rows[i].cells, c.rows[i]);
            EXPECT_EQ(t->rows[i].line, c.lines[i]);
        }
    }
}

TEST_F(SheetImportTest, ConvertedRowsAreNamedAfterTheirUnitType) {
    GGDataAsset a = Table({"old"});
    // The name column is read past: the row says "Whatever" but ends up named "Sniper" after its
    // unit type. The numbers in this row all differ, so a value put into the wrong field would
    // show.
    ASSERT_TRUE(a.ConvertData(kHeader + "Whatever,3,Sniper,40,60,5,25.5,2,0.5,1.25,2.75\n"
                                        "x,4,,1,1,1,1,1,1,1,1\n",
                              "units.csv"));
    // The new rows replace "old" instead of following it.
    ASSERT_EQ(a.list.size(), 2u);
    const GGSDataRow& r = a.list[0];
    EXPECT_EQ(r.name, "Sniper");
    EXPECT_EQ(r.unittype, "Sniper");
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.damage, 40);
    EXPECT_EQ(r.health, 60);
    EXPECT_EQ(r.ammo, 5);
    EXPECT_FLOAT_EQ(r.range, 25.5f);
    EXPECT_FLOAT_EQ(r.atkdelay, 2.0f);
    EXPECT_FLOAT_EQ(r.atkspeed, 0.5f);
    EXPECT_FLOAT_EQ(r.chasedelay, 1.25f);
    EXPECT_FLOAT_EQ(r.movespeed, 2.75f);
    EXPECT_EQ(a.list[1].name, "") << "a row without a unit type gets an empty name";
}

TEST_F(SheetImportTest, TheProxysRowsConvertAsTheirCsvExportDoes) {
    // The same two records in both forms; JSON numbers may also come as text, keys in any case.
    GGDataAsset fromCsv = Table({}), fromJson = Table({});
    ASSERT_TRUE(fromCsv.ConvertData(kHeader + "Whatever,3,Sniper,40,60,5,25.5,2,0.5,1.25,2.75\n"
                                              "x,4,,1,1,1,1,1,1,1,1\n",
                                    "units.csv"));
    // The first row mixes the allowed forms: "UnitType" in another case, 40 and 0.5 as text, 5.0
    // for a whole number, and an unknown key holding a list, which is ignored. In the second row a
    // null unit type counts as the empty CSV cell does.
    ASSERT_TRUE(fromJson.ConvertData(R"({"rows": [
        {"name": "Whatever", "index": 3, "UnitType": "Sniper", "damage": "40", "health": 60, "ammo": 5.0,
         "range": 25.5, "atkdelay": 2, "atkspeed": "0.5", "chasedelay": 1.25, "movespeed": 2.75, "extra": [1]},
        {"name": "x", "index": 4, "unittype": null, "damage": 1, "health": 1, "ammo": 1, "range": 1,
         "atkdelay": 1, "atkspeed": 1, "chasedelay": 1, "movespeed": 1}]})",
                                     "units.json"));
    ASSERT_EQ(fromJson.list.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const GGSDataRow &a = fromCsv.list[i], &b = fromJson.list[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.unittype, a.unittype);
        EXPECT_EQ(std::tie(b.index, b.damage, b.health, b.ammo), std::tie(a.index, a.damage, a.health, a.ammo));
        // Exact equality of floats is meant here: both forms go through the same row conversion
        // and must give identical values.
        EXPECT_EQ(std::tie(b.range, b.atkdelay, b.atkspeed, b.chasedelay, b.movespeed),
                  std::tie(a.range, a.atkdelay, a.atkspeed, a.chasedelay, a.movespeed));
    }
    // The loop only shows that the two tables agree; this pins what they agree on.
    EXPECT_EQ(fromJson.list[0].name, "Sniper");

    // A key no row has keeps its default, as a missing column does.
    GGDataAsset partial = Table({});
    // Each row lacks a key that the other has. The Scout's damage stays 0, and ammo draws no
    // warning because one row has it. A warning is for a key found in no row, such as health.
    ASSERT_TRUE(partial.ConvertData(R"({"rows": [{"unittype": "Healer", "damage": 7}, {"unittype": "Scout", "ammo": 3}]})",
                                    "heal.json"));
    ASSERT_EQ(partial.list.size(), 2u);
    EXPECT_EQ(partial.list[1].damage, 0);
    EXPECT_EQ(partial.list[1].ammo, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "heal.json: no column 'health'"));
    EXPECT_FALSE(log.Contains("no column 'ammo'"));
}

TEST_F(SheetImportTest, ABadJsonSheetKeepsTheOldRowsAndSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
    };
    // Rows are counted from 0 in these messages, so rows[1] is the second one, unlike the line
    // numbers of a CSV text. 0.5 and 1e12 are valid JSON numbers and are refused by the field they
    // are meant for: one has a fraction, the other is too large.
    const Case cases[] = {
        {"not JSON", R"({"rows": [)", "units.json: not JSON"},
        {"no rows", R"({"data": []})", "units.json: no \"rows\""},
        {"empty rows", R"({"rows": []})", "units.json: no rows"},
        {"rows not a list", R"({"rows": {"name": "a"}})", "units.json: \"rows\" is not a list"},
        {"a row not an object", R"({"rows": [{"unittype": "A"}, 3]})", "units.json: rows[1]: not an object"},
        {"fraction for a whole number", R"({"rows": [{"index": 0.5}]})", "units.json: rows[0]: column 'index'"},
        {"text that is no number", R"({"rows": [{"damage": "lots"}]})",
         "units.json: rows[0]: column 'damage': \"lots\" is not a whole number"},
        {"a list for a number", R"({"rows": [{"range": [1]}]})", "units.json: rows[0]: column 'range'"},
        {"beyond a whole number", R"({"rows": [{"health": 1e12}]})", "units.json: rows[0]: column 'health'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy the check below.
        log.Clear();
        GGDataAsset a = Table({"kept", "also kept"});
        EXPECT_FALSE(a.ConvertData(c.text, "units.json"));
        // The conversion is all or nothing. In the case of rows[1] the first row is good, yet it
        // does not reach the list.
        ASSERT_EQ(a.list.size(), 2u);
        EXPECT_EQ(a.list[0].name, "kept");
        EXPECT_TRUE(log.Contains(c.logged)) << "expected: " << c.logged;
    }
}

TEST_F(SheetImportTest, ABadSheetKeepsTheOldRowsAndSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // expected in an error or warning line
    };
    const Case cases[] = {
        {"empty file", "", "units.csv: empty"},
        {"header only", kHeader, "units.csv: a header without rows"},
        {"not a number", kHeader + "a,0,A,1,1,1,1,1,1,1,1\nb,1,B,lots,1,1,1,1,1,1,1\n",
         "units.csv:3: column 'damage': \"lots\" is not a whole number"},
        {"fraction for a whole number", kHeader + "a,0.5,A,1,1,1,1,1,1,1,1\n", "units.csv:2: column 'index'"},
        {"not finite", kHeader + "a,0,A,1,1,1,nan,1,1,1,1\n", "units.csv:2: column 'range'"},
        {"missing field", kHeader + "a,0,A,1,1\n", "units.csv:2: the row has 5 fields, the header has 11"},
        {"unclosed quote", kHeader + "\"a,0,A,1,1,1,1,1,1,1,1\n", "units.csv:2: a quoted field is never closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        GGDataAsset a = Table({"kept", "also kept"});
        EXPECT_FALSE(a.ConvertData(c.text, "units.csv"));
        ASSERT_EQ(a.list.size(), 2u);
        EXPECT_EQ(a.list[0].name, "kept");
        EXPECT_TRUE(log.Contains(c.logged)) << "expected: " << c.logged;
        // Besides the reason, the log names the table by its sheet and says how many rows it still
        // has, here the two it was given.
        EXPECT_TRUE(log.Contains("GGDataAsset 'Units' keeps its 2 rows"));
    }
}

TEST_F(SheetImportTest, AMissingColumnLeavesItsFieldAtTheDefault) {
    GGDataAsset a = Table({});
    // Columns in another order and case, one missing, one the table does not know.
    ASSERT_TRUE(a.ConvertData("UnitType, Damage ,notes\nHealer,7,\"stays, behind\"\n", "heal.csv"));
    ASSERT_EQ(a.list.size(), 1u);
    EXPECT_EQ(a.list[0].name, "Healer");
    EXPECT_EQ(a.list[0].damage, 7);
    EXPECT_EQ(a.list[0].ammo, 0);
    // A missing column is a warning and not a failure: the conversion succeeds and ammo stays 0.
    // The unknown notes column is passed over silently.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "heal.csv: no column 'ammo'"));
    EXPECT_FALSE(log.Contains("no column 'damage'"));
    EXPECT_FALSE(log.Contains("no column 'notes'"));
}

TEST_F(SheetImportTest, PullReadsTheExportedFileAndRefusesAddresses) {
    // The shipped example, by absolute path.
    GGDataAsset a = Table({});
    a.sheetFile = std::string(SHOOTER_TEST_DATA) + "/sheets/units.csv";
    ASSERT_TRUE(a.PullData());
    EXPECT_TRUE(log.Contains("GGDataAsset 'Units' is pulling..."));
    ASSERT_EQ(a.list.size(), 3u);
    EXPECT_EQ(a.list[2].name, "Tank");
    EXPECT_FLOAT_EQ(a.list[2].movespeed, 2.25f);
    EXPECT_EQ(a.list[1].ammo, 30);
    // The proxy's form of the same sheet.
    GGDataAsset j = Table({});
    j.sheetFile = std::string(SHOOTER_TEST_DATA) + "/sheets/units.json";
    ASSERT_TRUE(j.PullData());
    ASSERT_EQ(j.list.size(), 3u);
    EXPECT_EQ(j.list[2].name, "Tank");
    EXPECT_FLOAT_EQ(j.list[2].movespeed, 2.25f);
    EXPECT_EQ(j.list[1].ammo, 30);

    // Relative to the asset root.
    Paths::SetAssetsPath(dir);
    // The folder has to exist before Write, as opening a file for writing does not create folders.
    std::filesystem::create_directories(dir + "/sheets");
    Write("sheets/one.csv", "unittype\r\nScout\r\n");
    // Given relative to the asset root set above, so the full path that Write returns is not
    // needed.
    a.sheetFile = "sheets/one.csv";
    ASSERT_TRUE(a.PullData());
    // The three rows pulled before are replaced by this one, which is also the row that each
    // refusal below must leave in place.
    ASSERT_EQ(a.list.size(), 1u);
    EXPECT_EQ(a.list[0].name, "Scout");

    struct Refusal {
        const char* source;
        const char* logged;
    };
    for (const Refusal& r : {Refusal{"https://sheets.example.com/api?id=SECRETDOCID&sheet=Units",
                                     "refused https://sheets.example.com/..."},
                             Refusal{"www.example.com/d/SECRETDOCID", "refused www.example.com/..."},
                             Refusal{"sheets/none.csv", "none.csv cannot be read"},
                             Refusal{"", "no exported sheet file is set"}}) {
        SCOPED_TRACE(r.source);
        log.Clear();
        a.sheetFile = r.source;
        EXPECT_FALSE(a.PullData());
        EXPECT_TRUE(log.Contains(r.logged));
        EXPECT_FALSE(log.Contains("SECRETDOCID")) << "the document id is a capability";
        ASSERT_EQ(a.list.size(), 1u);
        EXPECT_EQ(a.list[0].name, "Scout");
    }
}

TEST_F(SheetImportTest, RowsByIndexAreClampedAndTellTheLastOne) {
    GGDataAsset a = Table({"a", "b", "c"});
    struct Case {
        int index;
        const char* row;
        bool max;
    };
    // Indexes outside the table go to the nearest end: -1 gives the first row and 7 the last. The
    // flag follows the row returned and not the index asked for, so 7 reports the last row just as
    // 2 does.
    for (const Case& c : {Case{-1, "a", false}, Case{0, "a", false}, Case{1, "b", false}, Case{2, "c", true},
                          Case{7, "c", true}}) {
        SCOPED_TRACE(c.index);
        // Starts as the opposite of what is expected, so the check passes only if the call writes
        // the flag.
        bool max = !c.max;
        EXPECT_EQ(a.GetDataByIndex(c.index, max).name, c.row);
        EXPECT_EQ(max, c.max);
    }
    GGDataAsset empty = Table({});
    bool max = false;
    try {
        // With no row to clamp to, the call throws. FAIL is reached only if it returns normally.
        empty.GetDataByIndex(0, max);
        FAIL() << "an empty table has no row";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "GGDataAsset: list is null or empty.");
    }
}

TEST_F(SheetImportTest, ProxyAddressEncodesTheSheetNameAndAWaiterIsAnsweredWithoutAFetch) {
    GGSheetHelper::proxyHost = "https://proxy.test";
    GGSheetHelper::spreadsheetId = "id/1";
    // The slash becomes %2F, a space %20, "&" %26 and "#" %23. Left as they are, "&" would start
    // another parameter and "#" would end the query.
    EXPECT_EQ(GGSheetHelper::SheetAddress("Units & Stats #2"),
              "https://proxy.test/api?id=id%2F1&sheet=Units%20%26%20Stats%20%232");
    // These settings are static and outlive the test. They also have to be empty before GetData
    // runs below, as this is the case where nothing is fetched.
    GGSheetHelper::proxyHost.clear();
    GGSheetHelper::spreadsheetId.clear();

    auto* host = GameObject::Create("Importer")->AddComponent<Host>();
    int calls = 0;
    // Starts as something other than empty, so an empty answer can be told from no answer.
    std::string got = "unset";
    // The callback refers to locals of this test, so the frames below must bring the answer while
    // they still exist.
    host->StartCoroutine(GGSheetHelper::GetData("Units", [&](const std::string& text) {
        ++calls;
        got = text;
    }));
    EXPECT_EQ(calls, 0) << "the answer comes a frame later";
    Frames(2);
    // Exactly one answer after two frames: the waiting code is told even though nothing was
    // fetched, and is not told again. The text is empty and the reason goes to the log as a
    // warning.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sheet 'Units' is not fetched"));
}
