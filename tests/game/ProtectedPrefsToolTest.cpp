// tools/prefs-tool, which knows only the documented format, reads what the game saves and
// writes what the game reads back.
#include "game/services/ProtectedPrefs.h"
#include "game/services/SavedKeys.h"
#include "tests/engine/PrefTestDir.h"
#include "tests/game/ProtectedPrefsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using game::ProtectedPrefs;

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun shell(const std::string& command) {
    ToolRun r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    r.status = pclose(p);
    return r;
}

std::string quoted(const std::string& s) {
    std::string out(1, '\'');
    for (char c : s) {
        if (c == '\'')
            out.append("'\\''");
        else
            out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

class ProtectedPrefsToolTest : public preftest::ProtectedPrefsFixture {
protected:
    void SetUp() override {
        ProtectedPrefsFixture::SetUp();
        if (shell("python3 --version").status != 0) GTEST_SKIP() << "python3 is not available";
        if (shell("openssl enc -des-cbc -provider legacy -provider default -K 0001020304050607 "
                  "-iv 0001020304050607 -base64 -A </dev/null")
                .status != 0)
            GTEST_SKIP() << "openssl with its legacy provider (DES) is not available";
        store.open(dir.path());
    }
    // Runs the tool on the test's data directory with this build's settings; the device id
    // comes from the environment, as the fixture set it.
    ToolRun tool(const std::vector<std::string>& args) {
        std::string cmd = quoted(std::string(BR_SOURCE_DIR) + "/tools/prefs-tool");
        const std::pair<const char*, std::string> options[] = {{"--data-dir", dir.path()},
                                                               {"--secret", BR_PREFS_SECRET_KEY},
                                                               {"--des-key", BR_PREFS_DES_KEY},
                                                               {"--des-iv", BR_PREFS_DES_IV}};
        for (auto& [flag, value] : options) {
            cmd.append(" ").append(flag).append(" ");
            cmd.append(quoted(value));
        }
        for (const std::string& a : args) cmd.append(" ").append(quoted(a));
        return shell(cmd);
    }
    preftest::TempDir dir;
};

TEST_F(ProtectedPrefsToolTest, DecodesWhatTheGameSaves) {
    ProtectedPrefs::SetInt("Coins", 1234);
    ProtectedPrefs::SetFloat("HighScore", 1234.5678f);
    ProtectedPrefs::SetString("LastGiftDateTime", "Пятница, 07 марта 2025");
    store.write("REWARD_TYPE", "LIVES");
    ProtectedPrefs::Save();
    ToolRun r = tool({"get", "Coins", "HighScore", "LastGiftDateTime", "REWARD_TYPE", "m_LvL"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Coins=1234\nHighScore=1234.568\nLastGiftDateTime=Пятница, 07 марта 2025\nREWARD_TYPE=LIVES\nm_LvL absent\n");
    ToolRun dump = tool({"dump"});
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("Coins=1234\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("REWARD_TYPE=LIVES\n"), std::string::npos) << dump.out;
}

TEST_F(ProtectedPrefsToolTest, NamesEveryKeyTheGameSaves) {
    // Each key with a value of its own, so a key the tool takes for another shows too.
    int n = 0;
    std::vector<std::string> lines;
    for (const game::SavedKey* k : game::keys::all) {
        const std::string value = std::to_string(++n);
        if (k->plain)
            store.write(k->name, value);
        else
            ProtectedPrefs::SetString(k->name, value);
        lines.push_back(std::string(k->name) + "=" + value);
    }
    ProtectedPrefs::Save();
    ToolRun dump = tool({"dump"});
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_EQ(dump.out.find("? "), std::string::npos) << "an entry the tool cannot name:\n" << dump.out;
    const std::string out = "\n" + dump.out;
    for (const std::string& line : lines) EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << line;
}

TEST_F(ProtectedPrefsToolTest, WritesWhatTheGameReadsBack) {
    ProtectedPrefs::SetInt("Coins", 50);
    store.close();
    for (auto args : std::vector<std::vector<std::string>>{
             {"set", "m_LvL", "3"}, {"set", "Mute", "0"}, {"set", "HighScore", "2.5"}, {"set", "Player", "ninety"}}) {
        ToolRun r = tool(args);
        ASSERT_EQ(r.status, 0) << r.out;
    }
    store.open(dir.path());
    EXPECT_EQ(ProtectedPrefs::GetInt("m_LvL"), 3);
    EXPECT_EQ(ProtectedPrefs::GetInt("Mute", 1), 0);
    EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 2.5f);
    EXPECT_EQ(ProtectedPrefs::GetInt("Player", 1), 1);
    EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 50);
    store.close();
    ASSERT_EQ(tool({"delete", "Coins"}).status, 0);
    store.open(dir.path());
    EXPECT_FALSE(ProtectedPrefs::HasKey("Coins"));
}

} // namespace

namespace {

// Arguments that are not UTF-8, a file holding a lone surrogate or a non-text value, and a
// store file that is a pipe: the tool says what is wrong and never leaves a torn file.
TEST_F(ProtectedPrefsToolTest, BadArgumentsAndOddFilesGiveMessagesNotCrashes) {
    ProtectedPrefs::SetInt("Coins", 7);
    ProtectedPrefs::Save();
    const std::string path = dir.file("prefs.json");
    const std::string before = preftest::slurp(path);
    const std::vector<std::vector<std::string>> badArgs = {
        {"set", "Coins", "\xff\xfe"}, {"set", "\xc3\x28", "1"}, {"get", "\xed\xa0\x80"}, {"name", "\x80"}, {"delete", "\xff"},
    };
    for (const auto& args : badArgs) {
        ToolRun r = tool(args);
        EXPECT_NE(r.status, 0) << args[0];
        EXPECT_EQ(r.out.find("Traceback"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("is not valid UTF-8 text"), std::string::npos) << r.out;
    }
    EXPECT_EQ(preftest::slurp(path), before);

    // A lone surrogate escape and a number value, as a hand edit may leave them.
    std::string edited = before;
    edited.insert(edited.find('{') + 1, "\n \"REWARD_TYPE\": \"\\ud800\",\n \"odd\": 12,");
    preftest::spit(path, edited);
    ToolRun get = tool({"get", "REWARD_TYPE", "Coins"});
    EXPECT_EQ(get.status, 0) << get.out;
    EXPECT_NE(get.out.find("REWARD_TYPE=\\ud800"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("Coins=7"), std::string::npos) << get.out;
    ToolRun dump = tool({"dump"});
    EXPECT_EQ(dump.status, 0) << dump.out;
    EXPECT_EQ(dump.out.find("Traceback"), std::string::npos) << dump.out;
    ToolRun set = tool({"set", "Coins", "8"});
    EXPECT_NE(set.status, 0);
    EXPECT_NE(set.out.find("nothing written"), std::string::npos) << set.out;
    EXPECT_EQ(set.out.find("Traceback"), std::string::npos) << set.out;
    // The file is untouched and no temporary file is left behind.
    EXPECT_EQ(preftest::slurp(path), edited);
    EXPECT_EQ(preftest::countWithPrefix(dir.path(), "prefs.json."), 0);

    // A named pipe is refused at once instead of waiting for a writer.
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    ToolRun pipe = shell("timeout 10 " + quoted(std::string(BR_SOURCE_DIR) + "/tools/prefs-tool") + " --data-dir " +
                         quoted(dir.path()) + " --device-id x get Coins");
    EXPECT_NE(pipe.status, 0);
    EXPECT_NE(pipe.out.find("is not a regular file"), std::string::npos) << pipe.out;
}

} // namespace
