// Baked atlases kept between runs: a second load of the same face reads what the first baked, to
// the texel; a damaged file, or a cache of another bake, is baked anew and written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Font.h"
#include "tools/lib/TemporaryDataFolder.h"

namespace crease::app {
namespace {

const std::string FacePath = std::string(CREASE_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf";

void ExpectSameFace(const Font& a, const Font& b) {
    EXPECT_EQ(a.AtlasWidth(), b.AtlasWidth());
    EXPECT_EQ(a.AtlasHeight(), b.AtlasHeight());
    EXPECT_TRUE(a.AtlasPixels() == b.AtlasPixels());
    EXPECT_EQ(a.Ascent(), b.Ascent());
    EXPECT_EQ(a.Descent(), b.Descent());
    EXPECT_EQ(a.LineGap(), b.LineGap());
    for (char32_t cp : {U'0', U'7', U'A', U'g', U' ', U'\u00e9', U'\u2605'}) {
        ASSERT_EQ(a.HasGlyph(cp), b.HasGlyph(cp)) << static_cast<int>(cp);
        const Glyph& ga = a.GlyphFor(cp);
        const Glyph& gb = b.GlyphFor(cp);
        EXPECT_EQ(ga.advance, gb.advance);
        ASSERT_EQ(ga.boxCount, gb.boxCount);
        for (int i = 0; i < ga.boxCount; ++i) {
            const GlyphBox& x = a.Boxes(ga)[i];
            const GlyphBox& y = b.Boxes(gb)[i];
            EXPECT_EQ(x.x0, y.x0);
            EXPECT_EQ(x.y1, y.y1);
            EXPECT_EQ(x.u0, y.u0);
            EXPECT_EQ(x.v1, y.v1);
        }
    }
    EXPECT_EQ(a.Kerning(U'A', U'V'), b.Kerning(U'A', U'V'));
}

TEST(FontCache, ASecondLoadReadsTheFirstBakeAndABrokenFileIsBakedAgain) {
    if (!std::filesystem::exists(FacePath)) GTEST_SKIP() << "no " << FacePath;
    TemporaryDataFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string cache = folder.Folder() + "/font-cache";
    std::string error;
    auto uncached = Font::FromFile(FacePath, &error);
    ASSERT_TRUE(uncached) << error;

    auto first = Font::FromFile(FacePath, &error, cache);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(first->FromCache());
    auto second = Font::FromFile(FacePath, &error, cache);
    ASSERT_TRUE(second) << error;
    EXPECT_TRUE(second->FromCache());
    ExpectSameFace(*uncached, *second);

    // Cut short: baked again, and the file is whole again for the next run.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 1);
    const std::filesystem::path file = std::filesystem::directory_iterator(cache)->path();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    auto afterDamage = Font::FromFile(FacePath, &error, cache);
    ASSERT_TRUE(afterDamage) << error;
    EXPECT_FALSE(afterDamage->FromCache());
    ExpectSameFace(*uncached, *afterDamage);
    EXPECT_TRUE(Font::FromFile(FacePath, &error, cache)->FromCache());

    // Another face is another file; the first one's stays.
    auto regular = Font::FromFile(std::string(CREASE_SYSTEM_FONT_DIR) + "/DejaVuSans.ttf", &error, cache);
    ASSERT_TRUE(regular) << error;
    EXPECT_FALSE(regular->FromCache());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 2);
}

TEST(FontCache, AFolderThatCannotBeWrittenOnlyMeansBakingEveryTime) {
    if (!std::filesystem::exists(FacePath)) GTEST_SKIP() << "no " << FacePath;
    TemporaryDataFolder folder;
    ASSERT_TRUE(folder.Ok());
    // A file where the folder should be.
    const std::string blocked = folder.Folder() + "/blocked";
    std::ofstream(blocked) << "x";
    std::string error;
    auto font = Font::FromFile(FacePath, &error, blocked + "/font-cache");
    ASSERT_TRUE(font) << error;
    EXPECT_FALSE(font->FromCache());
    EXPECT_FALSE(Font::FromFile(FacePath, &error, blocked + "/font-cache")->FromCache());
}

}  // namespace
}  // namespace crease::app
