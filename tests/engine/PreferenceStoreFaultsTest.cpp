// The preference store against files a tester or an unlucky player leaves in its way: huge
// files, pipes, devices, sockets, unreadable files and folders, bad entries, dangling links,
// and leftovers of interrupted writes.
#include "engine/core/Log.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/PrefTestDir.h"
#include "tests/engine/Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

// Names of set-aside files are matched by this prefix alone, so the tests do not depend on what
// follows it. A set-aside temporary file has ".tmp-corrupt-" in its name instead and is not
// counted here.
const std::string corruptPrefix = std::string(PreferenceStore::fileName) + ".corrupt-";

// `store` is the one instance shared by the whole process, so each test must leave it closed.
// Tests that need several folders make their own PreferenceStore and TempDir and leave `dir`
// alone.
class PreferenceStoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the shared store lets go of
        // the folder before TempDir deletes it.
        store.close();
        engine::Log::setStderr(true);
    }
    std::string prefsFile() const { return dir.file(PreferenceStore::fileName); }
    // Opens the store in a child with a deadline, so that a store that blocks fails the test
    // instead of hanging it. True when the open returned in time.
    static bool opensWithin(const std::string& dataDir, unsigned seconds) {
        // If the open blocks, SIGALRM ends the child by its default action. WIFEXITED is then
        // false and the result is false, just as after a crash.
        pid_t child = fork();
        if (child == 0) {
            alarm(seconds);
            PreferenceStore s;
            s.open(dataDir);
            // _exit skips destructors and exit handlers, so the child does not remove the
            // directory or run the test program's cleanup, both of which belong to the parent.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // After a fault the store must still save and read back normally.
    void expectSavesAgain() {
        store.write("after", "ok");
        ASSERT_TRUE(store.flush());
        // The value is read through a second object, so it has to come from the file and not from
        // the memory of the store that wrote it.
        PreferenceStore again;
        again.open(dir.path());
        EXPECT_EQ(again.read("after"), "ok");
        again.close();
    }

    preftest::TempDir dir;
    PreferenceStore& store = PreferenceStore::instance();
};

TEST_F(PreferenceStoreFaultsTest, FileLargerThanTheLimitIsSetAsideUnread) {
    // A sparse file: 20 GB long, no disk space used. Reading it would exhaust memory.
    {
        int fd = ::open(prefsFile().c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // The cast comes before the shift because 20 << 30 (21474836480) does not fit in a 32-bit
        // int. ftruncate extends the empty file to that length without writing data.
        ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
        ::close(fd);
    }
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(log.contains("more than the limit"));
    EXPECT_FALSE(fs::exists(prefsFile()));
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), corruptPrefix), 1);
    expectSavesAgain();
}

