// Font faces baked into distance-field atlases, with fallbacks down to the built-in blocky face.
#include "app/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include <unistd.h>

#include <stb_easy_font.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace crease::app {

namespace {

// The bake size: big enough that the tiles' numbers stay crisp when drawn large, small enough that
// a face bakes in a few tens of milliseconds.
constexpr float BakeEm = 48.0f;
// Texels of distance kept around each outline; also the spread the shader's edge can use.
constexpr int Padding = 6;
// The width is fixed and Bake grows just the height, so this is also the widest a glyph's bitmap
// with its gap can be. It is part of the cache key.
constexpr int AtlasWidthTexels = 1024;

// Everything the game's texts use: ASCII, Latin-1 (names and store texts), and a few symbols.
std::vector<char32_t> BakedCodepoints() {
    // The order and content of this list are hashed into the cache key, so any edit here gives
    // each face a new cache file.
    std::vector<char32_t> cps;
    // The two ranges stop at 126 and restart at 160, which leaves out the control codes 127 to
    // 159.
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
                       0x2192, 0x2193, 0x2605, 0x2713, 0x266A, 0x00D7})
        cps.push_back(c);
    return cps;
}

// Bumped whenever the cached atlas's layout or the bake changes, so old files are never misread.
constexpr std::uint32_t CacheFormat = 1;
// Eight separate characters with no terminator, so sizeof is 8 here and matches the 8-byte buffer
// that ReadCache compares against.
constexpr char CacheMagic[8] = {'C', 'R', 'F', 'A', 'T', 'L', 'A', 'S'};

// FNV-1a over raw bytes. Passing an earlier result as `hash` continues it as if the two blocks
// were one, which is how CacheKey joins several inputs; a size of zero returns `hash` unchanged.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and the file
// follows this machine's byte order and type sizes. Callers cast to fixed-width types where the
// size matters.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The counterpart of Put. It needs `at` to be no larger than in.size(), or the unsigned
// subtraction would wrap; this holds because `at` moves just after a successful check. On failure
// neither `at` nor `value` changes.
template <class T>
bool Take(const std::string& in, std::size_t& at, T& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// In one read of the whole file: start-up reads two faces and their atlases, a few megabytes.
template <class Bytes>
bool ReadWhole(const std::string& path, Bytes& out) {
    // Opening at the end lets tellg give the file's size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, so this turns away both that and an empty file.
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A file that became shorter after it was measured delivers fewer bytes and counts as a
    // failure.
    return in.gcount() == static_cast<std::streamsize>(size);
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    return ReadWhole(path, out);
}

}  // namespace

struct Font::Face {
    // `info` keeps a pointer into this buffer, so the bytes must live as long as it does and must
    // not be resized once stbtt_InitFont has run.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float emPerUnit = 0;  // ems per font design unit
    // Empty until the first CacheKey call. That method is const but can still fill it in, as a
    // const unique_ptr does not make its target const.
    std::optional<std::uint64_t> cacheKey;
};

// Defined here because Face is incomplete in the header, and unique_ptr needs the full type to
// delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::FromFile(const std::string& path, std::string* error,
                                     const std::string& cacheDirectory) {
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
    // "fonts/A.ttf" gives "A.ttf".
    std::string base = path.substr(path.find_last_of('/') + 1);
    return FromBytes(std::move(bytes), base, error, cacheDirectory);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string faceName,
                                      std::string* error, const std::string& cacheDirectory) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<Font> font(new Font());
    font->name = std::move(faceName);
    font->face = std::make_unique<Face>();
    // The bytes must reach their final home before stb_truetype sees them, because it goes on
    // reading from this address for metrics, baking and kerning.
    font->face->bytes = std::move(bytes);
    const unsigned char* data = font->face->bytes.data();
    // Index 0 picks the first face of a font collection; a plain font file gives offset 0, and
    // unrecognised data gives -1.
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->face->info, data, offset)) {
        if (error) *error = font->name + " is not a TrueType font";
        return nullptr;
    }
    // ReadCache fills in the glyphs, metrics and atlas just when it succeeds, so after a refusal
    // Bake still starts with empty tables.
    if (!cacheDirectory.empty() && font->ReadCache(cacheDirectory)) return font;
    if (!font->Bake(error)) return nullptr;
    if (!cacheDirectory.empty()) font->WriteCache(cacheDirectory);
    return font;
}

