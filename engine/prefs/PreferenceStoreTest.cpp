// Tests of the preference store: typed round trips through the file, the frame commit, the dump
// lines, damaged and read-only files, failures at run time and a writer killed mid-frame.
#include "engine/prefs/PreferenceStore.h"

#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks the store from outside as well as through its own getters: what it saved is read back by
// another store, by plain SQL, as raw bytes or as a folder listing. The fixture gives each test a
// fresh temporary folder and an empty log, and the tests of bad files count the warnings that name
// the file. Work that needs a process of its own, such as a writer to kill, a second copy of the
// game or a user without rights, runs in a forked child that answers through a pipe or its exit
// status. Parameterised suites run one body over a table of named cases.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in the file before the caller goes on. Binary mode and a std::string keep nul bytes as they
// are.
void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Names only, without descending into subfolders. The set sorts them, so two listings compare
// equal whatever order the directory returns its entries in.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs SQL straight on a file, outside the store, to build fixtures and to look at what was stored.
std::vector<std::string> Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const char* rest = sql.c_str();
        // SQLite moves `rest` past each statement it compiles, so a string such as "CREATE ...;
        // INSERT ..." runs one statement at a time. The loop ends at the end of the text, at the
        // first statement that does not compile, or at a null statement, which trailing blanks
        // give.
        while (*rest != '\0' && sqlite3_prepare_v2(db, rest, -1, &stmt, &rest) == SQLITE_OK &&
               stmt != nullptr) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // SQLite converts each value to text, so a stored real 100 reads as "100.0"
                    // and a row of two columns becomes "Level|3". An SQL NULL comes back as a null
                    // pointer and is spelled out.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row += (c > 0 ? "|" : "") + std::string(text != nullptr ? text : "NULL");
                }
                rows.push_back(row);
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    return rows;
}

// Comparing bits rather than values lets a NaN match itself and tells -0.0 from 0.0; the ==
// operator does the opposite in both cases.
bool SameBits(float a, float b) {
    return engine::BitCast<uint32_t>(a) == engine::BitCast<uint32_t>(b);
}

int WarningsNaming(const std::string& file) {
    int count = 0;
    for (const LogLine& line : Log::Lines())
        if (line.level == LogLevel::Warning && line.text.find(file) != std::string::npos) ++count;
    return count;
}

// Runs `body` in a child process that cannot override permission bits (as root it becomes the
// nobody user) and returns what it reported: empty when every check held.
std::string InUnprivilegedChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string report;
        // The groups go first and the user last: once setuid has given up root, the process may no
        // longer change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            report = "could not drop root";
        else
            report = body();
        // An empty report is sent as "ok", so a child whose checks all held still sends something;
        // the parent turns it back into an empty string.
        if (report.empty()) report = "ok";
        ssize_t written = write(fds[1], report.data(), report.size());
        // Leaves at once, without running the exit handlers inherited from the parent or returning
        // into the test, whose TearDown would remove the folder the parent still uses.
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    // The parent must drop its own write end, or the read loop below would never see the end of
    // the pipe. Reading to the end before waiting also keeps a child with a long report from
    // blocking on a full pipe.
    close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended badly: " + report;
    return report == "ok" ? "" : report;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    // Clearing the log here is what lets tests expect exact numbers of warnings.
    void SetUp() override {
        std::string pattern = "/tmp/crease-prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder + "/prefs.sqlite";
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        // A test may have changed the folder's mode; the owner needs write and search rights again
        // before the entries can be removed.
        chmod(folder.c_str(), 0700);
        std::error_code ec;
        fs::remove_all(folder, ec);
        Log::SetEcho(true);
    }

    std::string folder;
    std::string file;
};

// --- Values ----------------------------------------------------------------------------------------

using Stored = std::variant<int32_t, float, std::string>;
// The alternative held by `value` picks the setter in Put and the getter in Mismatch, so an entry
// is always written and read as the same type.
struct Entry {
    std::string key;
    Stored value;
};

// Covers the edges of each type: both ends of int32_t, the smallest denormal, negative zero, an
// infinity and a NaN with a payload. The strings with a nul inside are given explicit lengths (7
// and 3), because building them from a plain literal would stop at the nul.
const std::vector<Entry>& EveryKindOfValue() {
    static const std::vector<Entry> entries = {
        {"Level", int32_t{12}},
        {"level", int32_t{-3}},  // keys are case-sensitive
        {"High Score", std::numeric_limits<int32_t>::max()},
        {"Coins", std::numeric_limits<int32_t>::min()},
        {" padded key ", int32_t{0}},
        {"store.unlock.progress.value", 33.3f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"minus zero", -0.0f},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"nan with payload", engine::BitCast<float>(uint32_t{0x7fc01234})},
        {"store.selected", std::string("classic")},
        {"empty", std::string()},
        {"Level_Positions", std::string("12.5/40/77.25/")},
        {"unicode \xc3\xa9", std::string("h\xc3\xb6he \xe2\x9c\x93")},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
    };
    return entries;
}