TEST_F(PreferenceStoreFaultsTest, SizeLimitIsInclusive) {
    // A valid file of exactly the limit loads; one byte more is set aside.
    const std::string head = R"({"pad":")", tail = "\"}";
    for (size_t size : {PreferenceStore::maxFileBytes, PreferenceStore::maxFileBytes + 1}) {
        SCOPED_TRACE(size);
        preftest::TempDir d;
        // The head is 8 bytes and the tail 2, so a pad of size - 10 makes the file exactly `size`
        // bytes long.
        const std::string pad(size - head.size() - tail.size(), 'x');
        preftest::spit(d.file(PreferenceStore::fileName), head + pad + tail);
        PreferenceStore s;
        s.open(d.path());
        if (size == PreferenceStore::maxFileBytes) {
            EXPECT_EQ(s.read("pad").size(), pad.size());
            EXPECT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 0);
        } else {
            EXPECT_EQ(s.size(), 0u);
            EXPECT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 1);
        }
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, OnlyARegularFileIsRead) {
    // `make` puts the obstacle at the path it is given, and `reason` is the phrase the log must
    // contain for it. Opening a named pipe for reading normally waits for a writer and /dev/zero
    // never ends, so a plain read would hang on either.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "a named pipe"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "a character device"},
        {"directory", [](const std::string& p) { fs::create_directory(p); }, "a directory"},
        {"socket",
         [](const std::string& p) {
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // sun_path is a fixed array and strcpy also writes the closing NUL, so the path must
             // be strictly shorter than the array. A failed ASSERT here leaves only this lambda,
             // not the whole test.
             ASSERT_LT(p.size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, p.c_str());
             // bind creates the socket file, and the file stays after the descriptor is closed.
             // The store therefore meets a socket that nobody serves.
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(s);
         },
         "a socket"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        c.make(path);
        // The open is tried in a child first. Only once it is known to return is it repeated in
        // this process, where the log and the store's state can be examined.
        ASSERT_TRUE(opensWithin(d.path(), 5)) << "opening the store blocked or died";
        // The child moved it aside; make it again for the checks in this process.
        fs::remove_all(path);
        // This also clears what the child set aside, so the second open starts from the obstacle
        // alone. remove_all deletes a symbolic link itself and not its target, so /dev/zero is not
        // touched.
        for (auto& e : fs::directory_iterator(d.path())) fs::remove_all(e.path());
        c.make(path);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(log.contains("is damaged"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        s.write("a", "1");
        EXPECT_TRUE(s.flush());
        s.close();
        // symlink_status looks at the name itself without following it, so a link to a regular
        // file would fail here. The save must have created a real file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
}

TEST_F(PreferenceStoreFaultsTest, DeviceIdFileThatIsAPipeNeitherBlocksNorIsReplaced) {
    const std::string kept = dir.file(engine::DeviceId::fileName);
    ASSERT_EQ(mkfifo(kept.c_str(), 0644), 0);
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        engine::Log::setStderr(false);
        const std::string id = engine::DeviceId::resolve(dir.path(), {});
        // The exit status carries the check to the parent: 0 for an id of 32 characters, 1 for any
        // other length. A blocked call ends by the alarm and gives no exit status at all.
        _exit(id.size() == 32 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "resolving the device id blocked or failed";
    engine::LogCapture log;
    const std::string a = engine::DeviceId::resolve(dir.path(), {});
    EXPECT_TRUE(log.contains("for this run only"));
    EXPECT_TRUE(fs::is_fifo(kept));
    // Nothing can be stored while the pipe is in the way, so a second call yields a different id.
    // Equal ids would mean that the first had been kept somewhere.
    EXPECT_NE(a, engine::DeviceId::resolve(dir.path(), {}));
}

TEST_F(PreferenceStoreFaultsTest, UnreadableFileIsLeftInPlaceAndNeverOverwritten) {
    const std::string content = R"({"Coins":"precious"})";
    // Root ignores permission bits, so this only means something without privileges. The directory
    // is made inside the callback so that it is created under the identity that then opens it.
    preftest::runUnprivileged([&] {
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        preftest::spit(path, content);
        // 0200 lets the owner write but not read. Overwriting would therefore succeed, and only
        // the store's own refusal keeps the contents.
        ASSERT_EQ(chmod(path.c_str(), 0200), 0);
        engine::Log::setStderr(false);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.size(), 0u);
        EXPECT_FALSE(s.writable());
        EXPECT_TRUE(log.contains("Permission denied"));
        EXPECT_TRUE(log.contains("saves nothing"));
        // A file that cannot be read is not treated as a damaged one: it must not be renamed
        // aside, because its contents may be perfectly good.
        EXPECT_FALSE(log.contains("damaged"));
        s.write("Coins", "fresh");
        EXPECT_FALSE(s.flush());
        s.close();
        // Read permission has to come back first, since slurp returns "" for a file it cannot open
        // and the comparison would fail for the wrong reason.
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(preftest::slurp(path), content);
        EXPECT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 0);
    });
}

TEST_F(PreferenceStoreFaultsTest, UnreadableDataDirectoryIsReportedAndLeftAlone) {
    // 0300: may enter and write, may not list; 0600: may list, may not enter.
    for (mode_t mode : {mode_t(0300), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        preftest::runUnprivileged([&] {
            preftest::TempDir d;
            const std::string path = d.file(PreferenceStore::fileName);
            preftest::spit(path, R"({"Coins":"precious"})");
            ASSERT_EQ(chmod(d.path().c_str(), mode), 0);
            engine::Log::setStderr(false);
            engine::LogCapture log;
            PreferenceStore s;
            s.open(d.path());
            EXPECT_FALSE(s.writable());
            EXPECT_TRUE(log.contains("Permission denied"));
            EXPECT_TRUE(log.contains("saves nothing"));
            s.write("Coins", "fresh");
            EXPECT_FALSE(s.flush());
            s.close();
            // Full access is restored both for reading the file back and for TempDir, which could
            // not otherwise empty and remove the directory.
            ASSERT_EQ(chmod(d.path().c_str(), 0700), 0);
            EXPECT_EQ(preftest::onDisk(path)["Coins"], "precious");
        });
    }
}

TEST_F(PreferenceStoreFaultsTest, BadEntriesAreDroppedAndTheRestKept) {
    // Each bad entry is placed between good ones, so the reader has to find where it ends and
    // carry on. The nested value has a "]" inside a string, which would mislead a reader that only
    // counts brackets.
    struct Case {
        const char* what;
        std::string badEntry;
    } cases[] = {
        {"number value", R"("n": 12)"},
        {"nested value", R"("n": {"x": ["]", 1]})"},
        {"null value", R"("n": null)"},
        {"invalid UTF-8 value", "\"n\": \"\xFF\xFE\""},
        {"invalid UTF-8 key", "\"\xC0\xAF\": \"v\""},
        {"lone high surrogate", R"("n": "\ud800")"},
        {"lone low surrogate", R"("n": "a\udc00b")"},
        {"high surrogate then a letter", R"("n": "\ud800\u0041")"},
        {"raw control character", "\"n\": \"a\x01\""},
        {"unknown escape", R"("n": "\q")"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        const std::string content = "{\"first\": \"1\", " + c.badEntry + R"(, "pair": "\ud83c\udf89", "last": "3"})";
        preftest::spit(path, content);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.size(), 3u);
        EXPECT_EQ(s.read("first"), "1");
        // The escapes form a surrogate pair: 0x10000 + (0xD83C - 0xD800) * 0x400 + (0xDF89 -
        // 0xDC00) = 0x1F389, which is F0 9F 8E 89 in UTF-8. Dropping lone surrogates must not harm
        // valid pairs.
        EXPECT_EQ(s.read("pair"), "\xF0\x9F\x8E\x89");
        EXPECT_EQ(s.read("last"), "3");
        EXPECT_TRUE(log.contains("dropped 1 bad entry")) << (log.lines().empty() ? "" : log.lines()[0]);
        // The original is kept aside byte for byte; the file now holds the good entries.
        ASSERT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 1);
        for (auto& e : fs::directory_iterator(d.path()))
            if (e.path().filename().string().rfind(corruptPrefix, 0) == 0) {
                EXPECT_EQ(preftest::slurp(e.path()), content);
            }
        // Nothing has been written or flushed by the test yet, so the repaired file must have been
        // saved during open itself.
        EXPECT_EQ(preftest::onDisk(path), (nlohmann::json{{"first", "1"}, {"pair", "\xF0\x9F\x8E\x89"}, {"last", "3"}}));
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, JunkAfterTheDataKeepsTheEntries) {
    // NUL padding, as a crash can leave at the end of a file, or stray text.
    for (const std::string& junk : {std::string("\0\0\0\0", 4), std::string(" x")}) {
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        preftest::spit(path, R"({"a": "1", "b": "2"})" + junk);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.read("a"), "1");
        EXPECT_EQ(s.read("b"), "2");
        EXPECT_TRUE(log.contains("ignored text after the end of the data"));
        // All the entries survive, yet the file still counts as damaged: its original is kept
        // aside and a new one is written.
        EXPECT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 1);
        EXPECT_EQ(preftest::onDisk(path), (nlohmann::json{{"a", "1"}, {"b", "2"}}));
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, WarningCountsEveryDroppedEntry) {
    // The number, the boolean and the lone low surrogate are bad, which makes three dropped
    // entries and leaves only "b".
    preftest::spit(prefsFile(), R"({"a": 1, "b": "ok", "c": true, "d": "\udfff"})");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.keys(), std::vector<std::string>{"b"});
    EXPECT_TRUE(log.contains("dropped 3 bad entries"));
}

