// The preference store on SQLite. The file holds one STRICT table of keys and typed values, in WAL
// mode with synchronous NORMAL, so a frame's commit is one append to the log and a killed process
// loses nothing that was committed.
#include "engine/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Another copy of the game may hold the write lock for a moment; waiting longer would stall a frame.
constexpr int BusyTimeoutMs = 200;

constexpr const char* SetupSql =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT";

// A prepared statement for the checks and the load, finalized when it goes out of scope.
class Query {
  public:
    Query(sqlite3* handle, const char* sql) { code = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr); }
    ~Query() { sqlite3_finalize(stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Steps to the next row; false at the end and on an error, which Failed then tells apart.
    bool Next() {
        if (code != SQLITE_OK && code != SQLITE_ROW) return false;
        code = sqlite3_step(stmt);
        return code == SQLITE_ROW;
    }
    bool Failed() const { return code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE; }
    int Code() const { return code; }
    sqlite3_stmt* Get() const { return stmt; }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        if (text == nullptr) return {};
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }

  private:
    sqlite3_stmt* stmt = nullptr;
    int code = SQLITE_OK;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string FolderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

bool Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Only a regular file is ever opened, set aside or replaced: renaming a FIFO or a device node (as
// root, /dev/null) would break far more than the game.
std::string NotARegularFile(mode_t mode) {
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a regular file";
    return std::string("it is ") + kind + ", not a regular file";
}

bool IsRegularFile(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The smallest SQLite database is one page of 512 bytes. SQLite itself takes a shorter file for an
// empty database and would write over it.
constexpr off_t SmallestDatabase = 512;

const char* TypeName(std::size_t index) {
    static constexpr const char* names[] = {"an integer", "a float", "a text"};
    return index < 3 ? names[index] : "a value";
}

std::string JsonString(std::string_view text) {
    // Keys and texts are bytes; an invalid UTF-8 sequence is shown as U+FFFD instead of failing.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// SQLite stores a NaN as NULL, so a NaN keeps its exact bits in a 4-byte little-endian blob.
void NanToBytes(float value, unsigned char bytes[4]) {
    auto bits = engine::BitCast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
}

float BytesToFloat(const unsigned char bytes[4]) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return engine::BitCast<float>(bits);
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::string& file) {
    Open(file);
}

PreferenceStore::~PreferenceStore() {
    Close();
}

PreferenceStore& PreferenceStore::Current() {
    // The log is touched first so that it is destroyed after this store, whose last commit may warn.
    static PreferenceStore& current = []() -> PreferenceStore& {
        Log::Lines();
        static PreferenceStore store;
        return store;
    }();
    return current;
}

std::string PreferenceStore::DefaultPath() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    if (std::string explicitPath = variable("CREASE_PREFS"); !explicitPath.empty()) return explicitPath;
    // The XDG rules ignore a relative data folder.
    if (std::string data = variable("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
        return data + "/crease/prefs.sqlite";
    if (std::string home = variable("HOME"); !home.empty()) return home + "/.local/share/crease/prefs.sqlite";
    return {};
}

// --- Opening and closing ---------------------------------------------------------------------------

bool PreferenceStore::Open(const std::string& file) {
    Close();
    values.clear();
    path = file;
    if (path.empty()) {
        Log::Warning("preferences: no file was given; preferences will not be saved this run");
        return false;
    }

    {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            Log::Warning(path + ": cannot be used (" + NotARegularFile(info.st_mode) +
                         "); it is left as it is and preferences will not be saved this run");
            return false;
        }
    }
    if (!Lock()) {
        ValueMap shared;
        const bool read = ReadWhileLocked(shared);
        values = std::move(shared);
        Log::Warning(path +
                     ": another copy of the game is using this file; this copy runs on a temporary store" +
                     (read ? " that starts with its " + std::to_string(values.size()) + " preferences"
                           : std::string(" that starts empty")) +
                     ", and nothing it changes is saved");
        return false;
    }

    ValueMap loaded;
    int ignoredRows = 0;
    auto reportIgnored = [&] {
        if (ignoredRows > 0)
            Log::Warning(path + ": ignored " + std::to_string(ignoredRows) +
                         " stored values that are not a 32-bit integer, a float or a text");
    };
    Attempt attempt = Connect(loaded, ignoredRows);

    if (attempt.outcome == Outcome::ReadOnly) {
        Attempt snapshot = LoadSnapshot(loaded, ignoredRows);
        if (snapshot.outcome == Outcome::Ok) {
            values = std::move(loaded);
            Log::Warning(path + ": " + attempt.problem + "; " + std::to_string(values.size()) +
                         " preferences were read, but changes will not be saved this run");
            reportIgnored();
            return false;
        }
        if (snapshot.outcome != Outcome::Damaged) {
            Log::Warning(path + ": " + attempt.problem + " and cannot be read (" + snapshot.problem +
                         "); starting with empty preferences that will not be saved this run");
            return false;
        }
        // A damaged file in a writable folder can still be set aside and replaced.
        attempt = snapshot;
    }

    if (attempt.outcome == Outcome::Damaged) {
        std::string asidePath;
        std::string asideProblem;
        if (!SetAside(asidePath, asideProblem)) {
            Log::Warning(path + ": " + attempt.problem + ", and it could not be set aside (" + asideProblem +
                         "); starting with empty preferences that will not be saved this run");
            return false;
        }
        Attempt fresh = Connect(loaded, ignoredRows);
        if (fresh.outcome != Outcome::Ok) {
            Log::Warning(path + ": " + attempt.problem + "; set aside as " + asidePath +
                         ", but a new file cannot be used (" + fresh.problem +
                         "); starting with empty preferences that will not be saved this run");
            return false;
        }
        Log::Warning(path + ": " + attempt.problem + "; set aside as " + asidePath +
                     ", starting with empty preferences");
        values = std::move(loaded);
        return true;
    }

    if (attempt.outcome == Outcome::Unusable) {
        Log::Warning(path + ": cannot be used (" + attempt.problem +
                     "); preferences will not be saved this run");
        return false;
    }

    values = std::move(loaded);
    reportIgnored();
    return true;
}

void PreferenceStore::OpenInMemory() {
    Close();
    values.clear();
}

void PreferenceStore::Close() {
    CommitPending();
    Disconnect();
    Unlock();
    typeWarned.clear();
    copiedAside = false;
    dirty.clear();
    clearPending = false;
    reconnectPending = false;
    failureReported = false;
    path.clear();
}

PreferenceStore::Attempt PreferenceStore::Connect(ValueMap& loaded, int& ignoredRows) {
    loaded.clear();
    ignoredRows = 0;
    const std::string folder = FolderOf(path);
    std::error_code ignored;
    fs::create_directories(folder, ignored);  // a failure shows when the file cannot be created

    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return {Outcome::Unusable, std::strerror(errno)};
    if (exists && S_ISDIR(info.st_mode)) return {Outcome::Unusable, "it is a folder, not a file"};
    if (exists && !S_ISREG(info.st_mode)) return {Outcome::Unusable, NotARegularFile(info.st_mode)};
    // SQLite would take an empty file for an empty database, but ours is never empty once created:
    // an empty one is what a crash or a failed copy leaves behind.
    if (exists && info.st_size == 0) return {Outcome::Damaged, "the file is empty"};
    if (exists && info.st_size < SmallestDatabase)
        return {Outcome::Damaged,
                "it is too short to be an SQLite database (" + std::to_string(info.st_size) + " bytes)"};
    if (!exists && ::access(folder.c_str(), W_OK) != 0)
        return {Outcome::Unusable,
                "the file cannot be created in " + folder + " (" + std::strerror(errno) + ")"};

    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &handle,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
        sqlite3_close_v2(handle);
        if (!exists) return {Outcome::Unusable, "the file cannot be created (" + message + ")"};
        return Classify(code, message);
    }
    // A read-only file or folder is only read through a private copy: reading a WAL database in
    // place needs -wal and -shm files beside it, which SQLite could then not remove.
    const bool readOnlyFile = sqlite3_db_readonly(handle, "main") == 1;
    const bool readOnlyFolder = ::access(folder.c_str(), W_OK) != 0;
    if (readOnlyFile || readOnlyFolder) {
        sqlite3_close_v2(handle);
        return {Outcome::ReadOnly, readOnlyFile ? "the file is read-only" : "its folder is read-only"};
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMs);

    Attempt attempt = LoadValues(handle, loaded, ignoredRows);
    if (attempt.outcome == Outcome::Ok) {
        code = sqlite3_exec(handle, SetupSql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) attempt = Classify(code, sqlite3_errmsg(handle));
    }
    static constexpr const char* statementSql[StatementCount] = {
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
    };
    for (int i = 0; i < StatementCount && attempt.outcome == Outcome::Ok; ++i) {
        code = sqlite3_prepare_v3(handle, statementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements[i],
                                  nullptr);
        if (code != SQLITE_OK) attempt = Classify(code, sqlite3_errmsg(handle));
    }
    if (attempt.outcome == Outcome::Ok && ::stat(path.c_str(), &info) != 0)
        attempt = {Outcome::Unusable, std::strerror(errno)};
    if (attempt.outcome != Outcome::Ok) {
        db = handle;
        Disconnect();
        loaded.clear();
        return attempt;
    }
    db = handle;
    fileDevice = info.st_dev;
    fileInode = info.st_ino;
    return attempt;
}

PreferenceStore::Attempt PreferenceStore::LoadValues(sqlite3* handle, ValueMap& loaded, int& ignoredRows) {
    {
        Query check(handle, "PRAGMA quick_check");
        if (check.Next() && check.Text(0) != "ok")
            return {Outcome::Damaged, "the database is damaged (" + check.Text(0) + ")"};
        if (check.Failed()) return Classify(check.Code(), sqlite3_errmsg(handle));
    }

    int objects = 0;
    bool hasTable = false;
    {
        Query schema(handle, "SELECT type, name FROM sqlite_schema");
        while (schema.Next()) {
            ++objects;
            if (schema.Text(0) == "table" && schema.Text(1) == "prefs") hasTable = true;
        }
        if (schema.Failed()) return Classify(schema.Code(), sqlite3_errmsg(handle));
    }
    // A database with nothing in it is a new one; the table is created after the checks.
    if (!hasTable && objects == 0) return {Outcome::Ok, {}};
    if (!hasTable) return {Outcome::Damaged, "it is not a preferences database (it has no prefs table)"};

    {
        // Without STRICT a column typed ANY would turn the text "1" into an integer.
        Query table(handle, "SELECT name, type, pk FROM pragma_table_info('prefs')");
        std::string columns;
        int found = 0;
        bool right = true;
        while (table.Next()) {
            std::string name = table.Text(0);
            std::string type = table.Text(1);
            bool primary = sqlite3_column_int(table.Get(), 2) != 0;
            columns += (found == 0 ? "" : ", ") + name + " " + type + (primary ? " PRIMARY KEY" : "");
            if (found == 0) right = right && name == "key" && EqualsIgnoringCase(type, "TEXT") && primary;
            if (found == 1) right = right && name == "value" && EqualsIgnoringCase(type, "ANY") && !primary;
            ++found;
        }
        if (table.Failed()) return Classify(table.Code(), sqlite3_errmsg(handle));
        bool strict = false;
        Query list(handle, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'prefs'");
        if (list.Next()) strict = sqlite3_column_int(list.Get(), 0) != 0;
        if (list.Failed()) return Classify(list.Code(), sqlite3_errmsg(handle));
        if (!right || found != 2 || !strict)
            return {Outcome::Damaged, "its prefs table is (" + columns + ")" +
                                          (strict ? "" : " without STRICT") +
                                          ", not (key TEXT PRIMARY KEY, value ANY) STRICT"};
    }

    Query rows(handle, "SELECT key, value FROM prefs");
    while (rows.Next()) {
        sqlite3_stmt* row = rows.Get();
        std::optional<Value> value;
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(row, 1);
                if (number >= std::numeric_limits<int32_t>::min() &&
                    number <= std::numeric_limits<int32_t>::max())
                    value.emplace(std::in_place_type<int32_t>, static_cast<int32_t>(number));
                break;
            }
            case SQLITE_FLOAT: {
                // Our floats are stored as the doubles they convert to, so this gives back the same bits.
                double number = sqlite3_column_double(row, 1);
                if (!std::isfinite(number) || std::fabs(number) <= std::numeric_limits<float>::max())
                    value.emplace(std::in_place_type<float>, static_cast<float>(number));
                break;
            }
            case SQLITE_TEXT:
                value.emplace(std::in_place_type<std::string>, rows.Text(1));
                break;
            case SQLITE_BLOB:
                if (sqlite3_column_bytes(row, 1) == 4)
                    value.emplace(
                        std::in_place_type<float>,
                        BytesToFloat(static_cast<const unsigned char*>(sqlite3_column_blob(row, 1))));
                break;
            default:
                break;
        }
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || !value) {
            ++ignoredRows;
            continue;
        }
        loaded.insert_or_assign(rows.Text(0), std::move(*value));
    }
    if (rows.Failed()) return Classify(rows.Code(), sqlite3_errmsg(handle));
    return {Outcome::Ok, {}};
}

