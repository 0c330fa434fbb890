// Fonts and text layout: the face's own metrics and kerning, line breaking and alignment, shrinking
// to fit, UTF-8 input, and the fallbacks when a face is missing.
#include "app/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace crease::app {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The font is loaded once for the whole suite and shared by its tests, which only read it.
        // Ownership passes to the static pointer, so TearDownTestSuite must delete it.
        font = LoadFontWithFallback(FontSearch::Default(), "DejaVuSans.ttf").release();
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    static float Left(const TextLayoutResult& r) {
        // Starting far outside any layout means a result without boxes returns 1e9, which fails
        // the alignment checks instead of passing as 0.
        float x = 1e9f;
        for (const auto& b : r.boxes) x = std::min(x, b.x0);
        return x;
    }
    static float Right(const TextLayoutResult& r) {
        float x = -1e9f;
        for (const auto& b : r.boxes) x = std::max(x, b.x1);
        return x;
    }
    static inline Font* font = nullptr;
};

TEST_F(TextLayoutTest, TheDefaultFaceIsTheRealDejaVuWithItsOwnMetrics) {
    // These figures hold for the real face only, so the test stops here if the built-in font was
    // loaded in its place.
    ASSERT_FALSE(font->IsBuiltIn());
    EXPECT_EQ(font->Name(), "DejaVuSans.ttf");
    // DejaVu Sans: ascent 1901 and descent -483 font units on a 2048 em.
    EXPECT_NEAR(font->Ascent(), 1901.0f / 2048.0f, 1e-4f);
    EXPECT_NEAR(font->Descent(), -483.0f / 2048.0f, 1e-4f);
    // Proportional: an 'i' is much narrower than an 'm'.
    EXPECT_LT(font->GlyphFor(U'i').advance * 2, font->GlyphFor(U'm').advance);
}

TEST_F(TextLayoutTest, KerningPullsPairsTogether) {
    EXPECT_LT(font->Kerning(U'A', U'V'), 0.0f);
    TextStyle s;
    s.size = 100;
    TextLayoutResult av = LayoutText(*font, "AV", s, {0, 0, 1000, 200});
    float apart = (font->GlyphFor(U'A').advance + font->GlyphFor(U'V').advance) * 100;
    // The margin of one unit at size 100 asks kerning to take off more than 0.01 em, well beyond
    // rounding.
    EXPECT_LT(av.width, apart - 1.0f);
}

TEST_F(TextLayoutTest, GlyphsSitOnTheBaselineBelowTheTopOfTheRectangle) {
    TextStyle s;
    s.size = 50;
    TextLayoutResult r = LayoutText(*font, "Hx", s, {0, 0, 500, 100});
    // The checks below rely on one box per glyph: boxes[0] is the 'H' and boxes[1] the 'x'.
    ASSERT_EQ(r.boxes.size(), 2u);
    // The same sum as in LayoutAtSize for top alignment: the rectangle's top less the ascent at
    // size 50.
    float baseline = 100 - font->Ascent() * 50;
    // The bottom of an 'x' (no descender) is on the baseline, give or take the distance field's
    // padding, and an 'H' is taller than an 'x'.
    EXPECT_LT(r.boxes[1].y0, baseline);
    EXPECT_GT(r.boxes[1].y0, baseline - 10);
    EXPECT_GT(r.boxes[0].y1, r.boxes[1].y1);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    TextStyle s;
    s.size = 40;
    LayoutRect rect{0, 0, 400, 100};
    s.hAlign = HAlign::Left;
    float left = Left(LayoutText(*font, "12", s, rect));
    s.hAlign = HAlign::Right;
    TextLayoutResult right = LayoutText(*font, "12", s, rect);
    s.hAlign = HAlign::Center;
    TextLayoutResult centre = LayoutText(*font, "12", s, rect);
    // Boxes do not start exactly at the pen position, so each edge may be off by 8 units, a fifth
    // of the em at size 40.
    EXPECT_NEAR(left, 0, 8);
    EXPECT_NEAR(Right(right), 400, 8);
    EXPECT_NEAR((Left(centre) + Right(centre)) / 2, 200, 4);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesAndNewlinesAlwaysBreak) {
    TextStyle s;
    s.size = 20;
    s.wrap = true;
    // The rectangle is sized from a measured word, so the test does not depend on the exact
    // advances. At 2.2 words wide, two words and the space between them fit and the third wraps.
    float word = LayoutText(*font, "tiles", s, {0, 0, 1000, 100}).width;
    TextLayoutResult r = LayoutText(*font, "tiles tiles tiles", s, {0, 0, word * 2.2f, 100});
    EXPECT_EQ(r.lines, 2);
    EXPECT_LE(r.width, word * 2.2f);
    s.wrap = false;
    EXPECT_EQ(LayoutText(*font, "one\ntwo\nthree", s, {0, 0, 1000, 100}).lines, 3);
    // With wrapping off, a rectangle one word wide still gets a single line, which simply runs
    // past its edge.
    EXPECT_EQ(LayoutText(*font, "tiles tiles tiles", s, {0, 0, word, 100}).lines, 1);
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsBrokenBetweenLetters) {
    TextStyle s;
    s.size = 20;
    s.wrap = true;
    // At size 20 the rectangle is 3 ems wide and the 16 digits hold no space, so each cut falls at
    // the first digit that does not fit.
    TextLayoutResult r = LayoutText(*font, "2048204820482048", s, {0, 0, 60, 200});
    EXPECT_GT(r.lines, 2);
    EXPECT_LE(r.width, 60.0f);
}