TEST_F(PreferenceStoreFaultsTest, DanglingLinkIsReportedAndKept) {
    // The folder "elsewhere" is never created, so the link's target cannot exist.
    const std::string target = dir.file("elsewhere/prefs.json");
    fs::create_symlink(target, prefsFile());
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_TRUE(log.contains("symbolic link to a missing file"));
    EXPECT_FALSE(store.writable());
    store.write("a", "1");
    EXPECT_FALSE(store.flush());
    // Saving by renaming a temporary file over this name would replace the link with a regular
    // file, so the link's survival shows that no save took place.
    EXPECT_TRUE(fs::is_symlink(prefsFile()));
    EXPECT_EQ(fs::read_symlink(prefsFile()), target);
}

TEST_F(PreferenceStoreFaultsTest, WholeTempFileWithoutTheStoreFileIsRecovered) {
    // This is the state after a write that finished its temporary file but stopped before the
    // rename to the final name. The data is complete, so open must adopt it and not start empty.
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    preftest::spit(temp, R"({"Coins": "latest"})");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.read("Coins"), "latest");
    EXPECT_TRUE(log.contains("recovered"));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(preftest::onDisk(prefsFile())["Coins"], "latest");
}

TEST_F(PreferenceStoreFaultsTest, TornTempFileWithoutTheStoreFileIsKeptAside) {
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    preftest::spit(temp, R"({"Coins": "lat)");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".tmp-corrupt-"), 1);
    expectSavesAgain();
}

