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

// Copies set aside get a varying ending after this prefix, so the tests count and find them by
// prefix.
const std::string corruptPrefix = std::string(PreferenceStore::fileName) + ".corrupt-";

// Each test plants a faulty file, link or directory where the store keeps its data, opens the
// store, and checks the log, the entries and what is left on disk. Damaged content is moved aside
// and saving goes on, while data that cannot be read is left alone and saving is refused. Cases
// that could block run first in a child process with a deadline, and cases about permissions run
// unprivileged. Tests that loop over cases mostly use a local store and directory, so that no case
// sees the leftovers of another.
class PreferenceStoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderr(false); }
    void TearDown() override {
        store.close();
        engine::Log::setStderr(true);
    }
    std::string prefsFile() const { return dir.file(PreferenceStore::fileName); }
    // Opens the store in a child with a deadline, so that a store that blocks fails the test
    // instead of hanging it. True when the open returned in time.
    static bool opensWithin(const std::string& dataDir, unsigned seconds) {
        pid_t child = fork();
        if (child == 0) {
            // If open() blocks, SIGALRM ends the child by its default action. WIFEXITED is then
            // false and the caller gets false instead of a hang.
            alarm(seconds);
            PreferenceStore s;
            s.open(dataDir);
            // _exit skips destructors and exit handlers, so the child neither removes the parent's
            // temporary directory nor runs the rest of the test program.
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
        // A second store reads the directory, so the value must come from the file and not from
        // the first store's memory.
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
        // The cast comes before the shift, so 20 * 2^30 = 21474836480 is computed as off_t and
        // does not overflow an int.
        ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
        ::close(fd);
    }
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(log.contains("more than the limit"));
    EXPECT_FALSE(fs::exists(prefsFile()));
    // The huge file is kept under another name, not deleted, which frees the store's own name for
    // the save below.
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), corruptPrefix), 1);
    expectSavesAgain();
}

