// The preference store: typed values (32-bit int, 32-bit float, text) under text keys, the only
// state the game keeps between runs. Reads come from memory; writes reach an SQLite file in one
// transaction at the end of the frame, so a crash loses at most the frame in progress.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Everything runs on the main thread, like the rest of the engine; the store takes no thread locks.
// No operation throws: a file that cannot be used is reported through the log and the store
// carries on in memory.
class PreferenceStore {
  public:
    // An empty store in memory, backed by no file.
    PreferenceStore();
    // Opens `path` at once (see Open).
    explicit PreferenceStore(const std::string& path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store game code reaches statically. It starts empty in memory; the application calls
    // Open on it at start-up with the player's file.
    static PreferenceStore& Current();

    // Where the player's preferences live: $CREASE_PREFS, else $XDG_DATA_HOME/crease/prefs.sqlite,
    // else $HOME/.local/share/crease/prefs.sqlite; empty when none of them is set. Open creates the
    // folder.
    static std::string DefaultPath();

    // Commits and leaves the current file, then takes the values kept in `path` (a missing file and
    // its folder are created). One store at a time holds a file, by an exclusive lock on
    // `<path>.lock`: another (a second copy of the game) reads the values and runs on in memory. A
    // damaged file is set aside beside itself as `<path>.broken-<n>` and the store starts empty; a
    // read-only one is read and the store runs on in memory; anything but a regular file (a FIFO, a
    // device) is left alone and the store runs on in memory. Returns true when later writes will be
    // saved to the file.
    bool Open(const std::string& path);
    // Commits and leaves the current file; the store becomes empty and memory-only.
    void OpenInMemory();
    // Commits and closes the file; the values stay readable in memory, later writes are not saved.
    void Close();

    // True while writes are meant for a file, including while a failed write waits for its retry.
    bool IsFileBacked() const { return db != nullptr || reconnectPending; }
    // The file given to the last Open, even one that could not be used; empty after Close.
    const std::string& Path() const { return path; }

    // A key that is missing or holds another type reads as the default; another type is reported
    // once per key. Writing a key over a value of another type first copies the file aside as
    // `<path>.broken-<n>` (once per Open), so the value the player had can be recovered.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Writes take effect in memory at once and reach the file at the next EndFrame or Save.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits the frame's writes in one transaction; the frame loop calls it last in each frame.
    void EndFrame();
    // Commits at once and makes everything committed durable, even against a power cut.
    void Save();
    // How many commits have written to the file; a host that copies the file on to other storage
    // (the browser's) does so when this changes.
    uint64_t WrittenCommits() const { return writtenCommits; }

    // One `pref "KEY" TYPE VALUE` line per key, sorted by the key's bytes (the headless driver's
    // `dump prefs`).
    std::vector<std::string> DumpLines() const;

  private:
    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    enum class Outcome { Ok, Damaged, ReadOnly, Unusable };
    struct Attempt {
        Outcome outcome;
        std::string problem;
    };
    enum Statement { Begin, Commit, Rollback, Upsert, Remove, RemoveAll, StatementCount };

    void Write(std::string_view key, Value value);
    void MarkDirty(std::string_view key);
    bool CommitPending();
    bool WriteTransaction(std::string& problem);
    bool Reconnect(std::string& problem);
    bool ReportFailure(const std::string& problem);
    bool FileWasReplaced() const;

    Attempt Connect(ValueMap& loaded, int& ignoredRows);
    Attempt LoadSnapshot(ValueMap& loaded, int& ignoredRows) const;
    static Attempt LoadValues(sqlite3* handle, ValueMap& loaded, int& ignoredRows);
    static Attempt Classify(int code, const std::string& message);
    bool SetAside(std::string& asidePath, std::string& problem) const;
    std::string FreeAsidePath() const;
    void CopyAsideBeforeOverwrite(std::string_view key, std::size_t storedType, std::size_t newType);
    void WarnWrongType(std::string_view key, std::size_t storedType, std::size_t wantedType) const;
    bool Lock();
    void Unlock();
    bool ReadWhileLocked(ValueMap& loaded) const;
    void Disconnect();

    ValueMap values;
    // Keys written since the last commit; a key missing from `values` is deleted from the file.
    KeySet dirty;
    // DeleteAll since the last commit: the file's table is emptied before the dirty keys are written.
    bool clearPending = false;

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[StatementCount] = {};
    // The file's identity when it was opened, to notice it being removed or replaced under us.
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    // A commit failed; the next one reconnects to the file and writes every value again.
    bool reconnectPending = false;
    // The current run of failures has been reported; cleared by the next successful commit.
    bool failureReported = false;
    // The exclusive lock on `<path>.lock` while a file is open; -1 without one.
    int lockFd = -1;
    // A stored value was written over with another type, and the file was copied aside first.
    bool copiedAside = false;
    // Keys whose stored type did not match a read; each is reported once.
    mutable KeySet typeWarned;
    uint64_t writtenCommits = 0;
};

}  // namespace engine
