// The UTF-8 helpers behind the save file's parser, saved values and quoted messages.
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Test, MultiByteSequencesAreMeasuredOnlyWhenWellFormed) {
    struct Case {
        const char* bytes;
        size_t length;
    };
    const Case cases[] = {
        {"\xC2\xA9", 2},          // lowest lead byte of two
        {"\xC1\xBF", 0},          // overlong form of a one-byte character
        {"\xDF\xBF", 2},          // U+07FF
        {"\xE0\xA0\x80", 3},      // U+0800, first that needs three
        {"\xE0\x9F\xBF", 0},      // overlong three-byte form
        {"\xED\x9F\xBF", 3},      // U+D7FF, just below the surrogates
        {"\xED\xA0\x80", 0},      // a surrogate (U+D800)
        {"\xEF\xBF\xBD", 3},      // U+FFFD
        {"\xF0\x90\x80\x80", 4},  // U+10000
        {"\xF0\x8F\xBF\xBF", 0},  // overlong four-byte form
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the last
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},  // no such lead byte
        {"\xE2\x82", 0},          // cut short
        {"\xE2\x28\xA1", 0},      // a continuation byte missing
        {"A", 0},                 // one byte is not a multi-byte sequence
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::utf8MultiByteLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

TEST(Utf8Test, CodePointsAreWrittenInTheShortestForm) {
    struct Case {
        uint32_t cp;
        const char* bytes;
    };
    const Case cases[] = {{0x41, "A"},
                          {0x7F, "\x7F"},
                          {0x80, "\xC2\x80"},
                          {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"},
                          {0xFFFF, "\xEF\xBF\xBF"},
                          {0x10000, "\xF0\x90\x80\x80"},
                          {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const Case& c : cases) {
        std::string out = "x";
        engine::appendUtf8(out, c.cp);
        EXPECT_EQ(out, std::string("x") + c.bytes) << c.cp;
        // What is written reads back as one well-formed sequence.
        if (c.cp >= 0x80) {
            EXPECT_EQ(engine::utf8MultiByteLength(out.substr(1)), out.size() - 1) << c.cp;
        }
    }
}

} // namespace