PreferenceStore::Attempt PreferenceStore::LoadSnapshot(ValueMap& loaded, int& ignoredRows) const {
    loaded.clear();
    ignoredRows = 0;
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    std::string folder = (temp / "crease-prefs-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return {Outcome::Unusable, std::string("no temporary folder to read it in: ") + std::strerror(errno)};
    // The committed values may still sit in the -wal file; the -shm file is rebuilt from it.
    const std::string copy = folder + "/prefs.sqlite";
    fs::copy_file(path, copy, ec);
    if (!ec && Exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
    Attempt attempt{Outcome::Ok, {}};
    if (ec) attempt = {Outcome::Unusable, ec.message()};

    if (attempt.outcome == Outcome::Ok) {
        sqlite3* handle = nullptr;
        int code =
            sqlite3_open_v2(copy.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code == SQLITE_OK)
            attempt = LoadValues(handle, loaded, ignoredRows);
        else
            attempt = {Outcome::Unusable, handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code)};
        sqlite3_close_v2(handle);
    }
    fs::remove_all(folder, ec);
    if (attempt.outcome == Outcome::ReadOnly) attempt.outcome = Outcome::Unusable;
    if (attempt.outcome != Outcome::Ok) loaded.clear();
    return attempt;
}

PreferenceStore::Attempt PreferenceStore::Classify(int code, const std::string& message) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return {Outcome::Damaged, "it is not an SQLite database (" + message + ")"};
        case SQLITE_CORRUPT:
            return {Outcome::Damaged, "the database is damaged (" + message + ")"};
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return {Outcome::ReadOnly, "it cannot be written (" + message + ")"};
        default:
            return {Outcome::Unusable, message};
    }
}