// A variant holds one alternative at a time, so just one of the three tests matches and one setter
// runs.
void Put(PreferenceStore& store, const Entry& entry) {
    if (auto* i = std::get_if<int32_t>(&entry.value)) store.SetInt(entry.key, *i);
    if (auto* f = std::get_if<float>(&entry.value)) store.SetFloat(entry.key, *f);
    if (auto* s = std::get_if<std::string>(&entry.value)) store.SetString(entry.key, *s);
}

// Reads the entry back with the getter of its own type; empty when it matches exactly.
std::string Mismatch(const PreferenceStore& store, const Entry& entry) {
    // The defaults 99, 99.0f and "missing" occur nowhere among the entries' values, so a lost key
    // or a changed type shows up as a mismatch, even for the entry whose text is empty.
    if (auto* i = std::get_if<int32_t>(&entry.value))
        if (store.GetInt(entry.key, 99) != *i) return "int " + entry.key;
    if (auto* f = std::get_if<float>(&entry.value))
        if (!SameBits(store.GetFloat(entry.key, 99.0f), *f)) return "float " + entry.key;
    if (auto* s = std::get_if<std::string>(&entry.value))
        if (store.GetString(entry.key, "missing") != *s) return "text " + entry.key;
    return {};
}

// The first store is never told to commit; going out of scope has to save its values. The size of
// the dump then shows that no key was added or merged, which matters for pairs such as "Level" and
// "level".
TEST_F(PreferenceStoreTest, EveryTypeSurvivesACloseAndReopenBitForBit) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        for (const Entry& entry : EveryKindOfValue()) Put(store, entry);
        for (const Entry& entry : EveryKindOfValue()) EXPECT_EQ(Mismatch(store, entry), "");
    }
    PreferenceStore reopened(file);
    EXPECT_TRUE(reopened.IsFileBacked());
    for (const Entry& entry : EveryKindOfValue()) EXPECT_EQ(Mismatch(reopened, entry), "");
    EXPECT_EQ(reopened.DumpLines().size(), EveryKindOfValue().size());
    EXPECT_EQ(WarningsNaming(file), 0);

    // The file keeps the types as SQLite types, so outside tools read what the game meant.
    EXPECT_EQ(Sql(file,
                  "SELECT typeof(value) FROM prefs WHERE key IN ('Level', 'tiny', 'store.selected') "
                  "ORDER BY key"),
              (std::vector<std::string>{"integer", "text", "real"}));
}

// Each row gives what the three getters return for one key. Nothing is converted: the text "7"
// reads as the default -1 through GetInt, and the integer 5 reads as "default" through GetString.
// "Int" shows that a key differing only in case is missing.
TEST_F(PreferenceStoreTest, ReadingAMissingKeyOrAnotherTypeGivesTheDefault) {
    PreferenceStore store;
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("text", "7");
    struct Case {
        const char* key;
        int32_t intRead;
        float floatRead;
        std::string textRead;
    };
    const Case cases[] = {
        {"int", 5, -1.0f, "default"},      {"float", -1, 2.5f, "default"}, {"text", -1, -1.0f, "7"},
        {"missing", -1, -1.0f, "default"}, {"Int", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.intRead);
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.floatRead);
        EXPECT_EQ(store.GetString(c.key, "default"), c.textRead);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");

    // A write of another type replaces the value and its type.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

// Three stores take the file in turn, each leaving scope before the next opens, since only one may
// hold it. The first deletes after its last EndFrame, so that deletion reaches the file only as
// the store is destroyed.
TEST_F(PreferenceStoreTest, DeletionsReachTheFile) {
    {
        PreferenceStore store(file);
        store.SetInt("Sound", 1);
        store.SetInt("Vibrate", 1);
        store.SetString("store.unlock.current.item", "hat");
        store.EndFrame();
        store.DeleteKey("store.unlock.current.item");
        // Deleting a key that was never stored must not disturb the other deletion or the keys
        // that stay.
        store.DeleteKey("never stored");
        EXPECT_FALSE(store.HasKey("store.unlock.current.item"));
        EXPECT_TRUE(store.HasKey("Sound"));
    }
    {
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("store.unlock.current.item"));
        EXPECT_TRUE(store.HasKey("Vibrate"));
        // An erase and the writes that follow it in the same frame: only the later writes remain.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("Sound"));
        store.SetInt("Coins", 40);
        store.EndFrame();
    }
    // The table has to be emptied before the frame's writes are applied. In the other order
    // "Coins" would be lost with the old keys.
    PreferenceStore store(file);
    EXPECT_EQ(store.DumpLines(), std::vector<std::string>{"pref \"Coins\" int 40"});
}

