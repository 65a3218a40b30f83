// Input files as testers write them: any line ending, strict numbers, no silent leftovers,
// events in any order, and touches that drive the primary pointer like a finger.
#include "engine/input/ScriptedInput.h"
#include "tests/engine/PrefTestDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ScriptedInput;

// Every event of a script in the order it is fed, as text (time, kind, position, finger).
std::vector<std::string> fedEvents(const std::string& text) {
    ScriptedInput s;
    std::string error;
    // EXPECT is used since gtest's fatal ASSERT macros compile only in functions returning void. A
    // failed parse is reported and the frames are sampled anyway.
    EXPECT_TRUE(s.parse(text, "t", error)) << error;
    std::vector<std::string> out;
    engine::Input in;
    // Samples 301 frames 10 ms apart, from 0 to 3.00 s, so events after 3 s would not show.
    // Dividing a whole frame number keeps rounding from piling up: 10 / 100.0 is the same double
    // as 0.1, so an event at 0.1 falls due exactly on frame 10.
    for (int frame = 0; frame <= 300; ++frame) {
        // beginFrame has to come before feed: it drops the previous frame's pressed and released
        // marks, so those read below belong to this frame alone.
        in.beginFrame();
        s.feed(frame / 100.0, in);
        out.push_back(std::to_string(frame) + (in.pointerPressed() ? " pressed" : "") + (in.pointerHeld() ? " held" : "") +
                      (in.pointerReleased() ? " released" : "") + " at " + std::to_string(in.pointerPosition().x) + "," +
                      std::to_string(in.pointerPosition().y) + " touches " + std::to_string(in.touchCount()));
    }
    return out;
}

TEST(ScriptedInputFileTest, AnyLineEndingGivesTheSameEvents) {
    const std::vector<std::string> lines = {"0.1 down 10 20", "# a comment", "", "0.5 move 30 40", "1.0 up 50 60",
                                            "1.5 swipe 100 100 100 400 0.2"};
    // The ending also follows the last line. With "\r" the text holds no line feed at all, so the
    // parser must split on the carriage return itself or the whole script would be a single line.
    auto join = [&](const std::string& eol) {
        std::string t;
        for (auto& l : lines) t += l + eol;
        return t;
    };
    const auto lf = fedEvents(join("\n"));
    EXPECT_EQ(fedEvents(join("\r\n")), lf);
    EXPECT_EQ(fedEvents(join("\r")), lf);
    // Line numbers count lone CRs as line ends too.
    ScriptedInput s;
    std::string error;
    EXPECT_FALSE(s.parse("0.1 down 1 2\r\r0.2 wiggle\r", "t", error));
    EXPECT_NE(error.find("t:3: unknown event 'wiggle'"), std::string::npos) << error;
    // The next parse is expected to give the same message, so a leftover one would let its check
    // pass unearned.
    error.clear();
    EXPECT_FALSE(s.parse("0.1 down 1 2\r\n\r\n0.2 wiggle\r\n", "t", error));
    EXPECT_NE(error.find("t:3: unknown event 'wiggle'"), std::string::npos) << error;
}

