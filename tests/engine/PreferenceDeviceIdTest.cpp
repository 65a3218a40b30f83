// Where the device identifier comes from, and that it stays the same.
#include "engine/core/Log.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/PrefTestDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::DeviceId;

namespace {

// The tests check the order in which a device id is found: the environment variable first, then
// the first usable file in a candidate list, then an id generated and kept in the data directory.
// Most pass resolve() a temporary directory and their own list, so the machine's real id plays no
// part. get() caches its result for the process, so the fixture restores the variable and clears
// that cache after each test.
class PreferenceDeviceIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* e = std::getenv(DeviceId::envVariable)) saved_ = e;
        unsetenv(DeviceId::envVariable);
        engine::Log::setStderr(false);
    }
    void TearDown() override {
        // An empty saved_ stands for both an unset and an empty variable. Unsetting covers both,
        // because resolve() treats them alike.
        if (saved_.empty())
            unsetenv(DeviceId::envVariable);
        else
            setenv(DeviceId::envVariable, saved_.c_str(), 1);
        // Comes after the variable is restored, so that the next get() resolves from the real
        // environment and not from a test's value.
        DeviceId::reset();
        engine::Log::setStderr(true);
    }
    preftest::TempDir dir;
    std::string saved_;
};

TEST_F(PreferenceDeviceIdTest, EnvironmentOverridesTheSystem) {
    preftest::spit(dir.file("machine-id"), "abc\n");
    setenv(DeviceId::envVariable, "tester", 1);
    EXPECT_EQ(DeviceId::resolve(dir.path(), {dir.file("machine-id")}), "tester");
    // An empty variable counts as no override, so the file is used and its "abc\n" comes back
    // without the newline.
    setenv(DeviceId::envVariable, "", 1);
    EXPECT_EQ(DeviceId::resolve(dir.path(), {dir.file("machine-id")}), "abc");
}

TEST_F(PreferenceDeviceIdTest, FirstUsableMachineIdFileWins) {
    preftest::spit(dir.file("empty"), " \n");
    preftest::spit(dir.file("early"), "uninitialized\n");
    preftest::spit(dir.file("dbus"), "  0123456789abcdef0123456789abcdef\n");
    preftest::spit(dir.file("later"), "other\n");
    // The missing file, the blank one and the one reading "uninitialized" are passed over. The
    // fourth wins with its surrounding spaces and newline trimmed, and "other" is not reached.
    EXPECT_EQ(DeviceId::resolve(dir.path(), {dir.file("missing"), dir.file("empty"), dir.file("early"),
                                             dir.file("dbus"), dir.file("later")}),
              "0123456789abcdef0123456789abcdef");
}

TEST_F(PreferenceDeviceIdTest, WithoutMachineIdAGeneratedIdIsKept) {
    const std::string first = DeviceId::resolve(dir.path(), {dir.file("missing")});
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The generated id is stored with a newline, and the next resolve() returns it from here
    // instead of generating another.
    EXPECT_EQ(preftest::slurp(dir.file(DeviceId::fileName)), first + "\n");
    EXPECT_EQ(DeviceId::resolve(dir.path(), {dir.file("missing")}), first);
    // Another data directory generates its own.
    preftest::TempDir other;
    EXPECT_NE(DeviceId::resolve(other.path(), {dir.file("missing")}), first);
}

TEST_F(PreferenceDeviceIdTest, GetResolvesOnceUntilReset) {
    setenv(DeviceId::envVariable, "one", 1);
    DeviceId::reset();
    EXPECT_EQ(DeviceId::get(), "one");
    setenv(DeviceId::envVariable, "two", 1);
    // Still the cached "one", although the variable has changed.
    EXPECT_EQ(DeviceId::get(), "one");
    DeviceId::reset();
    EXPECT_EQ(DeviceId::get(), "two");
}

TEST_F(PreferenceDeviceIdTest, SystemIdIsStableAcrossRuns) {
    // Uses the real system files. Where none is usable, the id kept in dir still makes both calls
    // agree.
    const std::string a = DeviceId::resolve(dir.path(), DeviceId::systemFiles());
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(DeviceId::resolve(dir.path(), DeviceId::systemFiles()), a);
}

} // namespace