// Byte order puts capitals before small letters and the UTF-8 key, which starts with 0xc3, last.
// Quotes, backslashes and control characters are escaped while UTF-8 bytes stay as they are. A
// float of 1.0 prints as plain 1, so the type word is what tells it from an integer.
TEST_F(PreferenceStoreTest, DumpLinesAreSortedByBytesWithJsonKeysAndShortestFloats) {
    PreferenceStore store;
    store.SetInt("First Time", 1);
    store.SetString("store.selected", "classic");
    store.SetString("quote\"back\\slash\nline", "tab\there \"x\"");
    store.SetFloat("a tenth", 0.1f);
    store.SetFloat("a one", 1.0f);
    store.SetFloat("b smallest", std::numeric_limits<float>::denorm_min());
    store.SetFloat("b largest", std::numeric_limits<float>::max());
    store.SetFloat("b minus zero", -0.0f);
    store.SetInt("Z", -7);
    store.SetString("\xc3\xa9t\xc3\xa9", "\x01");
    EXPECT_EQ(store.DumpLines(), (std::vector<std::string>{
                                     "pref \"First Time\" int 1",
                                     "pref \"Z\" int -7",
                                     "pref \"a one\" float 1",
                                     "pref \"a tenth\" float 0.1",
                                     "pref \"b largest\" float 3.4028235e+38",
                                     "pref \"b minus zero\" float -0",
                                     "pref \"b smallest\" float 1e-45",
                                     "pref \"quote\\\"back\\\\slash\\nline\" text \"tab\\there \\\"x\\\"\"",
                                     "pref \"store.selected\" text \"classic\"",
                                     "pref \"\xc3\xa9t\xc3\xa9\" text \"\\u0001\"",
                                 }));
}