TEST(ScriptedInputFileTest, BadLinesAreErrorsNamingFileAndLine) {
    struct Case {
        // A std::string with a given length, because the first case carries a NUL byte at which a
        // plain C string would end.
        std::string text;
        const char* message;
    } cases[] = {
        {std::string("0.1 down 1 2\n0.2 up 3\0 4\n", 23), "t:2: a NUL byte"},
        {"0.1 down 1 2 3", "t:1: unexpected text '3' after the event"},
        {"0.1 key-down Escape now", "t:1: unexpected text 'now'"},
        {"0.1 touch-began 0 5 5 5", "t:1: unexpected text '5'"},
        {"0.5 swipe 1 2 3 4 fast", "t:1: a swipe's length must be seconds above 0 and at most 60, not 'fast'"},
        {"0.5 swipe 1 2 3 4 0", "t:1: a swipe's length"},
        {"0.5 swipe 1 2 3 4 61", "t:1: a swipe's length"},
        {"0.5 swipe 1 2 3 4 0.2 more", "t:1: unexpected text 'more'"},
        {"nan down 1 2", "t:1: expected a time"},
        {"inf down 1 2", "t:1: expected a time"},
        {"0x1 down 1 2", "t:1: expected a time"},
        {"1e999 down 1 2", "t:1: expected a time"},
        {"0.1 down nan 2", "t:1: 'down' needs x and y"},
        {"0.1 down 1 2e999", "t:1: 'down' needs x and y"},
        {"0.1 touch-began -1 5 5", "t:1: 'touch-began' needs a finger id"},
        {"0.1 touch-began 2.5 5 5", "t:1: 'touch-began' needs a finger id"},
        {"0.1", "t:1: expected an event after the time"},
        {"0.1 pad-axis TriggerLeft -1", "t:1: 'pad-axis' needs a value from 0 to 1 for a trigger"},
        {"0.1 pad-axis TriggerRight -0.01", "t:1: 'pad-axis' needs a value from 0 to 1 for a trigger"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "0.1 down 1 2", "t:1: expected a time"},
    };
    // Messages are sought as substrings, so a case may give only the start of one. In the last
    // case a single byte order mark is skipped and the second is left standing where the time
    // should be.
    for (const auto& c : cases) {
        ScriptedInput s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "t", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
    // A swipe's length at the bound is taken.
    ScriptedInput s;
    std::string error;
    // The upper bound is inclusive and the lower one is not: 60 passes where 61 failed above, and
    // 0.001 passes where 0 failed.
    EXPECT_TRUE(s.parse("0.5 swipe 1 2 3 4 60\n0.5 swipe 1 2 3 4 0.001", "t", error)) << error;
    // Triggers at their bounds and sticks at theirs.
    EXPECT_TRUE(s.parse("0.1 pad-axis TriggerLeft 0\n0.1 pad-axis TriggerRight 1\n0.1 pad-axis LeftX -1", "t", error))
        << error;
}

TEST(ScriptedInputFileTest, AByteOrderMarkAtTheStartIsSkipped) {
    const std::string plain = "0.1 down 10 20\n0.5 up 30 40\n";
    EXPECT_EQ(fedEvents("\xEF\xBB\xBF" + plain), fedEvents(plain));
    EXPECT_FALSE(fedEvents(plain).empty());
    ScriptedInput s;
    std::string error;
    // The literal is in two pieces because a hex escape takes every hex digit after it: joined,
    // \xBF would swallow the 0 of "0.1".
    EXPECT_TRUE(s.parse("\xEF\xBB\xBF" "0.1 down 1 2", "t", error)) << error;
    // Only at the start: one further in is an error on its line.
    EXPECT_FALSE(s.parse("0.1 down 1 2\n\xEF\xBB\xBF" "0.2 up 1 2", "t", error));
    EXPECT_NE(error.find("t:2:"), std::string::npos) << error;
}

TEST(ScriptedInputFileTest, BadTextIsQuotedEscapedAndCut) {
    ScriptedInput s;
    std::string error;
    // ESC followed by [2J clears a terminal, so the raw bytes must not reach the message. ESC and
    // DEL each come back as four printable characters, \x1b and \x7f.
    EXPECT_FALSE(s.parse("0.1 \x1b[2Jwig\x7fgle", "t", error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
    EXPECT_NE(error.find("'\\x1b[2Jwig\\x7fgle'"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(s.parse("0.1 " + std::string(10000, 'z'), "t", error));
    // Ten thousand characters of input must still give a short message; the dots after the closing
    // quote show that the text was cut.
    EXPECT_LT(error.size(), 120u);
    EXPECT_NE(error.find("zz'..."), std::string::npos) << error;
}

TEST(ScriptedInputFileTest, APipeThatNeverEndsIsCutAtTheLimit) {
    preftest::TempDir dir;
    const std::string fifo = dir.file("events");
    // This must stop the test on failure: without the pipe, the shell's redirection would create
    // an ordinary file and yes would fill it without end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer that never stops; it dies of the broken pipe once the reader gives up.
    FILE* writer = popen(("yes '0.1 down 1 1' > " + fifo).c_str(), "r");
    // popen only starts the shell. Its opening of the pipe for writing waits until loadFile opens
    // the reading end, so the writer has to be started first and run alongside.
    ASSERT_NE(writer, nullptr);
    ScriptedInput s;
    std::string error;
    // A pipe has no length to ask for beforehand, so the limit can only be found by counting what
    // has been read.
    EXPECT_FALSE(s.loadFile(fifo, error));
    EXPECT_NE(error.find("is larger than 256 MiB"), std::string::npos) << error;
    // pclose waits for the writer to die, which needs the reading end closed by now. It also
    // leaves the pipe free for the second writer.
    pclose(writer);
    // A pipe that ends is read whole.
    writer = popen(("printf '0.1 down 1 1\\n0.2 up 1 1\\n' > " + fifo).c_str(), "r");
    ScriptedInput t;
    EXPECT_TRUE(t.loadFile(fifo, error)) << error;
    EXPECT_EQ(t.size(), 2u);
    pclose(writer);
}

TEST(ScriptedInputFileTest, EventsAddedOutOfOrderAreFedInTimeOrderEqualTimesAsWritten) {
    ScriptedInput s;
    std::string error;
    ASSERT_TRUE(s.parse("0.3 up 3 3\n0.1 down 1 1\n0.2 move 2 2\n0.2 move 4 4\n", "t", error)) << error;
    engine::Input in;
    in.beginFrame();
    s.feed(0.1, in);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(1, 1));
    // Added after feeding began, earlier than what is still pending.
    s.add({0.15, ScriptedInput::Kind::PointerMove, engine::Vec2(9, 9)});
    in.beginFrame();
    // The added event goes ahead of the pending 0.2 and 0.3 ones; put at the end of the queue, it
    // would not be reached at 0.15.
    s.feed(0.15, in);
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(9, 9));
    in.beginFrame();
    s.feed(0.2, in);
    // Both moves at 0.2 are fed in this one call and the later written wins. Swapped, they would
    // leave the pointer at (2, 2).
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(4, 4));
    EXPECT_TRUE(in.pointerHeld());
    in.beginFrame();
    s.feed(0.3, in);
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_TRUE(s.finished());
}

TEST(ScriptedInputFileTest, FirstFingerDrivesThePrimaryPointer) {
    ScriptedInput s;
    std::string error;
    ASSERT_TRUE(s.parse("0.1 touch-began 4 100 100\n"
                        "0.2 touch-began 7 300 300\n" // a second finger: no pointer change
                        "0.3 touch-moved 7 350 350\n"
                        "0.4 touch-moved 4 100 400\n"
                        "0.5 touch-ended 4 100 450\n"
                        "0.6 touch-moved 7 360 360\n" // still down, but it is not the primary finger
                        "0.7 touch-ended 7 360 360\n"
                        "0.8 touch-began 7 20 30\n" // a new first finger
                        "0.9 touch-canceled 7 25 35\n",
                        "t", error))
        << error;
    engine::Input in;
    // One step per event time, so each pressed or released mark can be tied to a single line of
    // the script.
    auto at = [&](double t) {
        in.beginFrame();
        s.feed(t, in);
    };
    at(0.1);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(100, 100));
    at(0.2);
    EXPECT_FALSE(in.pointerPressed());
    at(0.3);
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(100, 100));
    at(0.4);
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(100, 400));
    EXPECT_TRUE(in.pointerHeld());
    at(0.5);
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(100, 450));
    // Finger 7 is still down and moving, but it does not inherit the pointer from finger 4:
    // nothing is held and the position stays where finger 4 left it.
    at(0.6);
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(100, 450));
    // Lifts the last finger. Only with none down does the next touch count as a first finger, even
    // though it has the same id, 7.
    at(0.7);
    at(0.8);
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_EQ(in.pointerPosition(), engine::Vec2(20, 30));
    at(0.9);
    // A canceled touch ends the press just as a lifted finger does, so the pointer does not stay
    // held.
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
}

} // namespace