TEST_F(PreferenceStoreFaultsTest, SizeLimitIsInclusive) {
    // A valid file of exactly the limit loads; one byte more is set aside.
    const std::string head = R"({"pad":")", tail = "\"}";
    for (size_t size : {PreferenceStore::maxFileBytes, PreferenceStore::maxFileBytes + 1}) {
        SCOPED_TRACE(size);
        preftest::TempDir d;
        // head has 8 characters and tail 2, so the padding is size - 10 and the file is exactly
        // size bytes long.
        const std::string pad(size - head.size() - tail.size(), 'x');
        preftest::spit(d.file(PreferenceStore::fileName), head + pad + tail);
        PreferenceStore s;
        s.open(d.path());
        if (size == PreferenceStore::maxFileBytes) {
            // The length of the value shows that the file at the limit was read to its end and not
            // cut short.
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
    // Each case creates one kind of non-regular entry at the given path and names the words the
    // warning must contain for it.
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
             // sun_path is a short fixed array. The strict comparison leaves room for the
             // terminating NUL that strcpy adds.
             ASSERT_LT(p.size(), sizeof addr.sun_path);
             std::strcpy(addr.sun_path, p.c_str());
             // bind creates the entry in the file system, and it stays there after the descriptor
             // is closed.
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
        // Opening a pipe for reading can wait forever for a writer, and /dev/zero has no end, so
        // the child tries each case before this process does.
        ASSERT_TRUE(opensWithin(d.path(), 5)) << "opening the store blocked or died";
        // The child moved it aside; make it again for the checks in this process.
        fs::remove_all(path);
        for (auto& e : fs::directory_iterator(d.path())) fs::remove_all(e.path());
        c.make(path);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(log.contains("is damaged"));
        // symlink_status looks at the entry itself. Following the link would report on /dev/zero
        // instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        s.write("a", "1");
        EXPECT_TRUE(s.flush());
        s.close();
        // The save has created a real file under the name, not written through a link or into a
        // device.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
}

TEST_F(PreferenceStoreFaultsTest, DeviceIdFileThatIsAPipeNeitherBlocksNorIsReplaced) {
    const std::string kept = dir.file(engine::DeviceId::fileName);
    // A pipe with no writer stands where the generated id would be kept, so a plain blocking read
    // of it would hang.
    ASSERT_EQ(mkfifo(kept.c_str(), 0644), 0);
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        engine::Log::setStderr(false);
        // With an empty candidate list, resolve() has to turn to the kept file and then to a
        // generated id.
        const std::string id = engine::DeviceId::resolve(dir.path(), {});
        // The exit code carries the result to the parent: 0 for a 32-character id, 1 for anything
        // else. A timeout ends the child by signal instead.
        _exit(id.size() == 32 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "resolving the device id blocked or failed";
    engine::LogCapture log;
    const std::string a = engine::DeviceId::resolve(dir.path(), {});
    EXPECT_TRUE(log.contains("for this run only"));
    EXPECT_TRUE(fs::is_fifo(kept));
    // Nothing could be kept, so each call generates a new id and the two differ.
    EXPECT_NE(a, engine::DeviceId::resolve(dir.path(), {}));
}

TEST_F(PreferenceStoreFaultsTest, UnreadableFileIsLeftInPlaceAndNeverOverwritten) {
    const std::string content = R"({"Coins":"precious"})";
    // Root ignores permission bits, so the body has to run without privileges for the chmod to
    // have an effect.
    preftest::runUnprivileged([&] {
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        preftest::spit(path, content);
        // 0200 lets the owner write but not read. The system would allow an overwrite, so only the
        // store's own refusal protects the content.
        ASSERT_EQ(chmod(path.c_str(), 0200), 0);
        engine::Log::setStderr(false);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.size(), 0u);
        EXPECT_FALSE(s.writable());
        EXPECT_TRUE(log.contains("Permission denied"));
        EXPECT_TRUE(log.contains("saves nothing"));
        // Unreadable is not treated as damaged: the content may be fine, so the file is not moved
        // aside.
        EXPECT_FALSE(log.contains("damaged"));
        s.write("Coins", "fresh");
        // flush() reports failure, so a caller can tell that "fresh" did not reach the disk.
        EXPECT_FALSE(s.flush());
        s.close();
        // Read permission is needed again to compare the content.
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
            // The file itself stays readable; only the directory's permissions are in the way.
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
            // Full access is restored before the file is read back, and so that TempDir can remove
            // the directory.
            ASSERT_EQ(chmod(d.path().c_str(), 0700), 0);
            EXPECT_EQ(preftest::onDisk(path)["Coins"], "precious");
        });
    }
}

TEST_F(PreferenceStoreFaultsTest, BadEntriesAreDroppedAndTheRestKept) {
    // Each bad entry is syntax that the store must skip without losing its place. The nested value
    // has a bracket inside a string, so counting brackets alone would find the wrong end.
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
        // Three good entries remain: first, pair and last.
        EXPECT_EQ(s.size(), 3u);
        EXPECT_EQ(s.read("first"), "1");
        EXPECT_EQ(s.read("pair"), "\xF0\x9F\x8E\x89");
        EXPECT_EQ(s.read("last"), "3");
        EXPECT_TRUE(log.contains("dropped 1 bad entry")) << (log.lines().empty() ? "" : log.lines()[0]);
        // The original is kept aside byte for byte; the file now holds the good entries.
        ASSERT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 1);
        for (auto& e : fs::directory_iterator(d.path()))
            if (e.path().filename().string().rfind(corruptPrefix, 0) == 0) {
                EXPECT_EQ(preftest::slurp(e.path()), content);
            }
        // No flush() was called: open() itself has already rewritten the file with the good
        // entries.
        EXPECT_EQ(preftest::onDisk(path), (nlohmann::json{{"first", "1"}, {"pair", "\xF0\x9F\x8E\x89"}, {"last", "3"}}));
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, JunkAfterTheDataKeepsTheEntries) {
    // NUL padding, as a crash can leave at the end of a file, or stray text.
    for (const std::string& junk : {std::string("\0\0\0\0", 4), std::string(" x")}) {
        preftest::TempDir d;
        const std::string path = d.file(PreferenceStore::fileName);
        // The object is complete before the junk begins, so both entries can be read in full.
        preftest::spit(path, R"({"a": "1", "b": "2"})" + junk);
        engine::LogCapture log;
        PreferenceStore s;
        s.open(d.path());
        EXPECT_EQ(s.read("a"), "1");
        EXPECT_EQ(s.read("b"), "2");
        EXPECT_TRUE(log.contains("ignored text after the end of the data"));
        // The original is set aside although no entry was dropped, because the rewritten file no
        // longer holds the junk.
        EXPECT_EQ(preftest::countWithPrefix(d.path(), corruptPrefix), 1);
        EXPECT_EQ(preftest::onDisk(path), (nlohmann::json{{"a", "1"}, {"b", "2"}}));
        s.close();
    }
}