// --- The frame commit ------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, WritesReachTheFileAtTheEndOfTheFrame) {
    PreferenceStore store(file);
    store.SetInt("Level", 3);
    store.SetFloat("Level_Ground Length", 100.0f);
    // Sql opens a connection of its own and so sees only what has been committed. The answer is a
    // row holding 0 rather than no rows at all, which shows that the table already exists before
    // the first commit.
    EXPECT_EQ(Sql(file, "SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
    store.EndFrame();
    EXPECT_EQ(Sql(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Level|3", "Level_Ground Length|100.0"}));

    store.SetInt("Level", 4);
    store.DeleteKey("Level_Ground Length");
    // Until the commit, the file still holds the 3 from the previous frame although memory already
    // has 4. Save then has to carry both the new value and the deletion.
    EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'Level'"), std::vector<std::string>{"3"});
    store.Save();
    EXPECT_EQ(Sql(file, "SELECT key, value FROM prefs"), std::vector<std::string>{"Level|4"});
}

// A writer that goes frame by frame is killed without warning; every frame it finished must be there,
// and no frame may be there in part.
TEST_F(PreferenceStoreTest, AKilledWriterLosesNoCompletedFrame) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PreferenceStore store(file);
        for (int32_t frame = 1;; ++frame) {
            store.SetInt("frame", frame);
            store.SetString("frame " + std::to_string(frame), "done");
            store.SetFloat("progress", static_cast<float>(frame) * 0.25f);
            store.EndFrame();
            // The frame number is sent only after EndFrame has returned, so a number in the pipe
            // stands for a frame that must survive. Writes this small are not split by a pipe, so
            // the parent never reads half a number.
            if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
        }
    }
    // With the parent's write end closed, the pipe ends when the child dies; otherwise the second
    // read loop would wait forever.
    close(fds[1]);
    int32_t reported = 0;
    int32_t frame = 0;
    while (reported < 300 && read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    // The child may have sent more numbers between the last read and its death. They stay in the
    // pipe, and the loop after waitpid drains them so that `reported` is the last frame announced.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_GE(reported, 300);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(WarningsNaming(file), 0);
    // All the keys of one frame must agree. If this reads 304, "progress" must be 76, "frame 1" to
    // "frame 304" must all be "done", and "frame 305" must be absent. Steps of 0.25 are exact in a
    // float, so plain equality works.
    const int32_t committed = store.GetInt("frame");
    // The frame after the last report may have been committed before the kill landed.
    EXPECT_GE(committed, reported);
    EXPECT_LE(committed, reported + 1);
    EXPECT_EQ(store.GetFloat("progress"), static_cast<float>(committed) * 0.25f);
    int missing = 0;
    for (int32_t f = 1; f <= committed; ++f)
        missing += store.GetString("frame " + std::to_string(f)) != "done";
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(store.HasKey("frame " + std::to_string(committed + 1)));
}

// --- Bad files -------------------------------------------------------------------------------------

struct DamagedCase {
    const char* name;
    // Puts the bad file at the path it is given, before any store under test opens it.
    std::function<void(const std::string& file)> make;
    // A part of the warning's text, which ties each kind of damage to its own message rather than
    // to just any warning.
    const char* problem;
};
// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

// 300 values of 100 characters need at least 30,000 bytes, so the file spans many pages and half
// of it still has an intact SQLite header. The damage therefore lies in missing pages, not in an
// unknown format. The store leaves scope first, so that the rows are in the file before it is cut.
void MakeTruncated(const std::string& file) {
    {
        PreferenceStore store(file);
        for (int i = 0; i < 300; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'v'));
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// Simple arithmetic gives the same 5,000 bytes on every run, starting 13, 151, so the file does
// not begin with the SQLite header and a failure can be repeated.
void MakeGarbage(const std::string& file) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    WriteBytes(file, bytes);
}

class PreferenceStoreDamagedTest : public PreferenceStoreTest,
                                   public ::testing::WithParamInterface<DamagedCase> {};

// The bytes are kept before the store sees the file, so the copy set aside can be compared with
// them exactly. The single warning has to name both the problem and the place the file went, and
// Open still returns true because a fresh file takes the old one's place.
TEST_P(PreferenceStoreDamagedTest, IsSetAsideWithAWarningAndAFreshStoreTakesItsPlace) {
    GetParam().make(file);
    const std::string original = ReadBytes(file);
    {
        PreferenceStore store;
        EXPECT_TRUE(store.Open(file));
        ASSERT_EQ(WarningsNaming(file), 1);
        EXPECT_NE(Log::Lines().back().text.find(GetParam().problem), std::string::npos)
            << Log::Lines().back().text;
        EXPECT_NE(Log::Lines().back().text.find(file + ".broken-1"), std::string::npos);
        EXPECT_TRUE(store.DumpLines().empty());
        store.SetInt("Level", 2);
    }
    EXPECT_EQ(ReadBytes(file + ".broken-1"), original);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    // Still one warning after the second open: the replacement file is sound and is not set aside
    // in its turn.
    EXPECT_EQ(WarningsNaming(file), 1);
}

INSTANTIATE_TEST_SUITE_P(
    , PreferenceStoreDamagedTest,
    ::testing::Values(
        DamagedCase{"Truncated", MakeTruncated, "damaged"},
        DamagedCase{"Garbage", MakeGarbage, "not an SQLite database"},
        DamagedCase{"ZeroLength", [](const std::string& file) { WriteBytes(file, ""); }, "empty"},
        // SQLite takes anything shorter than a page for an empty database and would write over it.
        DamagedCase{"OneByte", [](const std::string& file) { WriteBytes(file, "x"); }, "too short"},
        DamagedCase{"ShortHeader",
                    [](const std::string& file) { WriteBytes(file, std::string("SQLite format 3\0", 16)); },
                    "too short"},
        DamagedCase{
            "OtherTables",
            [](const std::string& file) { Sql(file, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
            "no prefs table"},
        DamagedCase{"WrongColumns",
                    [](const std::string& file) {
                        // The table has the right name but other columns, so finding a table
                        // called prefs cannot be enough for the store to accept the file.
                        Sql(file,
                            "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('a', 'b')");
                    },
                    "prefs table"},
        DamagedCase{"NotStrict",
                    [](const std::string& file) {
                        // The columns are right here and only STRICT is missing. Without it SQLite
                        // gives an ANY column numeric affinity, so the text "7" would be stored as
                        // the integer 7 and the value's type would be lost.
                        Sql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY)");
                    },
                    "without STRICT"}),
    [](const auto& param) { return std::string(param.param.name); });

// --- One copy at a time, regular files only, values of another type ------------------------------

TEST_F(PreferenceStoreTest, ASecondStoreOnTheSameFileRunsInMemoryAndLosesNothingOfTheFirst) {
    // Both stores live in one process, so the lock has to hold between two stores there as well as
    // between two processes, which the next test covers.
    PreferenceStore first;
    ASSERT_TRUE(first.Open(file));
    first.SetInt("Level", 11);
    first.EndFrame();
    {
        PreferenceStore second;
        EXPECT_FALSE(second.Open(file));
        ASSERT_EQ(WarningsNaming(file), 1);
        EXPECT_NE(Log::Lines().back().text.find("another copy of the game is using this file"),
                  std::string::npos)
            << Log::Lines().back().text;
        // It plays on with the first copy's values, and saves nothing over them.
        EXPECT_EQ(second.GetInt("Level"), 11);
        // Neither this 3 nor the 5 below may appear in the file at the end; they live and die with
        // the second store.
        second.SetInt("Level", 3);
        second.SetInt("Coins", 5);
        second.EndFrame();
        second.Save();
    }
    // The second store is gone by now. Its destruction must not have released or changed the first
    // one's file, so this later write has to arrive as usual.
    first.SetInt("High Score", 40);
    first.EndFrame();
    first.Close();
    EXPECT_EQ(Sql(file, "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"High Score|40", "Level|11"}));
    // Once the first copy has left, the file is free again.
    PreferenceStore third;
    EXPECT_TRUE(third.Open(file));
    EXPECT_EQ(third.GetInt("Level"), 11);
}

TEST_F(PreferenceStoreTest, ASecondCopyOfTheGameInAnotherProcessIsRefusedTheFile) {
    PreferenceStore first;
    ASSERT_TRUE(first.Open(file));
    first.SetInt("Level", 11);
    first.EndFrame();
    // A copy of the game is another process: its exit status says what it found.
    const pid_t child = fork();
    if (child == 0) {
        PreferenceStore second;
        const bool refused = !second.Open(file);
        const bool readTheLevel = second.GetInt("Level") == 11;
        second.SetInt("Level", 3);
        second.EndFrame();
        // Exit status 0 means the file was refused and the level was read, 2 that it was refused
        // but the level was not read, and 1 that the second copy got the file. _exit also skips
        // destructors, so the child's inherited copy of `first` never commits or closes the
        // parent's file.
        _exit(refused && readTheLevel ? 0 : refused ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the second copy got the file";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the second copy did not read the first's level";
    first.Close();
    EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'Level'"), std::vector<std::string>{"11"});
    // Closing lets go of the file but keeps the values, so they can still be read from memory.
    EXPECT_EQ(first.GetInt("Level"), 11);
}

struct NotAFileCase {
    const char* name;
    std::function<std::string(const std::string& folder)> make;  // the path to give the store
    const char* problem;
};
void PrintTo(const NotAFileCase& c, std::ostream* out) {
    *out << c.name;
}

class PreferenceStoreNotAFileTest : public PreferenceStoreTest,
                                    public ::testing::WithParamInterface<NotAFileCase> {};

// Whatever the store is pointed at, only a regular file is ever set aside, renamed or replaced.
TEST_P(PreferenceStoreNotAFileTest, IsLeftAloneAndTheStoreRunsInMemory) {
    // An empty path means that this machine or user cannot make such a node; the case is then
    // skipped instead of failing.
    const std::string target = GetParam().make(folder);
    if (target.empty()) GTEST_SKIP() << "cannot make " << GetParam().name << " here";
    // stat follows links, so for the linked case this describes the FIFO behind the link. If the
    // link or its target were replaced by a regular file, the inode or the mode compared below
    // would differ.
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    const std::set<std::string> files = FilesIn(folder);
    {
        PreferenceStore store;
        // A plain read-only open of a FIFO waits for a writer. The store has to look at the kind
        // of file first, or this call would hang.
        EXPECT_FALSE(store.Open(target));
        ASSERT_EQ(WarningsNaming(target), 1);
        EXPECT_NE(Log::Lines().back().text.find(GetParam().problem), std::string::npos)
            << Log::Lines().back().text;
        store.SetInt("Level", 2);
        store.EndFrame();
        EXPECT_EQ(store.GetInt("Level"), 2);
    }
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The whole listing must be unchanged, which also catches files under names the two checks
    // below do not think of.
    EXPECT_EQ(FilesIn(folder), files);
    EXPECT_FALSE(fs::exists(target + ".broken-1"));
    EXPECT_FALSE(fs::exists(target + ".lock"));
}

INSTANTIATE_TEST_SUITE_P(
    , PreferenceStoreNotAFileTest,
    ::testing::Values(
        NotAFileCase{"Fifo",
                     [](const std::string& folder) {
                         const std::string fifo = folder + "/prefs.sqlite";
                         return mkfifo(fifo.c_str(), 0600) == 0 ? fifo : std::string();
                     },
                     "a FIFO, not a regular file"},
        NotAFileCase{"LinkToAFifo",
                     [](const std::string& folder) {
                         // The FIFO gets a different name and the link takes the usual one, so the
                         // store must judge what the link leads to, not the link itself.
                         const std::string fifo = folder + "/pipe";
                         const std::string link = folder + "/prefs.sqlite";
                         return mkfifo(fifo.c_str(), 0600) == 0 && symlink(fifo.c_str(), link.c_str()) == 0
                                    ? link
                                    : std::string();
                     },
                     "a FIFO, not a regular file"},
        // A node of its own rather than /dev/null: a store that failed this test must not move a
        // device the whole machine uses. Making one needs root; elsewhere the case is skipped.
        NotAFileCase{"DeviceNode",
                     [](const std::string& folder) {
                         const std::string node = folder + "/prefs.sqlite";
                         return mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? node
                                                                                        : std::string();
                     },
                     "a character device, not a regular file"}),
    [](const auto& param) { return std::string(param.param.name); });

struct WrongTypeCase {
    const char* name;
    const char* sqlValue;  // "Level" as the file holds it
    const char* kept;      // what the copy set aside holds
};

void PrintTo(const WrongTypeCase& c, std::ostream* out) {
    *out << c.name;
}

class PreferenceStoreWrongTypeTest : public PreferenceStoreTest,
                                     public ::testing::WithParamInterface<WrongTypeCase> {};

// A value of another type than the game reads is reported by name, and the file is copied aside
// before the first write over it, so the player's data can be recovered.
TEST_P(PreferenceStoreWrongTypeTest, IsReportedAndCopiedAsideBeforeItIsWrittenOver) {
    {
        PreferenceStore store(file);
        store.SetInt("Coins", 7);
    }
    // The case's value is pasted into the SQL as it stands: '11' brings its own quotes and is
    // stored as text, while 11.0 is stored as a real. The store that made the file has left scope,
    // so it no longer holds it.
    Sql(file, std::string("INSERT INTO prefs VALUES('Level', ") + GetParam().sqlValue + ")");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    // Reading twice checks that the default comes back each time while only the first read logs a
    // warning. That warning is looked up by the quoted key instead of the file.
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    ASSERT_EQ(WarningsNaming("\"Level\""), 1) << "reported once";
    EXPECT_NE(Log::Lines().back().text.find("where an integer is read"), std::string::npos)
        << Log::Lines().back().text;
    EXPECT_FALSE(fs::exists(file + ".broken-1")) << "nothing is copied while nothing is written over";
    // The copy has to exist as soon as this returns, before any commit, because the commit is what
    // replaces the old value in the file.
    store.SetInt("Level", 2);
    ASSERT_TRUE(fs::exists(file + ".broken-1"));
    EXPECT_NE(Log::Lines().back().text.find(file + ".broken-1"), std::string::npos)
        << Log::Lines().back().text;
    store.SetString("Coins", "seven");  // a second write over another type: the copy is made once
    store.EndFrame();
    EXPECT_FALSE(fs::exists(file + ".broken-2"));
    // The one copy holds the old value of both keys, since it was made before either was written
    // over in the file. That is why the second change of type needs no copy of its own.
    EXPECT_EQ(Sql(file + ".broken-1", "SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Coins|7", std::string("Level|") + GetParam().kept}));
    EXPECT_EQ(store.GetInt("Level"), 2);
}

INSTANTIATE_TEST_SUITE_P(, PreferenceStoreWrongTypeTest,
                         ::testing::Values(WrongTypeCase{"Text", "'11'", "11"},
                                           WrongTypeCase{"Float", "11.0", "11.0"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreTest, ValuesOfUnknownTypesAreSkippedWithAWarning) {
    {
        PreferenceStore store(file);
        store.SetInt("Level", 5);
    }
    // None of the four fits the store's types: NULL and a blob have no counterpart, 4294967296 is
    // 2^32 and beyond int32_t, and 1e300 is far above the largest float, about 3.4e38. They are
    // counted in one warning, and "Level" beside them still loads.
    Sql(file,
        "INSERT INTO prefs VALUES('null', NULL), ('wide', 4294967296), ('blob', x'0102'), ('big', 1e300)");
    PreferenceStore store;
    EXPECT_TRUE(store.Open(file));
    EXPECT_EQ(store.DumpLines(), std::vector<std::string>{"pref \"Level\" int 5"});
    ASSERT_EQ(WarningsNaming(file), 1);
    EXPECT_NE(Log::Lines().back().text.find("ignored 4"), std::string::npos) << Log::Lines().back().text;
}

// Saved is a file left by a store that closed normally. OnlyInLog has its rows in the -wal file
// and not yet in the main one. Garbage is no database at all.
enum class Content { Saved, OnlyInLog, Garbage };

// `fileMode` is applied to every file in the folder, the -wal file included, and `folderMode` to
// the folder, where it decides whether files can be created or renamed.
struct ReadOnlyCase {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    Content content;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class PreferenceStoreReadOnlyTest : public PreferenceStoreTest,
                                    public ::testing::WithParamInterface<ReadOnlyCase> {};

// A file the game may read but not write: what it holds is used, nothing in it is lost or moved, and
// the game runs on in memory after saying so once.
TEST_P(PreferenceStoreReadOnlyTest, IsUsedInMemoryAndLeftUntouched) {
    const ReadOnlyCase& c = GetParam();
    if (c.content == Content::Garbage) {
        MakeGarbage(file);
    } else {
        PreferenceStore store(file);
        store.SetInt("Level", 7);
        store.SetString("store.selected", "classic");
        store.EndFrame();
        if (c.content == Content::OnlyInLog) {
            // What a writer killed before any checkpoint leaves: the values are in the -wal file only.
            fs::copy_file(file, folder + "/main.copy");
            fs::copy_file(file + "-wal", folder + "/log.copy");
            // Closing the last connection moves the log's rows into the main file and removes the
            // log. The copies are therefore taken while the store is open and renamed over the
            // result afterwards, which also leaves no extra files behind.
            store.Close();
            fs::rename(folder + "/main.copy", file);
            fs::rename(folder + "/log.copy", file + "-wal");
        }
    }
    const std::string original = ReadBytes(file);
    const std::set<std::string> files = FilesIn(folder);
    for (const std::string& name : files) ASSERT_EQ(chmod((folder + "/" + name).c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

    // The checks add to a string because a GoogleTest failure recorded in the child would never
    // reach the parent. The child starts with a copy of the parent's log, which holds no warning
    // about the file yet, so the count of 1 belongs to this Open.
    std::string report = InUnprivilegedChild([&]() -> std::string {
        std::string problems;
        PreferenceStore store;
        if (store.Open(file)) problems += "opened as writable; ";
        if (store.IsFileBacked()) problems += "file-backed; ";
        if (WarningsNaming(file) != 1) problems += "warnings: " + std::to_string(WarningsNaming(file)) + "; ";
        if (c.content != Content::Garbage &&
            (store.GetInt("Level") != 7 || store.GetString("store.selected") != "classic"))
            problems += "stored values not read; ";
        // Writing, committing, saving and closing must all work on memory alone, without a second
        // warning.
        store.SetInt("Level", 8);
        store.EndFrame();
        store.Save();
        if (store.GetInt("Level") != 8) problems += "write not kept in memory; ";
        store.Close();
        if (WarningsNaming(file) != 1) problems += "warned again on writing; ";
        return problems;
    });
    EXPECT_EQ(report, "");
    chmod(folder.c_str(), 0700);
    // Equal bytes and an equal listing show that nothing was written, renamed or left behind, even
    // for the garbage file, which would be set aside if the folder allowed it.
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(FilesIn(folder), files);
}

INSTANTIATE_TEST_SUITE_P(, PreferenceStoreReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFile", 0777, 0444, Content::Saved},
                                           ReadOnlyCase{"ReadOnlyFolder", 0755, 0666, Content::Saved},
                                           ReadOnlyCase{"ReadOnlyFileAndLog", 0777, 0444, Content::OnlyInLog},
                                           ReadOnlyCase{"GarbageInReadOnlyFolder", 0755, 0666,
                                                        Content::Garbage}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PreferenceStoreTest, AFolderThatCannotBeCreatedLeavesAStoreInMemory) {
    // A regular file in the middle of the path makes creating the folder fail for any user.
    // Permission bits would not stop root.
    WriteBytes(folder + "/blocker", "a file where a folder should be");
    const std::string unreachable = folder + "/blocker/crease/prefs.sqlite";
    PreferenceStore store;
    EXPECT_FALSE(store.Open(unreachable));
    EXPECT_EQ(WarningsNaming(unreachable), 1);
    store.SetInt("Level", 3);
    store.EndFrame();
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_EQ(WarningsNaming(unreachable), 1);
}

// --- Failures at run time --------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, AFileRemovedWhileInUseIsWrittenAgainWhole) {
    PreferenceStore store(file);
    store.SetInt("Level", 9);
    store.SetString("store.selected", "classic");
    store.EndFrame();
    // On Linux a removed file stays usable through open descriptors, so SQLite could go on writing
    // to a file nobody can find again. The store has to notice for itself that the file at this
    // path has gone.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);

    store.SetInt("Coins", 120);
    // Only "Coins" was written in this frame, yet the new file must also hold "Level" and
    // "store.selected", so every value in memory is written, not just the changed one.
    store.EndFrame();
    EXPECT_EQ(WarningsNaming(file), 1);
    store.Close();

    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.DumpLines(),
              (std::vector<std::string>{"pref \"Coins\" int 120", "pref \"Level\" int 9",
                                        "pref \"store.selected\" text \"classic\""}));
}

// A full disk is made with a file-size limit: the commit fails, the game is told once, and the
// values wait in memory until a later commit gets through.
TEST_F(PreferenceStoreTest, AFailedCommitIsReportedOnceAndRetried) {
    PreferenceStore store(file);
    store.SetInt("Level", 1);
    store.EndFrame();

    struct rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the store can handle.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = original;
    // Only the soft limit is lowered, so the old one can be restored without special rights. 256
    // KiB leaves room for ordinary commits but not for the 1 MiB text set below.
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    store.SetString("Level_Obstacles", std::string(1024 * 1024, '3'));
    store.SetInt("Level", 2);
    store.EndFrame();
    // A write made while commits are failing has to wait with the earlier ones. The two EndFrame
    // calls and the Save all fail, yet together they log one warning.
    store.SetInt("Coins", 5);
    store.EndFrame();
    store.Save();
    setrlimit(RLIMIT_FSIZE, &original);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(WarningsNaming(file), 1);
    EXPECT_EQ(store.GetInt("Level"), 2);
    // The big text and the new level went into the same transaction, so its failure leaves the old
    // level 1 in the file although memory holds 2.
    EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'Level'"), std::vector<std::string>{"1"});
    // Nothing was set since the last failure; the pending values alone must make this commit try
    // again.
    store.EndFrame();
    // The second column is a length, not a value: "Level|1" means that the text of 2 is one
    // character long, and 1048576 that the big text arrived whole.
    EXPECT_EQ(Sql(file, "SELECT key, length(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Coins|1", "Level|1", "Level_Obstacles|1048576"}));
    EXPECT_EQ(store.GetInt("Coins"), 5);
    EXPECT_EQ(WarningsNaming(file), 1);
}

// --- Where the store lives -------------------------------------------------------------------------

class ScopedEnvironment {
  public:
    // Copies each value at once, because a later setenv may invalidate the pointer getenv
    // returned. An unset variable is kept as nullopt, apart from one set to an empty string, so
    // the destructor can unset it again.
    explicit ScopedEnvironment(std::vector<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // A null value removes the variable, while an empty string sets it to nothing; the cases below
    // need both.
    static void Set(const char* name, const char* value) {
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PreferenceStoreTest, DefaultPathFollowsTheEnvironment) {
    ScopedEnvironment environment({"CREASE_PREFS", "XDG_DATA_HOME", "HOME"});
    struct Case {
        const char* prefs;
        const char* dataHome;
        const char* home;
        const char* path;
    };
    // Row by row: CREASE_PREFS wins when set, an empty one counts as unset, a relative
    // XDG_DATA_HOME is passed over in favour of HOME, HOME serves alone, and with none of them the
    // path is empty.
    const Case cases[] = {
        {"/saves/mine.sqlite", "/data", "/home/ann", "/saves/mine.sqlite"},
        {"", "/data", "/home/ann", "/data/crease/prefs.sqlite"},
        {nullptr, "relative/data", "/home/ann", "/home/ann/.local/share/crease/prefs.sqlite"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/crease/prefs.sqlite"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment::Set("CREASE_PREFS", c.prefs);
        ScopedEnvironment::Set("XDG_DATA_HOME", c.dataHome);
        ScopedEnvironment::Set("HOME", c.home);
        EXPECT_EQ(PreferenceStore::DefaultPath(), c.path);
    }

    ScopedEnvironment::Set("XDG_DATA_HOME", nullptr);
    // CREASE_PREFS is still unset from the last case, so HOME alone decides the path. None of the
    // folders below it exist yet, and Open has to create the whole chain.
    ScopedEnvironment::Set("HOME", folder.c_str());
    PreferenceStore store;
    EXPECT_TRUE(store.Open(PreferenceStore::DefaultPath()));
    store.SetInt("First Time", 1);
    store.Close();
    EXPECT_EQ(Sql(folder + "/.local/share/crease/prefs.sqlite", "SELECT key FROM prefs"),
              std::vector<std::string>{"First Time"});
}

TEST_F(PreferenceStoreTest, TheCurrentStoreStartsInMemoryAndTakesTheFileItIsGiven) {
    PreferenceStore& current = PreferenceStore::Current();
    EXPECT_EQ(&current, &PreferenceStore::Current());
    // The store is shared by the whole process, so this puts it into a known state whatever ran
    // before.
    current.OpenInMemory();
    EXPECT_FALSE(current.IsFileBacked());
    current.SetInt("Level", 4);
    EXPECT_EQ(current.GetInt("Level", 1), 4);

    ASSERT_TRUE(current.Open(file));
    // The 4 set in memory is gone: Open takes the values of the file, which is new and empty, and
    // does not carry the old ones over, so the default 1 comes back.
    EXPECT_EQ(current.GetInt("Level", 1), 1);
    current.SetInt("Level", 5);
    current.EndFrame();
    EXPECT_EQ(Sql(file, "SELECT value FROM prefs WHERE key = 'Level'"), std::vector<std::string>{"5"});
    // Leaves the file before TearDown removes its folder. Unlike Close, this also drops the
    // values, as the next check shows.
    current.OpenInMemory();
    EXPECT_FALSE(current.HasKey("Level"));
}

}  // namespace
}  // namespace engine