TEST_F(PreferenceStoreFaultsTest, TempPathThatIsADirectoryIsReportedAndMovedOutOfTheWay) {
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    for (bool storeFileExists : {true, false}) {
        SCOPED_TRACE(storeFileExists);
        // Both passes share one folder, and the first leaves a store file behind through
        // expectSavesAgain. It has to go before the pass that expects none.
        fs::remove_all(prefsFile());
        if (storeFileExists) preftest::spit(prefsFile(), R"({"a": "kept"})");
        // The inner folder makes the directory non-empty, so it can be neither replaced by a
        // rename nor deleted by a plain remove. The store has to move it away.
        fs::create_directories(temp + "/inside");
        engine::LogCapture log;
        store.open(dir.path());
        EXPECT_TRUE(log.contains("in the way of saving"));
        EXPECT_EQ(store.read("a"), storeFileExists ? "kept" : "");
        expectSavesAgain();
        store.close();
    }
    // One blocked directory is kept from each pass, so the second did not overwrite or delete the
    // first.
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".tmp.blocked-"), 2);
}

} // namespace

namespace {

const std::string tempPrefix = std::string(PreferenceStore::fileName) + engine::DurableFile::tempSuffix;

// Sets a file's modification time, seconds after an arbitrary origin.
void touchAt(const std::string& path, long seconds) {
    // The two entries are the access time and the modification time. Files written in quick
    // succession could share a timestamp, so the tests set their ages explicitly.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(PreferenceStoreFaultsTest, OnlyTheNewestWholeGoodTemporaryFileIsRecovered) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> temps; // name suffix, text (oldest first)
        std::string coins; // what the store holds after the open ("" = nothing)
    } cases[] = {
        {"one good", {{".0000000a", R"({"Coins": "good"})"}}, "good"},
        {"bad entries", {{".0000000a", R"({"Coins": "bad", "b": 1})"}}, ""},
        {"junk after the data", {{"", std::string(R"({"Coins": "junk"})") + std::string(3, '\0')}}, ""},
        {"torn", {{".0000000a", R"({"Coins": "to)"}}, ""},
        {"newest of two whole", {{".0000000b", R"({"Coins": "older"})"}, {".0000000a", R"({"Coins": "newer"})"}}, "newer"},
        {"a torn newest leaves the whole older",
         {{".0000000a", R"({"Coins": "older"})"}, {".0000000b", R"({"Coins": "new)"}}, "older"},
        {"a newest with bad entries leaves the whole older",
         {{".0000000a", R"({"Coins": "older"})"}, {"", R"({"Coins": "newer", "x": []})"}}, "older"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir d;
        long t = 1000;
        for (const auto& [suffix, text] : c.temps) {
            preftest::spit(d.file(tempPrefix + suffix), text);
            // The first file gets 1010 and the second 1020, so the order in the table is the order
            // of age. In "newest of two whole" the suffix ending in b is the older one, so picking
            // the highest name would fail.
            touchAt(d.file(tempPrefix + suffix), t += 10);
        }
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.read("Coins"), c.coins);
        EXPECT_EQ(s.size(), c.coins.empty() ? 0u : 1u);
        // Nothing of an interrupted write is left under a temporary name; nothing is deleted
        // that was not whole and older than what was recovered.
        int temps = 0;
        for (auto& e : fs::directory_iterator(d.path()))
            if (engine::DurableFile::isTempName(e.path().filename().string(), PreferenceStore::fileName)) ++temps;
        EXPECT_EQ(temps, 0);
        const int torn = preftest::countWithPrefix(d.path(), tempPrefix + "-corrupt-");
        // Whether a text is good is judged by marks in the table: a "b" or "x" key means a bad
        // entry, a NUL means junk, and a missing final brace means torn. With one good text out of
        // two, exactly one file must be set aside; with two good ones, none.
        const int good = static_cast<int>(std::count_if(c.temps.begin(), c.temps.end(), [](auto& p) {
            return p.second.find("\"x\"") == std::string::npos && p.second.find("\"b\"") == std::string::npos &&
                   p.second.find('\0') == std::string::npos && p.second.back() == '}';
        }));
        EXPECT_EQ(torn, static_cast<int>(c.temps.size()) - good);
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, APartlyBadFileIsNeverRewrittenWithoutItsCopy) {
    const std::string original = R"({"Coins": "500", "bad": 7})";
    preftest::spit(prefsFile(), original);
    // Keeping the copy aside fails; everything else works.
    engine::DurableFile::Calls calls;
    // Only renames to a ".corrupt-" name fail, with errno set as a full disk would set it. Others
    // go to the real rename, so the failure is confined to keeping the copy.
    calls.rename = [](const char* from, const char* to) {
        if (std::string(to).find(".corrupt-") != std::string::npos) {
            errno = ENOSPC;
            return -1;
        }
        return std::rename(from, to);
    };
    engine::DurableFile::setCalls(calls);
    engine::LogCapture log;
    store.open(dir.path());
    // The calls are put back before the write below, so the refused flush comes from what the
    // store decided at open and not from a rename that still fails.
    engine::DurableFile::setCalls({});
    EXPECT_TRUE(log.contains("no copy of it can be kept"));
    EXPECT_FALSE(store.writable());
    store.write("Coins", "600");
    EXPECT_FALSE(store.flush());
    store.close();
    EXPECT_EQ(preftest::slurp(prefsFile()), original);
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), corruptPrefix), 0);
}

TEST_F(PreferenceStoreFaultsTest, EveryFileTheStoreWritesReadsBackWhole) {
    const size_t limit = PreferenceStore::maxFileBytes;
    // A foreign entry of the given size beside the game's own keys, then the game plays on.
    struct Case {
        const char* what;
        size_t foreign;
        bool foreignKept;
    } cases[] = {
        {"far below the limit", 60 * 1024, true},
        {"file just below the limit, then the game's writes pass it", limit - 1200, false},
        {"file at the limit exactly", limit - 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir d;
        // Compact JSON adds 45 bytes around the filler, so the last two cases give files of limit
        // - 1155 and limit - 15 bytes, which still load.
        nlohmann::json file = {{"Coins", "123456"}, {"m_LvL", "3"}, {"ZZforeign", std::string(c.foreign, 'f')}};
        std::string text = file.dump();
        if (text.size() > limit) text = text.substr(0, 0);
        ASSERT_FALSE(text.empty());
        preftest::spit(d.file(PreferenceStore::fileName), text);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        ASSERT_EQ(s.read("Coins"), "123456");
        // Even in compact JSON these 40 entries take 1470 bytes (10 of 36 and 30 of 37, commas
        // included). That pushes both larger files past the limit, and the foreign entry must give
        // way, not the game's keys.
        for (int i = 0; i < 40; ++i) s.write("game key " + std::to_string(i), std::string(20, 'g'));
        s.write("Coins", "123999");
        EXPECT_TRUE(s.flush());
        s.close();
        const size_t written = fs::file_size(d.file(PreferenceStore::fileName));
        EXPECT_LE(written, limit);
        PreferenceStore again;
        again.open(d.path());
        // The streamed part is evaluated only when the check fails, that is when there is a
        // warning, so front() is not called on an empty list.
        EXPECT_TRUE(again.openWarnings().empty()) << again.openWarnings().front();
        EXPECT_EQ(again.read("Coins"), "123999");
        EXPECT_EQ(again.read("m_LvL"), "3");
        EXPECT_EQ(again.read("game key 39"), std::string(20, 'g'));
        EXPECT_EQ(again.has("ZZforeign"), c.foreignKept);
        EXPECT_EQ(log.contains("left out the entry 'ZZforeign'"), !c.foreignKept);
        EXPECT_EQ(preftest::countWithPrefix(d.path(), std::string(PreferenceStore::fileName) + ".too-large-"),
                  c.foreignKept ? 0 : 1);
        again.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, AnEntryLargerThanAnyOfTheGamesIsRefused) {
    store.open(dir.path());
    engine::LogCapture log;
    const size_t most = PreferenceStore::maxEntryBytes;
    store.write("k", std::string(most - 1, 'v'));
    EXPECT_EQ(store.read("k").size(), most - 1);
    // The limit covers key and value together and is inclusive: "k" with most - 1 bytes makes
    // exactly `most`, while the longer key "k2" makes one byte more and is refused.
    store.write("k2", std::string(most - 1, 'v'));
    EXPECT_FALSE(store.has("k2"));
    EXPECT_TRUE(log.contains("refused an entry of"));
}

TEST_F(PreferenceStoreFaultsTest, LinksWhereTheStoreWritesAreLeftAlone) {
    const std::string target = dir.file("elsewhere.txt");
    struct Case {
        const char* what;
        std::string name;
        // A link at a temporary name does not stop saving, but one at the lock file or at the
        // store's own file makes flush fail. In no case may the link or its target change.
        bool saves;
    } cases[] = {
        {"old temporary name", tempPrefix, true},
        {"private temporary name", tempPrefix + ".00c0ffee", true},
        {"the lock file", PreferenceStore::lockFileName, false},
        {"the store's file", PreferenceStore::fileName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preftest::TempDir d;
        preftest::spit(target, R"({"Coins": "target"})");
        // When the link itself takes the store's name, no file may be there first, because
        // create_symlink fails on an existing path.
        if (c.name != PreferenceStore::fileName) preftest::spit(d.file(PreferenceStore::fileName), R"({"Coins": "1"})");
        fs::create_symlink(target, d.file(c.name));
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_TRUE(log.contains("symbolic link")) << c.name;
        s.write("Coins", "2");
        EXPECT_EQ(s.flush(), c.saves);
        s.close();
        EXPECT_TRUE(fs::is_symlink(d.file(c.name)));
        EXPECT_EQ(preftest::slurp(target), R"({"Coins": "target"})");
        if (c.saves) {
            EXPECT_EQ(preftest::onDisk(d.file(PreferenceStore::fileName))["Coins"], "2");
        }
    }
}

TEST_F(PreferenceStoreFaultsTest, ASecondCopyOnTheFolderReadsItButNeverWrites) {
    preftest::spit(prefsFile(), R"({"Coins": "700"})");
    // The other copy: a child that holds the folder until told to go.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PreferenceStore owner;
        owner.open(dir.path());
        const char ok = owner.ownsDirectory() ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(go[0], &c, 1);
        // The child ends without closing its store, so the folder has to become free through the
        // end of the process alone.
        _exit(0);
    }
    char owned = 0;
    ASSERT_EQ(::read(ready[0], &owned, 1), 1);
    ASSERT_EQ(owned, 'y');
    {
        engine::LogCapture log;
        store.open(dir.path());
        EXPECT_TRUE(log.contains("another copy of the game is using the data folder"));
        EXPECT_FALSE(store.ownsDirectory());
        EXPECT_FALSE(store.writable());
        EXPECT_EQ(store.read("Coins"), "700");
        store.write("Coins", "900");
        EXPECT_FALSE(store.flush());
        store.close();
        EXPECT_EQ(preftest::slurp(prefsFile()), R"({"Coins": "700"})");
    }
    (void)!::write(go[1], "x", 1);
    // Waiting for the child to end, and not merely telling it to go, ensures that its hold on the
    // folder is gone before the store is opened again.
    waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    // Once the other copy has gone, the folder is this one's.
    store.open(dir.path());
    EXPECT_TRUE(store.ownsDirectory());
    store.write("Coins", "900");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(preftest::onDisk(prefsFile())["Coins"], "900");
}

} // namespace