TEST_F(PreferenceStoreFaultsTest, WarningCountsEveryDroppedEntry) {
    // The number, the boolean and the lone surrogate are bad, which makes three dropped entries
    // and leaves b.
    preftest::spit(prefsFile(), R"({"a": 1, "b": "ok", "c": true, "d": "\udfff"})");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.keys(), std::vector<std::string>{"b"});
    EXPECT_TRUE(log.contains("dropped 3 bad entries"));
}

TEST_F(PreferenceStoreFaultsTest, DanglingLinkIsReportedAndKept) {
    // The folder "elsewhere" is not created, so the link points at nothing.
    const std::string target = dir.file("elsewhere/prefs.json");
    fs::create_symlink(target, prefsFile());
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_TRUE(log.contains("symbolic link to a missing file"));
    // Saving is refused so that the link is not replaced by a regular file. The checks below
    // confirm that it still points to the same target.
    EXPECT_FALSE(store.writable());
    store.write("a", "1");
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(fs::is_symlink(prefsFile()));
    EXPECT_EQ(fs::read_symlink(prefsFile()), target);
}

TEST_F(PreferenceStoreFaultsTest, WholeTempFileWithoutTheStoreFileIsRecovered) {
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    // This is the state left by a write that finished its temporary file when no store file
    // exists. The temporary file is then the only copy of the data.
    preftest::spit(temp, R"({"Coins": "latest"})");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.read("Coins"), "latest");
    EXPECT_TRUE(log.contains("recovered"));
    // The recovered content now stands under the store's own name, without a flush() by the test.
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(preftest::onDisk(prefsFile())["Coins"], "latest");
}

TEST_F(PreferenceStoreFaultsTest, TornTempFileWithoutTheStoreFileIsKeptAside) {
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    // The text stops inside a string, so unlike a whole temporary file it cannot be taken as the
    // store's data.
    preftest::spit(temp, R"({"Coins": "lat)");
    engine::LogCapture log;
    store.open(dir.path());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(fs::exists(temp));
    // The torn file is kept under a prefix of its own, distinct from that of a damaged store file.
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".tmp-corrupt-"), 1);
    expectSavesAgain();
}

TEST_F(PreferenceStoreFaultsTest, TempPathThatIsADirectoryIsReportedAndMovedOutOfTheWay) {
    const std::string temp = prefsFile() + engine::DurableFile::tempSuffix;
    for (bool storeFileExists : {true, false}) {
        SCOPED_TRACE(storeFileExists);
        // The first pass saves a store file, which must go before the pass that expects none.
        fs::remove_all(prefsFile());
        if (storeFileExists) preftest::spit(prefsFile(), R"({"a": "kept"})");
        // The directory is not empty, so a plain remove of the temporary path would fail.
        fs::create_directories(temp + "/inside");
        engine::LogCapture log;
        store.open(dir.path());
        EXPECT_TRUE(log.contains("in the way of saving"));
        EXPECT_EQ(store.read("a"), storeFileExists ? "kept" : "");
        expectSavesAgain();
        store.close();
    }
    // One blocked directory per pass is kept, and the second does not take the place of the first.
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), std::string(PreferenceStore::fileName) + ".tmp.blocked-"), 2);
}

} // namespace
