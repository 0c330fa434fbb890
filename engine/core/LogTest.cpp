/*
 * Checks that kept lines hold their level and text. The lines and the echo flag are shared by the
 * whole process, so each test clears before writing and puts both back at its end.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, KeepsLinesWithTheirLevelAndExactText) {
    Log::SetEcho(false);
    Log::Clear();
    Log::Info("folded in single direction");
    Log::Warning("careful");
    Log::Error("broken: file.txt");
    ASSERT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(Log::Lines()[0].text, "folded in single direction");
    EXPECT_EQ(Log::Lines()[2].level, LogLevel::Error);
    EXPECT_STREQ(Log::LevelName(Log::Lines()[1].level), "warning");
    Log::Clear();
    EXPECT_TRUE(Log::Lines().empty());
    Log::SetEcho(true);
}

TEST(Log, KeepsControlBytesAsEscapes) {
    Log::SetEcho(false);
    Log::Clear();
    // The "\n" is a byte of its own after "\x07", so it comes back as "\x0a", with the plain
    // "fake" behind it.
    Log::Error("cannot read \"x\x1b]0;owned\x07\nfake\"");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].text, "cannot read \"x\\x1b]0;owned\\x07\\x0afake\"");
    Log::Clear();
    Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