std::uint64_t Font::CacheKey() const {
    // Hashing the face file is most of what reading the cache costs; once per font.
    if (face->cacheKey) return *face->cacheKey;
    std::uint64_t key = Fnv1a(face->bytes.data(), face->bytes.size());
    const std::vector<char32_t> cps = BakedCodepoints();
    key = Fnv1a(cps.data(), cps.size() * sizeof(char32_t), key);
    const float em = BakeEm;
    // Everything that shapes the atlas besides the font and the glyph list. A new bake constant
    // belongs here too, or atlases made with the old value would still match.
    const int settings[] = {Padding, OnEdge, AtlasWidthTexels, static_cast<int>(CacheFormat)};
    key = Fnv1a(&em, sizeof em, key);
    face->cacheKey = Fnv1a(settings, sizeof settings, key);
    return *face->cacheKey;
}

std::string Font::CachePath(const std::string& directory) const {
    // Sixteen hexadecimal digits for the 64-bit key plus the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(CacheKey()));
    return directory + "/" + name + "-" + hex + ".atlas";
}

// Parses into locals and touches the font's tables at the very end, so each early return leaves
// them as they were. The fields must be taken in the order WriteCache puts them.
bool Font::ReadCache(const std::string& directory) {
    std::string data;
    if (!ReadWhole(CachePath(directory), data)) return false;
    std::size_t at = 0;
    char magic[8];
    std::uint64_t key = 0;
    std::uint32_t glyphCount = 0;
    float metrics[4];
    std::int32_t size[2];
    if (!Take(data, at, magic) || std::memcmp(magic, CacheMagic, sizeof magic) != 0 || !Take(data, at, key) ||
        key != CacheKey() || !Take(data, at, metrics) || !Take(data, at, size) || !Take(data, at, glyphCount))
        return false;
    // Checked before the numbers are used: the texel count stays at or below 4096 * 4096 =
    // 16777216, and a damaged count cannot drive a huge loop.
    if (size[0] <= 0 || size[1] <= 0 || size[0] > 4096 || size[1] > 4096 || glyphCount > 65536) return false;
    std::unordered_map<char32_t, Glyph> readGlyphs;
    std::vector<GlyphBox> readBoxes;
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
        std::uint32_t cp = 0;
        float advance = 0;
        std::uint8_t hasBox = 0;
        if (!Take(data, at, cp) || !Take(data, at, advance) || !Take(data, at, hasBox)) return false;
        Glyph g;
        g.advance = advance;
        // Box indices are not stored in the file; they are renumbered from 0 in reading order, and
        // a glyph without a box gets the index of the next one.
        g.firstBox = static_cast<int>(readBoxes.size());
        if (hasBox) {
            GlyphBox b{};
            if (!Take(data, at, b)) return false;
            readBoxes.push_back(b);
            g.boxCount = 1;
        }
        readGlyphs[cp] = g;
    }
    const std::size_t texels = static_cast<std::size_t>(size[0]) * static_cast<std::size_t>(size[1]);
    // What remains must be exactly the texels, so a file with extra bytes at its end is refused
    // just like a short one.
    if (data.size() - at != texels) return false;
    // Only a whole, matching file is taken; anything else is baked anew and written over.
    face->emPerUnit = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    // The fourth stored metric is written as zero and not used here, though it still takes up its
    // four bytes in the layout.
    ascent = metrics[0];
    descent = metrics[1];
    lineGap = metrics[2];
    atlasWidth = size[0];
    atlasHeight = size[1];
    atlas.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    glyphs = std::move(readGlyphs);
    boxes = std::move(readBoxes);
    ++revision;
    fromCache = true;
    return true;
}

