#include "engine/core/Text.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Text, EscapesControlBytesAndKeepsTheRest) {
    EXPECT_EQ(EscapeControlCharacters("plain \"text\" \\ ok"), "plain \"text\" \\ ok");
    // A terminal's title sequence, a newline, a tab, NUL and DEL.
    EXPECT_EQ(EscapeControlCharacters(std::string_view("\x1b]0;title\x07|\n\t\0\x7f", 15)),
              "\\x1b]0;title\\x07|\\x0a\\x09\\x00\\x7f");
    // UTF-8 is not a control sequence.
    EXPECT_EQ(EscapeControlCharacters("caf\xc3\xa9 \xe2\x86\x92"), "caf\xc3\xa9 \xe2\x86\x92");
    EXPECT_EQ(EscapeControlCharacters(""), "");
}

}  // namespace
}  // namespace engine
