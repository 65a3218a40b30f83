/*
 * Keeps the preference entries in a sorted in-memory map and mirrors them to one JSON file in the
 * data directory. open flushes what was bound before, claims the directory through a lock file,
 * and then loads the file, or only reads it when the lock is refused. Changes touch just the map
 * and mark it dirty; flush later turns the whole map into text and hands it to DurableFile, which
 * swaps the file in one step. Loading decides whether this run may save: once writable_ is false,
 * flush keeps changes pending and leaves the file alone. An optional journal records loads,
 * changes and successful flushes.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/QuotedText.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PreferenceFileParser.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <utility>

namespace engine {
namespace {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        // The lead byte tells how many continuation bytes follow and gives the top bits of the
        // code point. A stray continuation byte such as 0x80, or a lead byte of 0xF8 and above,
        // matches none of the masks and ends in the refusal below.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before any continuation byte is read: a lead byte at index 5 that needs 2 more
        // in a text of 7 bytes gives 5 + 2 >= 7, a sequence cut short.
        if (i + static_cast<size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by the number of continuation bytes: the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0 80 decodes to
        // 0xD800 and is refused as a surrogate.
        static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Local time to the second, so two calls within one second give the same text; asidePath adds a
// counter for that case.
std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// The data directory locks this process holds, by the lock file's identity: every store of
// the process on one directory shares one lock (flock locks of two descriptors of one file
// would shut each other out).
struct HeldLock {
    int fd = -1;
    // Stores sharing fd; the descriptor is closed, and the lock dropped with it, when this reaches
    // 0.
    int users = 0;
};
std::map<std::pair<dev_t, ino_t>, HeldLock>& heldLocks() {
    static std::map<std::pair<dev_t, ino_t>, HeldLock> locks;
    return locks;
}

// JSON text of one entry as the file holds it (an upper bound is enough: escapes only grow it).
size_t entryBytes(std::string_view key, std::string_view value) { return key.size() + value.size(); }

// The steady clock does not jump when the wall clock is set. Its origin is arbitrary, so only
// differences between readings mean anything.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PreferenceStore& PreferenceStore::instance() {
    static PreferenceStore store;
    return store;
}

PreferenceStore::PreferenceStore() = default;

std::string PreferenceStore::filePath() const {
    if (directory_.empty()) return {};
    return directory_ + "/" + fileName;
}

void PreferenceStore::open(const std::string& dataDir) {
    // Must come before the map and directory_ change, as flush writes the current entries to the
    // path still bound, under the lock still held.
    if (isOpen()) flush();
    entries_.clear();
    dirty_ = false;
    writable_ = true;
    failureLogged_ = false;
    warnings_.clear();
    // Trimmed the same way as in claimDirectory, so "saves/" and "saves" name one directory; a
    // lone "/" is kept.
    std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // directory_ is bound in both cases: a store without the lock still needs it to read the file,
    // and loadReadOnly is what turns saving off.
    if (!claimDirectory(dir)) {
        directory_ = dir;
        loadReadOnly();
    } else {
        directory_ = dir;
        load();
    }
    // Opened at most once while it works and kept across later opens, so one journal can span
    // several directories. O_APPEND puts each record at the end of the file, and O_NONBLOCK keeps
    // a pipe without a reader from hanging the start.
    if (journalFd_ < 0) {
        if (const char* path = std::getenv(journalVariable); path && *path)
            journalFd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    }
    journal("load");
}

// The order matters: flush needs directory_ and the entries, and the lock is released last so that
// the final save still happens under it. The journal descriptor stays open.
void PreferenceStore::close() {
    if (isOpen()) flush();
    entries_.clear();
    dirty_ = false;
    writable_ = true;
    directory_.clear();
    releaseDirectory();
}

bool PreferenceStore::claimDirectory(const std::string& dataDir) {
    std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // A repeated claim of the same directory returns the earlier answer. An early claim followed
    // by open therefore counts as one user of the lock, and a refusal is not warned about twice.
    if (dir == lockedDirectory_ && (lockFd_ >= 0 || lockRefused_)) return !lockRefused_;
    releaseDirectory();
    // Set after releaseDirectory, which clears it.
    lockedDirectory_ = dir;
    const std::string path = dir + "/" + lockFileName;
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which is reported separately below.
    // O_CLOEXEC matters because a program started from this process would otherwise inherit the
    // descriptor and keep the lock alive after it is closed here.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // Copied at once, since the formatting and logging that follow may change errno.
        const int openErrno = errno;
        if (openErrno == EACCES || openErrno == EROFS) {
            // A folder nobody may write to: nothing can be saved there anyway, and the load
            // says why. No lock is needed to read.
            return true;
        }
        lockRefused_ = true;
        if (openErrno == ELOOP)
            warnLoudly(fmt::format("preferences: {} is a symbolic link; it is left alone, and this copy of the game "
                                   "saves nothing",
                                   path));
        else
            warnLoudly(fmt::format("preferences: cannot open the lock file {} ({}); this copy of the game saves nothing",
                                   path, std::strerror(openErrno)));
        return false;
    }
    struct stat st;
    // Asks about the open descriptor rather than the path, so the file examined is the one that
    // will be locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lockRefused_ = true;
        warnLoudly(fmt::format("preferences: {} is not a regular file; it is left alone, and this copy of the game "
                               "saves nothing",
                               path));
        return false;
    }
    // Device and inode identify the file however its path is spelled, so a relative and an
    // absolute path to one directory find the same entry.
    const auto id = std::make_pair(st.st_dev, st.st_ino);
    auto& locks = heldLocks();
    // Closing the new descriptor leaves the lock in place, because flock ties it to the open that
    // took it. This store then borrows the first store's descriptor.
    if (auto it = locks.find(id); it != locks.end()) {
        ::close(fd);
        ++it->second.users;
        lockFd_ = it->second.fd;
        return true;
    }
    // LOCK_NB makes a lock held elsewhere come back at once as EWOULDBLOCK instead of stopping the
    // start until the other process ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockErrno = errno;
        if (lockErrno != EWOULDBLOCK) {
            // A file system without locks: go on as before locks were taken.
            ::close(fd);
            Log::warnf("preferences: cannot lock {} ({}); two copies of the game on this folder would share it", path,
                       std::strerror(lockErrno));
            return true;
        }
        ::close(fd);
        lockRefused_ = true;
        warnLoudly(fmt::format("preferences: another copy of the game is using the data folder {}; this copy plays "
                               "with the progress saved there but saves nothing",
                               dir));
        return false;
    }
    locks[id] = HeldLock{fd, 1};
    lockFd_ = fd;
    return true;
}

void PreferenceStore::releaseDirectory() {
    if (lockFd_ >= 0) {
        auto& locks = heldLocks();
        for (auto it = locks.begin(); it != locks.end(); ++it) {
            // The store remembers just the descriptor, so the entry is found by it rather than by
            // device and inode.
            if (it->second.fd != lockFd_) continue;
            // With two stores on one directory, the first release takes users from 2 to 1 and
            // keeps the lock; the second takes it to 0 and closes the descriptor.
            if (--it->second.users == 0) {
                ::close(it->second.fd);
                // Erasing invalidates the iterator, so the loop has to end here, which the break
                // below does.
                locks.erase(it);
            }
            break;
        }
    }
    lockFd_ = -1;
    lockRefused_ = false;
    lockedDirectory_.clear();
}

// Temporary files and damaged files are left for the owning process to handle. If the file cannot
// be read or is not whole, the store just stays empty.
void PreferenceStore::loadReadOnly() {
    // Set before the first return, so saving is off even when nothing could be read.
    writable_ = false;
    std::string text, error;
    if (DurableFile::readChecked(filePath(), text, error, maxFileBytes) != DurableFile::ReadStatus::Ok) return;
    const PreferenceFileParser::Result parsed = PreferenceFileParser::parse(text);
    if (!parsed.whole) return;
    for (const auto& [k, v] : parsed.entries) entries_.insert_or_assign(k, v);
}

// Works from the least intrusive step to the most: check the directory, read the file, deal with a
// link, then handle temporary files, and only then judge the content. Cases that must leave the
// directory untouched return before anything is renamed or deleted.
void PreferenceStore::load() {
    const std::string path = filePath();
    // A data directory that cannot be read looks like a fresh install from inside: say so,
    // and save nothing rather than replace what may be there.
    if (int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::close(dirFd);
    } else if (errno == EACCES) {
        refuseToSave(fmt::format("the data directory {} cannot be read ({})", directory_, std::strerror(EACCES)));
        return;
    }

    std::string text, error;
    DurableFile::ReadStatus status = DurableFile::readChecked(path, text, error, maxFileBytes);
    struct stat link;
    // lstat describes the link itself, while the read gave its target's content. This comes before
    // the temporary files are handled, so nothing beside the link changes either.
    if (status == DurableFile::ReadStatus::Ok && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Saving would replace somebody's link: it is read, warned about and left alone.
        refuseToSave(fmt::format("{} is a symbolic link", path), false);
        const PreferenceFileParser::Result parsed = PreferenceFileParser::parse(text);
        if (parsed.whole)
            for (const auto& [k, v] : parsed.entries) entries_.insert_or_assign(k, v);
        return;
    }
    if (status == DurableFile::ReadStatus::Missing) {
        // After a recovery the file exists, so it is read again and goes through the same checks
        // as any other. Otherwise status stays Missing.
        if (recoverTempFile()) status = DurableFile::readChecked(path, text, error, maxFileBytes);
    } else {
        removeStaleTempFiles();
    }

    using Status = DurableFile::ReadStatus;
    switch (status) {
    case Status::Ok: break;
    // An ordinary first start: no entries, no warning, and saving stays on.
    case Status::Missing: return;
    case Status::DanglingLink:
        // The link's target may come back (a disk not mounted yet): the link is kept.
        refuseToSave(error);
        return;
    case Status::Denied:
    case Status::Failed:
        // Not damaged, only out of reach: left exactly as it is.
        refuseToSave(error);
        return;
    case Status::NotRegular:
    case Status::TooLarge:
        // Unlike the cases above, a successful move frees the path, so this run can still save.
        setAside(error);
        return;
    }
    if (text.empty()) {
        setAside("empty");
        return;
    }
    const PreferenceFileParser::Result parsed = PreferenceFileParser::parse(text);
    if (!parsed.whole) {
        setAside(parsed.error);
        return;
    }
    for (const auto& [k, v] : parsed.entries) entries_.insert_or_assign(k, v);
    // A clean file leaves dirty_ false, so merely loading it causes no write.
    if (parsed.dropped == 0 && !parsed.trailingText) return;

    // Some entries are bad (or junk follows the object): the original goes aside untouched and
    // the good entries stay saved.
    const std::string fault =
        parsed.dropped == 0 ? std::string("text after the end of the data")
                            : fmt::format("{} bad entr{} ({})", parsed.dropped, parsed.dropped == 1 ? "y" : "ies",
                                          parsed.firstDropReason);
    const std::string aside = asidePath(path, ".corrupt-");
    std::string copyError;
    // The copy has to be on disk before the flush below replaces the original, which is the one
    // place the bad entries still exist. If the copy fails, saving is turned off so that the
    // original survives.
    if (!DurableFile::write(aside, text, nullptr, copyError)) {
        entries_.clear();
        refuseToSave(fmt::format("{} has {} and no copy of it can be kept: {}", path, fault, copyError));
        return;
    }
    const std::string what = parsed.dropped == 0 ? "ignored " + fault : "dropped " + fault;
    warnLoudly(fmt::format("preferences: {} of {}; kept the other {} entr{}; the original is in {}", what, path,
                           entries_.size(), entries_.size() == 1 ? "y" : "ies", aside));
    // flush returns at once when nothing is dirty, so the repaired state has to be marked first.
    // If this flush fails, the change stays pending for flushIfDue.
    markDirty();
    flush();
}

std::vector<PreferenceStore::TempFile> PreferenceStore::tempFiles() {
    std::vector<std::string> names;
    DIR* d = ::opendir(directory_.c_str());
    if (!d) return {};
    while (const dirent* e = ::readdir(d))
        if (DurableFile::isTempName(e->d_name, fileName)) names.emplace_back(e->d_name);
    ::closedir(d);
    // readdir gives names in no set order; sorting makes the handling, and the choice between
    // equally old files, repeatable.
    std::sort(names.begin(), names.end());
    std::vector<TempFile> files;
    for (const std::string& name : names) {
        TempFile f{directory_ + "/" + name, {}};
        // A file that vanished since the listing is skipped.
        if (::lstat(f.path.c_str(), &f.st) != 0) continue;
        if (S_ISLNK(f.st.st_mode)) {
            warnLoudly(fmt::format("preferences: {} is a symbolic link; it is left alone", f.path));
            continue;
        }
        files.push_back(std::move(f));
    }
    return files;
}

// Sorts the leftovers into whole and torn, moves the torn ones aside, then renames the newest
// whole one to the store's path. False means the file is still missing, and load starts empty.
bool PreferenceStore::recoverTempFile() {
    const std::string path = filePath();
    // Only temporary files exist: the store's file was lost between a write and its rename.
    // The newest whole one with good entries only is the latest save; the others go aside.
    struct Candidate {
        std::string path;
        std::string text;
        struct timespec modified;
    };
    std::vector<Candidate> whole;
    std::vector<std::string> torn;
    for (const TempFile& f : tempFiles()) {
        const std::string& temp = f.path;
        std::string text, error;
        const DurableFile::ReadStatus status = DurableFile::readChecked(temp, text, error, maxFileBytes);
        if (status == DurableFile::ReadStatus::NotRegular) {
            moveBlockingTempAside(temp, error);
            continue;
        }
        // A failed read gets a default Result, whose whole is false, so it lands among the torn
        // ones.
        const PreferenceFileParser::Result parsed =
            status == DurableFile::ReadStatus::Ok ? PreferenceFileParser::parse(text) : PreferenceFileParser::Result{};
        // Stricter than load, which accepts a file with some bad entries: a single dropped entry
        // or trailing text disqualifies a temporary file here.
        if (status == DurableFile::ReadStatus::Ok && parsed.whole && parsed.dropped == 0 && !parsed.trailingText &&
            !text.empty())
            whole.push_back({temp, std::move(text), f.st.st_mtim});
        else
            torn.push_back(temp);
    }
    // A torn or unreadable leftover is kept aside rather than deleted.
    for (const std::string& temp : torn) {
        const std::string aside = asidePath(path, ".tmp-corrupt-");
        if (std::rename(temp.c_str(), aside.c_str()) == 0)
            warnLoudly(fmt::format("preferences: {} was missing and {} is incomplete; moved it to {}", path, temp, aside));
        else
            moveBlockingTempAside(temp, "cannot be moved aside");
    }
    if (whole.empty()) return false;
    // Oldest first, so back() is the latest: times 12.3, 10.5 and 12.0 end with 12.3. The
    // nanoseconds decide within one second, and the stable sort keeps name order for equal times,
    // so the last name wins.
    std::stable_sort(whole.begin(), whole.end(), [](const Candidate& a, const Candidate& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec < b.modified.tv_sec
                                                      : a.modified.tv_nsec < b.modified.tv_nsec;
    });
    const Candidate& latest = whole.back();
    if (std::rename(latest.path.c_str(), path.c_str()) != 0) {
        warnLoudly(fmt::format("preferences: {} was missing and {} cannot be renamed to it ({}); starting fresh", path,
                               latest.path, std::strerror(errno)));
        return false;
    }
    warnLoudly(fmt::format("preferences: {} was missing; recovered it from the complete {}", path, latest.path));
    // The older candidates go only after the rename has succeeded; until then each stays as a
    // possible source. The bound skips the last one, which now is the store's file, and with one
    // candidate the loop does nothing.
    for (size_t i = 0; i + 1 < whole.size(); ++i) ::unlink(whole[i].path.c_str());
    return true;
}

void PreferenceStore::removeStaleTempFiles() {
    for (const TempFile& f : tempFiles()) {
        const std::string& temp = f.path;
        // unlink does not remove a directory, so this is moved instead.
        if (S_ISDIR(f.st.st_mode)) {
            moveBlockingTempAside(temp, "a directory");
            continue;
        }
        // A temporary file beside the store's file means a write was cut off before its rename:
        // the store's file still holds everything flushed before it, so the leftover is dropped.
        Log::infof("preferences: removing {} left by an interrupted write", temp);
        if (::unlink(temp.c_str()) != 0) moveBlockingTempAside(temp, std::strerror(errno));
    }
}

// The new name is built from the temporary file's own path, not from the store's. A failed move is
// only reported; writable_ stays as it was, so later flushes still try.
void PreferenceStore::moveBlockingTempAside(const std::string& temp, const std::string& why) {
    const std::string aside = asidePath(temp, ".blocked-");
    if (std::rename(temp.c_str(), aside.c_str()) == 0) {
        warnLoudly(fmt::format("preferences: {} is in the way of saving ({}); moved it to {}", temp, why, aside));
        return;
    }
    warnLoudly(fmt::format("preferences: {} is in the way of saving ({}) and cannot be moved ({}); saving will fail "
                           "until it is removed",
                           temp, why, std::strerror(errno)));
}

std::string PreferenceStore::asidePath(const std::string& path, const char* infix) {
    std::string aside = path + infix + timestamp();
    struct stat st;
    // Ends at the first name lstat cannot find; lstat rather than stat, so a dangling link counts
    // as taken. The first clash adds "-2", the next "-3".
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n) aside = path + infix + timestamp() + "-" + std::to_string(n);
    return aside;
}

// Saving stays off until the next open or close. With startEmpty false the caller fills the
// entries itself, as load does for a link it has read.
void PreferenceStore::refuseToSave(const std::string& reason, bool startEmpty) {
    if (startEmpty) entries_.clear();
    writable_ = false;
    warnLoudly(fmt::format("preferences: {}; it is left as it is, this run starts with {} and saves nothing", reason,
                           startEmpty ? "no saved data" : "the data it holds"));
}

// open empties warnings_ before it claims and loads, so warnings from both steps are there for
// openWarnings.
void PreferenceStore::warnLoudly(const std::string& line) {
    Log::warn(line);
    warnings_.push_back(line);
}

void PreferenceStore::setAside(const std::string& reason) {
    entries_.clear();
    const std::string path = filePath();
    const std::string aside = asidePath(path, ".corrupt-");
    // Renaming does not read the content, so it also works for a file too large to load or for a
    // directory. After it writable_ is still true, and the next flush creates a new file.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        warnLoudly(fmt::format("preferences: {} is damaged ({}); moved it to {} and starting with no saved data", path,
                               reason, aside));
        return;
    }
    // The damaged file stays where it is and is never overwritten: this run saves nothing.
    writable_ = false;
    warnLoudly(fmt::format("preferences: {} is damaged ({}) and cannot be moved aside; starting with no saved data, "
                           "and nothing will be saved this run",
                           path, reason));
}

bool PreferenceStore::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

// A missing key and a stored empty text look the same here; has tells them apart. The result is a
// copy, unaffected by later writes.
std::string PreferenceStore::read(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
}

void PreferenceStore::write(std::string_view key, std::string_view value) {
    // Checked here because the JSON library throws when it dumps a string that is not valid UTF-8,
    // which would otherwise surface in the journal or in a later flush. A refused write leaves the
    // old value in place.
    if (!isUtf8(key) || !isUtf8(value)) {
        Log::warn("preferences: refused an entry whose key or value is not valid UTF-8 text");
        return;
    }
    // The limit itself is allowed: key and value of 65536 bytes together pass, 65537 are refused.
    if (entryBytes(key, value) > maxEntryBytes) {
        Log::warnf("preferences: refused an entry of {} bytes, more than the limit of {}", entryBytes(key, value),
                   maxEntryBytes);
        return;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Writing the same value again marks nothing dirty and adds no journal record, so callers
        // may repeat it each frame without causing disk writes.
        if (it->second == value) return;
        it->second.assign(value);
    } else {
        entries_.emplace(std::string(key), std::string(value));
    }
    journal("write", key, value);
    markDirty();
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    journal("delete", key);
    markDirty();
}

void PreferenceStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    journal("deleteAll");
    markDirty();
}

void PreferenceStore::markDirty() {
    // The delay counts from the first unsaved change, so steady writing cannot postpone the save:
    // changes at 10.0, 10.4 and 10.9 are due at 11.0, not 11.9.
    if (!dirty_) dirtySince_ = now();
    dirty_ = true;
}

double PreferenceStore::now() const { return clock_ ? clock_() : steadySeconds(); }

bool PreferenceStore::flush() {
    if (!dirty_) return true;
    if (!isOpen()) {
        // A memory-only store has nowhere to write, so its changes count as settled rather than
        // pending.
        dirty_ = false;
        return true;
    }
    if (!writable_) {
        // Retried no sooner than the automatic delay, so a stuck store does not write every frame.
        dirtySince_ = now();
        return false;
    }
    std::string text;
    // May also remove oversized entries from the map, so the map and the written text still agree
    // afterwards.
    if (!serialize(text)) {
        dirtySince_ = now();
        return false;
    }
    std::string error;
    // A hook that returns false counts as a failed write: the changes stay pending and are tried
    // again after the delay.
    if (!DurableFile::write(filePath(), text, beforeRename_, error)) {
        dirtySince_ = now();
        // One warning covers a whole run of failures. The flag is shared with serialize and is
        // cleared by the next successful save, which logs that saving works again.
        if (!failureLogged_) Log::warnf("preferences: saving failed, will retry: {}", error);
        failureLogged_ = true;
        return false;
    }
    if (failureLogged_) Log::info("preferences: saved again after a failure");
    failureLogged_ = false;
    dirty_ = false;
    journal("flushed");
    return true;
}

// Rebuilds the text each round and removes one entry per round, so it ends either with a text that
// fits or with nothing left to remove. With entries of 3 MiB and 2 MiB, the first round drops the
// larger and the second one fits.
bool PreferenceStore::serialize(std::string& text) {
    for (;;) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [k, v] : entries_) doc[k] = v;
        text = doc.dump(1) + "\n";
        // Measured on the finished text, with quotes, escapes, indentation and the final newline,
        // because load applies the same limit to the file's size.
        if (text.size() <= maxFileBytes) return true;
        // The file would be one the next start refuses to read. The game's own entries are
        // small: the largest entry too large to be one of them is left out.
        auto largest = entries_.end();
        // Only entries above maxEntryBytes are candidates. write refuses those, so they can only
        // have come from a loaded file. Of two equally large ones, the first in key order is
        // taken.
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (entryBytes(it->first, it->second) > maxEntryBytes &&
                (largest == entries_.end() ||
                 entryBytes(it->first, it->second) > entryBytes(largest->first, largest->second)))
                largest = it;
        // Many ordinary entries add up to too much: none of them is sacrificed, and the flush
        // fails with the changes still pending.
        if (largest == entries_.end()) {
            if (!failureLogged_)
                Log::warnf("preferences: not saved: the file would hold {} bytes, more than the limit of {}",
                           text.size(), maxFileBytes);
            failureLogged_ = true;
            return false;
        }
        // Copied because the erase below destroys the string, and the journal needs the key after
        // it.
        const std::string key = largest->first;
        // The file as it stands keeps the entry: a second name for it stays beside the new one.
        const std::string aside = asidePath(filePath(), ".too-large-");
        // The later rename over the store's path replaces just that name, so the hard link keeps
        // the old content. Linking fails when there is no file yet, for instance, and the warning
        // then names no copy.
        const bool kept = ::link(filePath().c_str(), aside.c_str()) == 0;
        Log::warnf("preferences: left out the entry {} of {} bytes: with it the file would hold {} bytes, more than "
                   "the limit of {}{}",
                   quotedText(key), entryBytes(largest->first, largest->second), text.size(), maxFileBytes,
                   kept ? "; the file that held it is " + aside : std::string());
        entries_.erase(largest);
        journal("delete", key);
    }
}

void PreferenceStore::journal(const char* op, std::string_view key, std::string_view value) {
    if (journalFd_ < 0) return;
    nlohmann::json record = {{"t", steadySeconds()}, {"op", op}};
    // A load record carries every entry, giving the state that the records after it build on.
    if (std::strcmp(op, "load") == 0) {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [k, v] : entries_) all[k] = v;
        record["entries"] = std::move(all);
        record["file"] = filePath();
    } else if (!key.empty() || std::strcmp(op, "write") == 0 || std::strcmp(op, "delete") == 0) {
        record["k"] = std::string(key);
        if (std::strcmp(op, "write") == 0) record["v"] = std::string(value);
    }
    // One write per record: a process killed at any moment leaves whole lines.
    const std::string line = record.dump() + "\n";
    // A failed or short write ends the journal, so no further record is joined to a partial line.
    // The next open tries to start it again.
    if (::write(journalFd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        ::close(journalFd_);
        journalFd_ = -1;
    }
}

void PreferenceStore::flushIfDue() {
    // With a change at 5.0, a call at 5.9 does nothing and one at 6.0 flushes. A failed flush
    // moves dirtySince_ forward, so the next try comes a full delay later.
    if (dirty_ && now() - dirtySince_ >= autoFlushDelay) flush();
}

std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [k, v] : entries_) out.push_back(k);
    return out;
}

// Best swapped while nothing is pending: dirtySince_ holds a reading of the earlier clock, and the
// two origins may differ. Journal times keep using the steady clock.
void PreferenceStore::setClock(std::function<double()> clock) { clock_ = std::move(clock); }

void PreferenceStore::setBeforeRenameHook(std::function<bool()> hook) { beforeRename_ = std::move(hook); }

} // namespace engine