// Runs after a successful Bake and builds the whole file in memory first. Any change to the fields
// or their order needs the same change in ReadCache and a new CacheFormat.
void Font::WriteCache(const std::string& directory) const {
    std::string out;
    out.append(CacheMagic, sizeof CacheMagic);
    Put(out, CacheKey());
    const float metrics[4] = {ascent, descent, lineGap, 0.0f};
    Put(out, metrics);
    const std::int32_t size[2] = {atlasWidth, atlasHeight};
    Put(out, size);
    Put(out, static_cast<std::uint32_t>(glyphs.size()));
    // The map's order is arbitrary, so each record carries its own code point, with its box
    // directly behind it.
    for (const auto& [cp, g] : glyphs) {
        Put(out, static_cast<std::uint32_t>(cp));
        Put(out, g.advance);
        // One flag byte is enough because a baked glyph has at most one box; the built-in face,
        // with several per glyph, does not come through here.
        Put(out, static_cast<std::uint8_t>(g.boxCount > 0 ? 1 : 0));
        if (g.boxCount > 0) Put(out, boxes[static_cast<std::size_t>(g.firstBox)]);
    }
    out.append(reinterpret_cast<const char*>(atlas.data()), atlas.size());
    // Written aside and renamed into place, so that a run stopped halfway or a second game
    // starting at the same moment never reads half a file.
    std::error_code ec;
    // The error_code overload does not throw. If the folder cannot be made, opening the file below
    // fails and reports it.
    std::filesystem::create_directories(directory, ec);
    const std::string path = CachePath(directory);
    // The process id keeps two running games from writing to the same temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    {
        // The surrounding block closes the stream, and so flushes it, before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
            file.close();
            std::filesystem::remove(temporary, ec);
            engine::Log::Info("font " + name + ": the baked atlas cannot be kept in " + directory +
                              "; it will be baked again next time");
            return;
        }
    }
    // Renaming replaces an existing atlas of the same name. If it fails, the temporary file is
    // removed and the font goes on with the atlas it has in memory.
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
}