std::string PreferenceStore::FreeAsidePath() const {
    for (int n = 1; n <= 999; ++n) {
        std::string candidate = path + ".broken-" + std::to_string(n);
        if (!Exists(candidate) && !Exists(candidate + "-wal") && !Exists(candidate + "-shm"))
            return candidate;
    }
    return {};
}

bool PreferenceStore::SetAside(std::string& asidePath, std::string& problem) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = NotARegularFile(info.st_mode);
        return false;
    }
    const std::string candidate = FreeAsidePath();
    if (candidate.empty()) {
        problem = "there are already 999 files set aside";
        return false;
    }
    std::error_code ec;
    fs::rename(path, candidate, ec);
    if (ec) {
        problem = ec.message();
        return false;
    }
    // The log files go along: a stale -wal beside a new database would be read as part of it.
    for (const char* suffix : {"-wal", "-shm"})
        if (IsRegularFile(path + suffix)) fs::rename(path + suffix, candidate + suffix, ec);
    asidePath = candidate;
    return true;
}

void PreferenceStore::CopyAsideBeforeOverwrite(std::string_view key, std::size_t storedType,
                                               std::size_t newType) {
    if (copiedAside || db == nullptr) return;
    copiedAside = true;
    const std::string what = path + ": \"" + std::string(key) + "\" holds " + TypeName(storedType) +
                             " and is now written as " + TypeName(newType);
    const std::string candidate = FreeAsidePath();
    std::string problem = candidate.empty() ? "there are already 999 files set aside" : "";
    if (problem.empty()) {
        // SQLite's own copy: what is committed, from the file and its log, as one consistent database.
        sqlite3* copy = nullptr;
        int code = sqlite3_open_v2(candidate.c_str(), &copy,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
            if (backup != nullptr) {
                sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
            }
            code = sqlite3_errcode(copy);
        }
        if (code != SQLITE_OK) problem = copy != nullptr ? sqlite3_errmsg(copy) : sqlite3_errstr(code);
        sqlite3_close_v2(copy);
        if (!problem.empty()) {
            std::error_code ignored;
            fs::remove(candidate, ignored);
        }
    }
    if (problem.empty())
        Log::Warning(what + "; the file was first copied to " + candidate + " so that nothing is lost");
    else
        Log::Warning(what + "; the file could not be copied first (" + problem + ")");
}

