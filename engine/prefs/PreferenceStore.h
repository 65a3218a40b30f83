#pragma once
// The platform preference store: text keys and text values kept in one file in the data
// directory. Reads come from memory; changes reach the disk on flush (crash-safe: temporary
// file, fsync, rename, fsync of the directory). Before a file is opened the store lives in
// memory only, so tests and tools can use it without a data directory.
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
public:
    // Name of the store's file inside the data directory.
    static constexpr const char* fileName = "prefs.json";
    // Largest file the store reads; a bigger one is set aside unread.
    static constexpr size_t maxFileBytes = size_t(4) << 20;
    // Environment variable naming a journal file: when set, every change to the store is
    // appended there as a line of JSON with the steady clock's time, for the kill test.
    static constexpr const char* journalVariable = "BAZAAR_RUNNER_SAVE_JOURNAL";
    // Seconds after the first unflushed change by which flushIfDue writes the file.
    static constexpr double autoFlushDelay = 1.0;
    // The lock file that makes one process the owner of a data directory.
    static constexpr const char* lockFileName = "bazaar-runner.lock";
    // An entry larger than this (key and value) is no entry of the game's: it is refused when
    // written, and it is the one left out when the file would grow past maxFileBytes.
    static constexpr size_t maxEntryBytes = size_t(64) << 10;

    // The one store of this process.
    static PreferenceStore& instance();

    PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Binds the store to <dataDir>/prefs.json and loads it (after flushing the file bound so
    // far). A missing file starts empty. A damaged one (torn, not JSON, too large, not a
    // regular file) is renamed aside with a warning and the store starts empty; bad entries
    // alone are dropped with a warning, the original kept aside. A file or directory that
    // cannot be read, or a link to a missing file, is left alone with a warning and nothing is
    // saved. A temporary file left by an interrupted write is removed, or becomes the store's
    // file when that is missing and the temporary file is whole.
    //
    // Only one process at a time owns a data directory (an exclusive lock on its lock file,
    // held until close; stores of one process share it). A store that finds the directory
    // owned by another process reads the file as it is, changes nothing there and saves
    // nothing (writable() is false, ownsDirectory() too).
    void open(const std::string& dataDir);
    // Takes the data directory's lock without loading (open does it too); true when this
    // process owns the directory. Lets the caller know before the log file is opened.
    bool claimDirectory(const std::string& dataDir);
    // True when this store holds (or shares) its directory's lock, or the directory takes
    // no lock (read-only).
    bool ownsDirectory() const { return lockFd_ >= 0 || !lockRefused_; }
    // Flushes and goes back to an empty, memory-only store.
    void close();
    // False when this run saves nothing (the bound file or directory cannot be read or the
    // damaged file cannot be moved aside).
    bool writable() const { return writable_; }
    // The warnings the last open gave about the file, in order (empty when all was well).
    const std::vector<std::string>& openWarnings() const { return warnings_; }
    // True while bound to a file.
    bool isOpen() const { return !directory_.empty(); }
    // The data directory the store is bound to, or empty.
    const std::string& directory() const { return directory_; }
    // Full path of the store's file, or empty when memory-only.
    std::string filePath() const;

    // Whether an entry exists under this key.
    bool has(std::string_view key) const;
    // The entry's text, or the empty text when there is none.
    std::string read(std::string_view key) const;
    // Sets an entry. Keys and values are UTF-8 texts; an invalid one is refused with a warning.
    void write(std::string_view key, std::string_view value);
    // Removes an entry, if any.
    void deleteKey(std::string_view key);
    // Removes every entry.
    void deleteAll();
    // Writes pending changes to the file now. True when the file holds every change (or there
    // is no file); false, with a warning, when writing failed (the changes stay pending).
    bool flush();
    // Flushes when a change has been pending for autoFlushDelay seconds (called every frame).
    void flushIfDue();
    // True when changes have not reached the file yet.
    bool hasPendingChanges() const { return dirty_; }

    // Number of entries.
    size_t size() const { return entries_.size(); }
    // Every key, sorted.
    std::vector<std::string> keys() const;

    // Replaces the clock (seconds, any origin) that times automatic flushes; null restores
    // the steady clock. For tests.
    void setClock(std::function<double()> clock);
    // Runs between writing the temporary file and renaming it over the store's file; when it
    // returns false the flush stops there, as if the process had died. Null removes it. For tests.
    void setBeforeRenameHook(std::function<bool()> hook);

private:
    void load();
    // Loads without changing anything in the directory (another process owns it).
    void loadReadOnly();
    // Drops the lock (when no other store of this process shares it).
    void releaseDirectory();
    void setAside(const std::string& reason);
    // Renames the newest whole temporary file into place when prefs.json is missing (the
    // others go); true when done.
    bool recoverTempFile();
    // Drops the temporary files beside an existing prefs.json; one that cannot go is reported.
    void removeStaleTempFiles();
    // A temporary file of an interrupted write: its path and what lstat says of it.
    struct TempFile {
        std::string path;
        struct stat st;
    };
    // The temporary files of interrupted writes in the directory, in name order; a symbolic
    // link among them is warned about and left out (and left alone).
    std::vector<TempFile> tempFiles();
    // The file's text for the entries, leaving out (with a warning) the largest foreign
    // entries while it would be larger than maxFileBytes; false when it still would be.
    bool serialize(std::string& text);
    // Renames aside a temporary path that would make every save fail (a directory, say).
    void moveBlockingTempAside(const std::string& temp, const std::string& why);
    // Leaves the file alone, starts empty and saves nothing this run, with a warning.
    void refuseToSave(const std::string& reason, bool startEmpty = true);
    // A warning that goes to the log (and its stderr copy) and to openWarnings.
    void warnLoudly(const std::string& line);
    // path + infix + a timestamp, made unique.
    static std::string asidePath(const std::string& path, const char* infix);
    void markDirty();
    double now() const;
    // Appends one record to the journal, when one is kept (see journalVariable).
    void journal(const char* op, std::string_view key = {}, std::string_view value = {});

    std::map<std::string, std::string, std::less<>> entries_;
    std::string directory_;
    std::function<double()> clock_;
    std::function<bool()> beforeRename_;
    double dirtySince_ = 0.0;
    bool dirty_ = false;
    // False when the bound file could not be set aside: it is never overwritten then.
    bool writable_ = true;
    std::vector<std::string> warnings_;
    // The journal's file descriptor, or -1.
    int journalFd_ = -1;
    // The directory lock's file descriptor (shared within the process), or -1.
    int lockFd_ = -1;
    // True when another process owns the directory (or its lock file is not one).
    bool lockRefused_ = false;
    std::string lockedDirectory_;
    // A failed flush is retried after autoFlushDelay; only the first failure of a run is logged.
    bool failureLogged_ = false;
};

} // namespace engine