// Works in three stages: collect the code points the face has, compute their distance fields in
// parallel, then pack and copy them on this thread. It appends to `boxes`, so it expects a font
// whose tables are still empty.
bool Font::Bake(std::string* error) {
    stbtt_fontinfo& info = face->info;
    face->emPerUnit = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent = static_cast<float>(asc) * face->emPerUnit;
    descent = static_cast<float>(desc) * face->emPerUnit;
    lineGap = static_cast<float>(gap) * face->emPerUnit;
    // GlyphFor falls back to '?', so a face without it is refused. Index 0 means the face has no
    // such glyph.
    if (!stbtt_FindGlyphIndex(&info, '?')) {
        if (error) *error = name + " has no glyph for '?'; it is not a usable text face";
        return false;
    }

    const float bakeScale = stbtt_ScaleForMappingEmToPixels(&info, BakeEm);
    // The field falls by 128 / 6, about 21.3, per texel: it is 128 on the outline and reaches 0
    // six texels outside, just where the padding ends.
    const float distScale = static_cast<float>(OnEdge) / static_cast<float>(Padding);
    struct Pending {
        char32_t cp;
        unsigned char* sdf;
        int w, h, xoff, yoff;
        float advance;
    };
    std::vector<Pending> pending;
    for (char32_t cp : BakedCodepoints()) {
        // Missing characters are left out so that GlyphFor can turn them into '?'. A space is kept
        // regardless, since text needs its advance.
        if (cp != ' ' && !stbtt_FindGlyphIndex(&info, static_cast<int>(cp))) continue;
        Pending p{cp, nullptr, 0, 0, 0, 0, 0};
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        p.advance = static_cast<float>(adv) * face->emPerUnit;
        pending.push_back(p);
    }
    // A distance field costs about a millisecond a glyph; spread over the cores, a face bakes in a
    // few tens of milliseconds instead of a quarter of a second at start-up. stb_truetype only
    // reads the font here, and each glyph's bitmap is its own.
    std::atomic<std::size_t> next{0};
    // Each increment of `next` hands out an index once, so no two threads share an entry.
    // `pending` must not grow while this runs, as that would move the entries being written.
    auto work = [&] {
        for (std::size_t i = next++; i < pending.size(); i = next++) {
            Pending& p = pending[i];
            // Returns null for a glyph with no outline, such as a space; the code below takes a
            // null `sdf` as "advance but no box".
            p.sdf = stbtt_GetCodepointSDF(&info, bakeScale, static_cast<int>(p.cp), Padding, OnEdge,
                                          distScale, &p.w, &p.h, &p.xoff, &p.yoff);
        }
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const unsigned helpers = 0;  // a browser page without threads bakes on its own
#else
    // hardware_concurrency may return 0, which the max turns into 1 and so no helpers. This thread
    // works too: 4 cores give 3 helpers, 16 cores give the limit of 7.
    unsigned helpers = std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1);
#endif
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    // The bitmaps and their sizes may be read only after every helper has finished.
    for (std::thread& t : threads) t.join();

    // Pack the bitmaps, one texel apart, plus a solid block the built-in face and underlines can use.
    std::vector<stbrp_rect> rects(pending.size() + 1);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The extra texel on the right and top keeps neighbours from bleeding into each other
        // under filtering. Glyphs without a bitmap ask for no space, but keep their entry so that
        // rects[i] still matches pending[i].
        rects[i].w = pending[i].sdf ? pending[i].w + 1 : 0;
        rects[i].h = pending[i].sdf ? pending[i].h + 1 : 0;
    }
    rects.back().id = static_cast<int>(pending.size());
    // A 4 by 4 block plus the one-texel gap.
    rects.back().w = rects.back().h = 5;
    int height = 128;
    bool packed = false;
    // One node per texel of width lets stb_rect_pack place rectangles at exact positions instead
    // of rounding their widths up.
    std::vector<stbrp_node> nodes(AtlasWidthTexels);
    // Tries heights 128, 256 and so on up to 4096, packing afresh each time, and stops at the
    // first that holds every rectangle. ReadCache accepts sizes up to the same 4096.
    while (!packed && height <= 4096) {
        stbrp_context ctx;
        stbrp_init_target(&ctx, AtlasWidthTexels, height, nodes.data(), static_cast<int>(nodes.size()));
        packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
        if (!packed) height *= 2;
    }
    if (!packed) {
        for (Pending& p : pending) stbtt_FreeSDF(p.sdf, nullptr);
        if (error) *error = name + ": glyphs do not fit an atlas";
        return false;
    }

    atlasWidth = AtlasWidthTexels;
    atlasHeight = height;
    // Zero is the far outside of the distance field, so gaps and unused space draw as nothing.
    atlas.assign(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
    const float invW = 1.0f / static_cast<float>(atlasWidth);
    const float invH = 1.0f / static_cast<float>(atlasHeight);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        Glyph g;
        g.advance = p.advance;
        g.firstBox = static_cast<int>(boxes.size());
        if (p.sdf) {
            const stbrp_rect& r = rects[i];
            // Bitmap rows come top first; the atlas keeps rows bottom first so that v grows upwards.
            for (int row = 0; row < p.h; ++row) {
                // With r.y = 10 and p.h = 20, bitmap row 0 lands on atlas row 29 and row 19 on row
                // 10.
                std::uint8_t* dst = &atlas[static_cast<std::size_t>(r.y + p.h - 1 - row) * atlasWidth + r.x];
                std::copy_n(p.sdf + static_cast<std::ptrdiff_t>(row) * p.w, p.w, dst);
            }
            GlyphBox b;
            // Offsets are in bake pixels from the pen, with y down, so y is negated and everything
            // divided by the bake size. With yoff = -36 and h = 48 the box runs from y0 = -12 / 48
            // = -0.25 to y1 = 36 / 48 = 0.75.
            b.x0 = static_cast<float>(p.xoff) / BakeEm;
            b.x1 = static_cast<float>(p.xoff + p.w) / BakeEm;
            b.y1 = static_cast<float>(-p.yoff) / BakeEm;
            b.y0 = static_cast<float>(-(p.yoff + p.h)) / BakeEm;
            b.u0 = static_cast<float>(r.x) * invW;
            // Uses the bitmap's own width, not the packed one, so the gap texel stays outside the
            // box.
            b.u1 = static_cast<float>(r.x + p.w) * invW;
            b.v0 = static_cast<float>(r.y) * invH;
            b.v1 = static_cast<float>(r.y + p.h) * invH;
            boxes.push_back(b);
            g.boxCount = 1;
            stbtt_FreeSDF(p.sdf, nullptr);
        }
        // Stored for glyphs without a bitmap as well, so that a space is found and moves the pen.
        glyphs[p.cp] = g;
    }
    const stbrp_rect& solid = rects.back();
    for (int y = 0; y < 4; ++y)
        std::fill_n(&atlas[static_cast<std::size_t>(solid.y + y) * atlasWidth + solid.x], 4,
                    std::uint8_t{255});
    ++revision;
    return true;
}