bool PreferenceStore::Lock() {
    // A lock file beside the preferences: SQLite's own locks last only a transaction, and two copies
    // of the game committing in turn would each write their own progress over the other's. flock is
    // used, not fcntl, whose locks the process would lose when any of its descriptors of the file
    // closes, SQLite's among them.
    std::error_code ignored;
    fs::create_directories(FolderOf(path), ignored);
    lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // Where no lock file can be made, the folder is read-only or unusable, and nothing is written.
    if (lockFd < 0) return true;
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    const bool heldElsewhere = errno == EWOULDBLOCK;
    Unlock();
    return !heldElsewhere;
}

void PreferenceStore::Unlock() {
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

bool PreferenceStore::ReadWhileLocked(ValueMap& loaded) const {
    // A WAL database is safe to read while another connection writes it; a read-only connection
    // never changes the file nor sets it aside.
    sqlite3* handle = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = false;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(handle, BusyTimeoutMs);
        int ignoredRows = 0;
        ok = LoadValues(handle, loaded, ignoredRows).outcome == Outcome::Ok;
    }
    sqlite3_close_v2(handle);
    if (!ok) loaded.clear();
    return ok;
}

void PreferenceStore::Disconnect() {
    for (sqlite3_stmt*& statement : statements) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    // Closing the last connection checkpoints the log into the file and removes -wal and -shm.
    sqlite3_close_v2(db);
    db = nullptr;
}

