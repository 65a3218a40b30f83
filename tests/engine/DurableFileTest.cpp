// Crash-safe writes: the order of their durable steps, private temporary files that never
// reuse a leftover, and links where the file goes that are neither followed nor replaced.
#include "engine/prefs/DurableFile.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using engine::DurableFile;
namespace fs = std::filesystem;

namespace {

// Each test writes through DurableFile in its own temporary directory and checks what is left on
// disk. Where a test must see or steer the steps, it first passes hooks to setCalls: some record
// fsync and rename before making the real call, others dictate the suffix of the temporary name.
// These hooks are shared by the whole process and capture the test's locals by reference, so
// TearDown puts empty ones back before those locals can be used again.
class DurableFileTest : public ::testing::Test {
protected:
    void TearDown() override { DurableFile::setCalls({}); }
    preftest::TempDir dir;
};

// The path an open descriptor names.
std::string pathOf(int fd) {
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

TEST_F(DurableFileTest, TheTemporaryFileIsOnDiskBeforeItReplacesTheFileAndTheRenameAfter) {
    const std::string path = dir.file("save.json");
    std::vector<std::string> steps;
    DurableFile::Calls calls;
    calls.fsync = [&](int fd) {
        const std::string what = pathOf(fd);
        // What the descriptor holds at the moment it is made durable.
        struct stat st;
        ::fstat(fd, &st);
        // Fourteen characters keep exactly "save.json.tmp." and drop the suffix that varies from
        // run to run. The size proves that all 12 bytes were in the file before its fsync.
        steps.push_back(S_ISDIR(st.st_mode) ? "fsync dir " + what
                                            : "fsync " + fs::path(what).filename().string().substr(0, 14) + " " +
                                                  std::to_string(st.st_size));
        return ::fsync(fd);
    };
    calls.rename = [&](const char* from, const char* to) {
        steps.push_back("rename " + fs::path(from).filename().string().substr(0, 14) + " -> " +
                        fs::path(to).filename().string());
        return std::rename(from, to);
    };
    DurableFile::setCalls(calls);
    std::string error;
    ASSERT_TRUE(DurableFile::write(path, "twelve bytes", nullptr, error)) << error;
    // The directory is synced last because that makes the rename itself survive a crash. /proc
    // names it by its resolved path, hence canonical.
    const std::vector<std::string> expected = {
        "fsync save.json.tmp. 12",
        "rename save.json.tmp. -> save.json",
        "fsync dir " + fs::canonical(dir.path()).string(),
    };
    EXPECT_EQ(steps, expected);
}

TEST_F(DurableFileTest, AShorterWriteOverALongerLeftoverReadsBackExactly) {
    const std::string path = dir.file("save.json");
    // Leftovers of older writes under every name this write could pick first.
    const std::string longer(5000, 'J');
    preftest::spit(path + ".tmp", longer);
    preftest::spit(path + ".tmp.aaaaaaaa", longer);
    std::vector<std::string> names = {"aaaaaaaa", "bbbbbbbb"};
    size_t next = 0;
    DurableFile::Calls calls;
    // The first call gives a name that is taken, the second a free one, and min repeats the last
    // should write ask again. So next ends at 2 only when write tried aaaaaaaa and moved on to
    // bbbbbbbb.
    calls.tempSuffix = [&] { return names[std::min(next++, names.size() - 1)]; };
    DurableFile::setCalls(calls);
    std::string error, back;
    ASSERT_TRUE(DurableFile::write(path, "{\"a\":\"1\"}\n", nullptr, error)) << error;
    ASSERT_TRUE(DurableFile::read(path, back, error));
    // The new text is 10 bytes; a leftover reused without truncation would still end in 4990 of
    // its J characters.
    EXPECT_EQ(back, "{\"a\":\"1\"}\n");
    // The leftovers are somebody else's: untouched.
    EXPECT_EQ(preftest::slurp(path + ".tmp.aaaaaaaa"), longer);
    EXPECT_EQ(preftest::slurp(path + ".tmp"), longer);
    EXPECT_EQ(next, 2u);
}

TEST_F(DurableFileTest, LinksWhereTheFileGoesAreNeitherFollowedNorReplaced) {
    const std::string target = dir.file("target.txt");
    preftest::spit(target, "the target's own text");
    struct Case {
        const char* what;
        std::string link;
        std::string suffix;
    } cases[] = {
        {"the file itself", "save.json", ""},
        {"its temporary file", "save.json.tmp.cccccccc", "cccccccc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("save.json");
        // This removes a link itself, not its target, so the second case starts without the link
        // the first left at save.json.
        fs::remove(path);
        fs::remove(dir.file("save.json.tmp.cccccccc"));
        fs::create_symlink(target, dir.file(c.link));
        DurableFile::Calls calls;
        std::vector<std::string> names = {"cccccccc", "dddddddd"};
        size_t next = 0;
        calls.tempSuffix = [&] { return names[std::min(next++, names.size() - 1)]; };
        DurableFile::setCalls(calls);
        std::string error;
        const bool written = DurableFile::write(path, "new data", nullptr, error);
        EXPECT_EQ(preftest::slurp(target), "the target's own text");
        EXPECT_TRUE(fs::is_symlink(dir.file(c.link)));
        // An empty suffix marks the link at the final path, which write must refuse. A link at the
        // temporary name only makes it pass over cccccccc and succeed with dddddddd.
        if (c.suffix.empty()) {
            EXPECT_FALSE(written);
            EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        } else {
            EXPECT_TRUE(written) << error;
            EXPECT_EQ(preftest::slurp(path), "new data");
        }
    }
}

TEST_F(DurableFileTest, TemporaryNamesAreRecognised) {
    struct Case {
        const char* name;
        bool temp;
    } cases[] = {
        {"prefs.json.tmp", true},         {"prefs.json.tmp.0123abcd", true}, {"prefs.json.tmp.0123abc", false},
        {"prefs.json.tmp.0123abcde", false}, {"prefs.json.tmp.0123ABCD", false}, {"prefs.json.tmp-corrupt-1", false},
        {"prefs.json.tmp.blocked-", false}, {"prefs.json", false},         {"xprefs.json.tmp", false},
    };
    // Only a bare .tmp, or .tmp. with exactly eight lowercase hex digits, counts: "blocked-" has
    // the right length but is not hex.
    for (const Case& c : cases) EXPECT_EQ(DurableFile::isTempName(c.name, "prefs.json"), c.temp) << c.name;
}

} // namespace