// Leaves `face` null, which is what makes Kerning return 0 for this font.
std::unique_ptr<Font> Font::BuiltIn() {
    std::unique_ptr<Font> font(new Font());
    font->name = "built-in";
    font->builtIn = true;
    font->BuildBuiltIn();
    return font;
}

void Font::BuildBuiltIn() {
    // stb_easy_font draws each character from little solid bars, y down, about 7 units from the top
    // of a capital to its baseline. Each bar becomes one box over a solid block of the atlas.
    constexpr float UnitsPerEm = 10.0f;
    // Turns y over around the baseline: y = 0 becomes 0.7 em, y = 7 becomes 0 and y = 9 becomes
    // -0.2 em.
    constexpr float BaselineY = 7.0f;
    ascent = 0.9f;
    descent = -0.3f;
    lineGap = 0.0f;
    atlasWidth = atlasHeight = 4;
    // Every texel is 255, well above OnEdge, so any sample counts as inside and the bars come out
    // solid.
    atlas.assign(16, 255);
    // Room for 1024 bars at four vertices of 16 bytes each; the buffer is reused for each
    // character.
    std::vector<char> vertices(64 * 1024);
    for (char32_t cp = 32; cp < 127; ++cp) {
        char text[2] = {static_cast<char>(cp), 0};
        unsigned char white[4] = {255, 255, 255, 255};
        int quads =
            stb_easy_font_print(0, 0, text, white, vertices.data(), static_cast<int>(vertices.size()));
        Glyph g;
        g.advance = static_cast<float>(stb_easy_font_width(text)) / UnitsPerEm;
        g.firstBox = static_cast<int>(boxes.size());
        for (int q = 0; q < quads; ++q) {
            // A vertex is x, y, z as floats and four colour bytes.
            const float* v0 = reinterpret_cast<const float*>(vertices.data() + (q * 4 + 0) * 16);
            // Vertices 0 and 2 are opposite corners of the bar, so these two are enough to
            // describe it.
            const float* v2 = reinterpret_cast<const float*>(vertices.data() + (q * 4 + 2) * 16);
            GlyphBox b;
            b.x0 = std::min(v0[0], v2[0]) / UnitsPerEm;
            b.x1 = std::max(v0[0], v2[0]) / UnitsPerEm;
            // The larger y is lower on the screen, so it gives the bottom edge y0 once the axis is
            // turned over.
            b.y0 = (BaselineY - std::max(v0[1], v2[1])) / UnitsPerEm;
            b.y1 = (BaselineY - std::min(v0[1], v2[1])) / UnitsPerEm;
            // Samples the middle half of the atlas, away from its border.
            b.u0 = b.v0 = 0.25f;
            b.u1 = b.v1 = 0.75f;
            boxes.push_back(b);
        }
        // Counts the boxes added since firstBox was taken; a space adds none and keeps just its
        // advance.
        g.boxCount = static_cast<int>(boxes.size()) - g.firstBox;
        glyphs[cp] = g;
    }
    ++revision;
}

