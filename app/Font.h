// A font face ready to draw: its glyphs baked once as signed distance fields into one atlas (so one
// bake serves every text size, from small labels to the tiles' big numbers), with the face's metrics
// and kerning. Loading tries the requested face, then the other faces of the family, and as a last
// resort builds the blocky built-in font so that text still shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace crease::app {

// One textured rectangle of a glyph, relative to the pen on the baseline, in units of the font size
// (the em); y grows upwards. The built-in font draws a glyph from several solid rectangles.
struct GlyphBox {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct Glyph {
    float advance = 0;  // in ems
    int firstBox = 0;
    int boxCount = 0;
};

class Font {
  public:
    // The distance field's value on a glyph's outline, out of 255; inside is brighter.
    static constexpr int OnEdge = 128;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with `error` set when the file cannot be read or is not a TrueType font. With a cache
    // folder, the atlas is read from there when it was baked before from the very same font file
    // (its contents, the bake size and the glyph set make the key), and stored there after a bake.
    static std::unique_ptr<Font> FromFile(const std::string& path, std::string* error,
                                          const std::string& cacheDirectory = {});
    static std::unique_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string name,
                                           std::string* error, const std::string& cacheDirectory = {});
    // The blocky built-in face (stb_easy_font): ASCII only, no file needed.
    static std::unique_ptr<Font> BuiltIn();

    const std::string& Name() const { return name; }
    bool IsBuiltIn() const { return builtIn; }

    // Metrics in ems.
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }  // negative: below the baseline
    float LineGap() const { return lineGap; }
    float LineHeight() const { return ascent - descent + lineGap; }

    // The glyph of a code point; characters the face lacks draw as '?' (or nothing if even that is
    // missing).
    const Glyph& GlyphFor(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return glyphs.count(codepoint) != 0; }
    const GlyphBox* Boxes(const Glyph& g) const { return boxes.data() + g.firstBox; }
    // Extra advance between two characters, in ems (negative pulls them together).
    float Kerning(char32_t left, char32_t right) const;

    // The atlas: one byte per texel, rows bottom first.
    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas; }
    // Bumped whenever the atlas changes, so that its GL copy knows to refresh.
    int AtlasRevision() const { return revision; }

    // Whether the last load came from the cache (for tests and the start-up figures).
    bool FromCache() const { return fromCache; }

  private:
    Font() = default;
    bool Bake(std::string* error);
    std::uint64_t CacheKey() const;
    std::string CachePath(const std::string& directory) const;
    bool ReadCache(const std::string& directory);
    void WriteCache(const std::string& directory) const;
    void BuildBuiltIn();

    struct Face;
    std::unique_ptr<Face> face;  // the parsed TrueType file (stb_truetype), kept for kerning
    std::string name;
    bool builtIn = false;
    float ascent = 0.8f, descent = -0.2f, lineGap = 0.0f;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<GlyphBox> boxes;
    Glyph empty;
    mutable std::unordered_map<std::uint64_t, float> kerningCache;
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<std::uint8_t> atlas;
    int revision = 0;
    bool fromCache = false;
};

// Where the game looks for its faces and what it falls back to. `regular` and `bold` are file names
// looked up in each directory in turn.
struct FontSearch {
    std::vector<std::string> directories;
    std::string regular = "DejaVuSans.ttf";
    std::string bold = "DejaVuSans-Bold.ttf";
    // Faces of the same family tried, in order, when the wanted one is missing.
    std::vector<std::string> fallbacks = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                                          "DejaVuSansMono.ttf", "DejaVuSerif.ttf"};
    // Where baked atlases are kept between runs; empty: every run bakes its faces.
    std::string cacheDirectory;

    // assets/fonts/ first (a shipped face wins), then the system's DejaVu folder; atlases cached
    // in the data folder ($XDG_DATA_HOME/crease/font-cache, or ~/.local/share/crease/font-cache).
    static FontSearch Default();
    static std::string DefaultCacheDirectory();
};

// Loads `file` from the search folders; when it is missing, says so (naming the file) through the
// engine's log, tries the fallbacks, and ends with the built-in face. Never null.
std::unique_ptr<Font> LoadFontWithFallback(const FontSearch& search, const std::string& file);

}  // namespace crease::app