// --- Reading ---------------------------------------------------------------------------------------

void PreferenceStore::WarnWrongType(std::string_view key, std::size_t storedType,
                                    std::size_t wantedType) const {
    if (typeWarned.find(key) != typeWarned.end()) return;
    typeWarned.emplace(key);
    Log::Warning((path.empty() ? std::string("preferences") : path) + ": \"" + std::string(key) +
                 "\" holds " + TypeName(storedType) + " where " + TypeName(wantedType) +
                 " is read; the default is used");
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int32_t* number = std::get_if<int32_t>(&it->second);
    if (number == nullptr) WarnWrongType(key, it->second.index(), 0);
    return number != nullptr ? *number : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const float* number = std::get_if<float>(&it->second);
    if (number == nullptr) WarnWrongType(key, it->second.index(), 1);
    return number != nullptr ? *number : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
    WarnWrongType(key, it->second.index(), 2);
    return std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

std::vector<std::string> PreferenceStore::DumpLines() const {
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(values.size());
    for (const auto& entry : values) entries.push_back(&entry);
    // std::string compares its chars as unsigned bytes, which is the order the dump promises.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });

    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto* entry : entries) {
        std::string line = "pref " + JsonString(entry->first);
        if (const int32_t* number = std::get_if<int32_t>(&entry->second)) {
            line += " int " + std::to_string(*number);
        } else if (const float* real = std::get_if<float>(&entry->second)) {
            char buffer[32];
            auto result = engine::ToChars(buffer, buffer + sizeof buffer, *real);
            line += " float " + std::string(buffer, result.ptr);
        } else {
            line += " text " + JsonString(std::get<std::string>(entry->second));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- Writing ---------------------------------------------------------------------------------------

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Write(key, Value(std::in_place_type<int32_t>, value));
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, Value(std::in_place_type<float>, value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::in_place_type<std::string>, value));
}

void PreferenceStore::Write(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        // Writers that store the same value every frame cost nothing at the commit.
        const Value& old = it->second;
        bool same = old.index() == value.index() &&
                    std::visit(
                        [&](const auto& stored) {
                            using T = std::decay_t<decltype(stored)>;
                            if constexpr (std::is_same_v<T, float>)
                                return engine::BitCast<uint32_t>(stored) ==
                                       engine::BitCast<uint32_t>(std::get<float>(value));
                            else
                                return stored == std::get<T>(value);
                        },
                        old);
        if (same) return;
        // The player's value may be in the file under another type (a hand edit, an older build):
        // it is kept in a copy before it is written over.
        if (old.index() != value.index()) CopyAsideBeforeOverwrite(key, old.index(), value.index());
        it->second = std::move(value);
    }
    MarkDirty(key);
}

void PreferenceStore::MarkDirty(std::string_view key) {
    if (db == nullptr && !reconnectPending) return;
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    MarkDirty(key);
}

void PreferenceStore::DeleteAll() {
    values.clear();
    dirty.clear();
    if (db != nullptr || reconnectPending) clearPending = true;
}