TEST_F(TextLayoutTest, BestFitShrinksATextUntilItFits) {
    TextStyle s;
    s.size = 80;
    s.bestFit = true;
    s.minSize = 10;
    TextLayoutResult r = LayoutText(*font, "Level complete", s, {0, 0, 200, 100});
    EXPECT_LT(r.size, 80);
    EXPECT_LE(r.width, 200.01f);
    // The same text without best fit is wider than 200, which shows that the shrinking above was
    // needed.
    s.bestFit = false;
    EXPECT_GT(LayoutText(*font, "Level complete", s, {0, 0, 200, 100}).width, 200);
}

TEST_F(TextLayoutTest, Utf8IsDecodedAndBrokenBytesShowAsQuestionMarks) {
    // C3 A9 is a two-byte character, U+00E9, and E2 80 A6 a three-byte one, U+2026.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x80\xA6"), std::u32string(U"a\u00E9\u2026"));
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"?b"));
    // 0xE2 announces two more bytes and only one follows, so it gives one '?', and the 0x80 left
    // over gives another.
    EXPECT_EQ(DecodeUtf8("\xE2\x80"), std::u32string(U"??"));
    EXPECT_TRUE(font->HasGlyph(U'\u00E9'));
    // A character the face lacks is drawn as its question mark, not skipped.
    TextStyle s;
    // The four bytes are a single code point, U+1F600, so one replacement glyph with one box is
    // expected, not four.
    TextLayoutResult r = LayoutText(*font, "\xF0\x9F\x98\x80", s, {0, 0, 100, 100});
    EXPECT_EQ(r.boxes.size(), 1u);
}

TEST(FontFallback, AMissingFaceIsNamedAndAnotherFaceOfTheFamilyTakesItsPlace) {
    // The log is shared by the whole process, so it is emptied first to make the count of lines
    // below exact.
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    auto f = LoadFontWithFallback(FontSearch::Default(), "NoSuchFace.ttf");
    // Echo is switched back on before the first ASSERT, which would leave the test early and keep
    // it off for later tests.
    engine::Log::SetEcho(true);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->IsBuiltIn());
    // An ASSERT, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    const std::string& line = engine::Log::Lines()[0].text;
    EXPECT_NE(line.find("NoSuchFace.ttf"), std::string::npos) << line;
    EXPECT_NE(line.find(f->Name()), std::string::npos) << line;
}

TEST(FontFallback, WithNoFaceAnywhereTheBuiltInFontStillDrawsText) {
    engine::Log::Clear();
    engine::Log::SetEcho(false);
    FontSearch nowhere;
    // With only a folder that does not exist to search, no other face of the family can step in
    // either, which leaves the built-in font.
    nowhere.directories = {"/nonexistent"};
    auto f = LoadFontWithFallback(nowhere, "DejaVuSans.ttf");
    engine::Log::SetEcho(true);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsBuiltIn());
    EXPECT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].text.find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_GT(f->GlyphFor(U'8').boxCount, 1);
    TextStyle s;
    s.size = 30;
    TextLayoutResult r = LayoutText(*f, "2048", s, {0, 0, 300, 60});
    // A built-in '8' takes more than one box, so four digits are expected to give more than two
    // boxes each on average.
    EXPECT_GT(r.boxes.size(), 8u);
    EXPECT_GT(r.width, 30);
}

TEST(FontFallback, AFileThatIsNoFontIsRefusedWithItsName) {
    std::string error;
    EXPECT_EQ(Font::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "broken.ttf", &error),
              nullptr);
    EXPECT_NE(error.find("broken.ttf"), std::string::npos);
    // The error string still holds the previous message, so looking for the path afterwards also
    // proves that FromFile wrote its own.
    EXPECT_EQ(Font::FromFile("/nonexistent/face.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos);
}

}  // namespace
}  // namespace crease::app