// Returns a reference into the font, so it must not outlive it.
const Glyph& Font::GlyphFor(char32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return it->second;
    it = glyphs.find(U'?');
    // `empty` has no advance and no boxes, so such a character takes no space at all.
    return it != glyphs.end() ? it->second : empty;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (!face) return 0.0f;
    // The left character fills the high 32 bits and the right one the low 32, so "AV" and "VA" are
    // separate entries.
    std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = kerningCache.find(key);
    if (it != kerningCache.end()) return it->second;
    float k = static_cast<float>(stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(left),
                                                               static_cast<int>(right))) *
              face->emPerUnit;
    // Pairs without kerning are kept as 0 too, which spares a second lookup in the font. The cache
    // is mutable, so this const method does change the font's state.
    kerningCache.emplace(key, k);
    return k;
}

FontSearch FontSearch::Default() {
    FontSearch s;
    // The order is the search order, as TryLoad returns the first face that loads.
    s.directories = {std::string(CREASE_SOURCE_DIR) + "/assets/fonts", CREASE_SYSTEM_FONT_DIR};
    s.cacheDirectory = DefaultCacheDirectory();
    return s;
}

std::string FontSearch::DefaultCacheDirectory() {
    // The data folder the preference file lives in, by the same rules.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(data) + "/crease/font-cache";
    // Reached when XDG_DATA_HOME is unset, empty or a relative path.
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return std::string(home) + "/.local/share/crease/font-cache";
    // An empty folder name makes FromBytes skip both reading and writing the cache.
    return {};
}

namespace {

// Tries each directory in turn. A file that exists but does not load leaves its message in
// `lastError` and the search goes on; if the file is nowhere, `lastError` stays as it was, which
// is how the caller tells the two cases apart.
std::unique_ptr<Font> TryLoad(const FontSearch& search, const std::string& file, std::string* lastError) {
    for (const std::string& dir : search.directories) {
        std::string path = dir + "/" + file;
        std::ifstream probe(path, std::ios::binary);
        if (!probe) continue;
        std::string err;
        if (auto font = Font::FromFile(path, &err, search.cacheDirectory)) return font;
        *lastError = err;
    }
    return nullptr;
}

// Puts a comma between entries and none before the first: "a" and "b" give "a, b".
std::string JoinDirectories(const FontSearch& search) {
    std::string out;
    for (const std::string& d : search.directories) out += (out.empty() ? "" : ", ") + d;
    return out;
}

}  // namespace

std::unique_ptr<Font> LoadFontWithFallback(const FontSearch& search, const std::string& file) {
    std::string lastError;
    if (auto font = TryLoad(search, file, &lastError)) return font;
    // Keeps the reason the wanted face failed, so that the warning explains that one and not a
    // fallback.
    std::string why = lastError.empty() ? "not found in " + JoinDirectories(search) : lastError;
    for (const std::string& other : search.fallbacks) {
        // The wanted file may itself be in the fallback list, and it has already been tried.
        if (other == file) continue;
        std::string ignored;
        if (auto font = TryLoad(search, other, &ignored)) {
            engine::Log::Warning("font " + file + ": " + why + "; using " + font->Name() + " instead");
            return font;
        }
    }
    engine::Log::Warning("font " + file + ": " + why +
                         "; no other face was found either, texts use the built-in blocky font");
    // Needs no file, so there is a font to return even when every directory is empty.
    return Font::BuiltIn();
}

}  // namespace crease::app