void PreferenceStore::EndFrame() {
    CommitPending();
}

void PreferenceStore::Save() {
    if (!CommitPending() || db == nullptr) return;
    // With synchronous NORMAL a commit reaches the log but not the disk; a checkpoint syncs the log
    // before copying it and the database after.
    int code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_LOCKED) ReportFailure(sqlite3_errmsg(db));
}

bool PreferenceStore::CommitPending() {
    if (dirty.empty() && !clearPending) return true;
    if (db == nullptr && !reconnectPending) {
        dirty.clear();
        clearPending = false;
        return true;
    }
    std::string problem;
    if (db != nullptr && FileWasReplaced()) {
        Log::Warning(path +
                     ": the file was removed or replaced while in use; it is written again from memory");
        Disconnect();
        reconnectPending = true;
    }
    if (db == nullptr && !Reconnect(problem)) return ReportFailure(problem);
    if (!WriteTransaction(problem)) {
        // The next commit starts over from a fresh connection, whatever state this one was left in.
        Disconnect();
        reconnectPending = true;
        return ReportFailure(problem);
    }
    dirty.clear();
    clearPending = false;
    reconnectPending = false;
    ++writtenCommits;
    if (failureReported) Log::Info(path + ": preferences are saved again");
    failureReported = false;
    return true;
}

bool PreferenceStore::WriteTransaction(std::string& problem) {
    auto run = [&](sqlite3_stmt* statement) {
        int code = sqlite3_step(statement);
        if (code != SQLITE_DONE) problem = sqlite3_errmsg(db);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return code == SQLITE_DONE;
    };
    auto fail = [&] {
        // A failed COMMIT may leave the transaction open; a failed write may already have ended it.
        if (sqlite3_get_autocommit(db) == 0) {
            sqlite3_step(statements[Rollback]);
            sqlite3_reset(statements[Rollback]);
        }
        return false;
    };

    if (!run(statements[Begin])) return fail();
    if (clearPending && !run(statements[RemoveAll])) return fail();
    for (const std::string& key : dirty) {
        auto it = values.find(key);
        sqlite3_stmt* statement = statements[it == values.end() ? Remove : Upsert];
        // SQLITE_STATIC is safe: the key and the text outlive the step, which ends before any write.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values.end()) {
            const Value& value = it->second;
            if (const int32_t* number = std::get_if<int32_t>(&value)) {
                sqlite3_bind_int(statement, 2, *number);
            } else if (const float* real = std::get_if<float>(&value)) {
                if (std::isnan(*real)) {
                    unsigned char bytes[4];
                    NanToBytes(*real, bytes);
                    sqlite3_bind_blob(statement, 2, bytes, 4, SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_double(statement, 2, static_cast<double>(*real));
                }
            } else {
                const std::string& text = std::get<std::string>(value);
                sqlite3_bind_text64(statement, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (!run(statement)) return fail();
    }
    if (!run(statements[Commit])) return fail();
    return true;
}

bool PreferenceStore::Reconnect(std::string& problem) {
    Disconnect();
    ValueMap ignoredValues;
    int ignoredRows = 0;
    Attempt attempt = Connect(ignoredValues, ignoredRows);
    if (attempt.outcome == Outcome::Damaged) {
        std::string asidePath;
        std::string asideProblem;
        if (!SetAside(asidePath, asideProblem)) {
            problem = attempt.problem + ", and it could not be set aside (" + asideProblem + ")";
            return false;
        }
        Log::Warning(path + ": " + attempt.problem + "; set aside as " + asidePath +
                     ", written anew from memory");
        attempt = Connect(ignoredValues, ignoredRows);
    }
    if (attempt.outcome != Outcome::Ok) {
        problem = attempt.problem;
        return false;
    }
    // Whatever the file holds now predates the failure; memory is the truth, so all of it is written.
    clearPending = true;
    for (const auto& entry : values) dirty.insert(entry.first);
    return true;
}

bool PreferenceStore::ReportFailure(const std::string& problem) {
    if (!failureReported)
        Log::Warning(path + ": could not save preferences (" + problem +
                     "); they are kept in memory and saving is retried every frame");
    failureReported = true;
    return false;
}

bool PreferenceStore::FileWasReplaced() const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return true;
    return info.st_dev != fileDevice || info.st_ino != fileInode;
}

}  // namespace engine
