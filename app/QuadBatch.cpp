// The quad batch and its shader.
#include "app/QuadBatch.h"

#include <algorithm>
#include <cstddef>

namespace crease::app {

namespace {

// Collects quads on the CPU and draws them in batches. AddQuad turns each quad into four vertices
// that carry its whole look, so quads share a draw while the matrix, the two textures and the set
// of shader features stay the same; a change to one of these flushes first. Flush uploads and
// draws, using a shader variant that Program builds on first use. Init must succeed before
// drawing, and quads still held at the end need a final Flush. The limit keeps indices in range:
// 16384 quads of 4 vertices end at index 65535.
constexpr std::size_t MaxQuadsPerDraw = 16384;  // 16-bit indices

// Shared unchanged by all the variants. Locations 0 to 5 must agree with the attribute pointers
// set up in Init.
const char* const VertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aStyle;
layout(location = 5) in vec4 aFill;
uniform mat4 uClipFromWorld;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vStyle;
out vec4 vFill;
void main() {
    gl_Position = uClipFromWorld * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vStyle = aStyle;
    vFill = aFill;
}
)";

// One body for every kind of quad; each batch is drawn by the variant with only the features its
// quads use (see Features), since a software rasteriser runs every branch of a shader for every pixel.
const char* const FragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vStyle;
in vec4 vFill;
uniform sampler2D uImage;
uniform sampler2D uGlyphs;
out vec4 oColor;

const float Pi = 3.14159265;

// Whether the fill mask keeps this point of the element (p in 0..1 of the element).
bool Kept(vec2 p) {
    int kind = int(vFill.x + 0.5);
    float amount = vFill.y;
    if (kind == 0 || amount >= 1.0) return true;
    if (amount <= 0.0) return false;
    int origin = int(vFill.z + 0.5);
    bool clockwise = vFill.w > 0.5;
    if (kind == 1) return origin == 0 ? p.x <= amount : p.x >= 1.0 - amount;
    if (kind == 2) return origin == 0 ? p.y <= amount : p.y >= 1.0 - amount;
    vec2 pivot;
    float start;  // the angle the sweep starts from
    float span;
    if (kind == 3) {
        // A corner; its inward diagonal, then a quarter turn.
        vec2 corners[4] = vec2[4](vec2(0.0, 0.0), vec2(0.0, 1.0), vec2(1.0, 1.0), vec2(1.0, 0.0));
        float diagonals[4] = float[4](0.25 * Pi, -0.25 * Pi, -0.75 * Pi, 0.75 * Pi);
        pivot = corners[origin];
        span = 0.5 * Pi;
        start = diagonals[origin] + (clockwise ? 0.25 * Pi : -0.25 * Pi);
    } else if (kind == 4) {
        // The middle of an edge; its inward normal, then half a turn.
        vec2 mids[4] = vec2[4](vec2(0.5, 0.0), vec2(0.0, 0.5), vec2(0.5, 1.0), vec2(1.0, 0.5));
        float normals[4] = float[4](0.5 * Pi, 0.0, -0.5 * Pi, Pi);
        pivot = mids[origin];
        span = Pi;
        start = normals[origin] + (clockwise ? 0.5 * Pi : -0.5 * Pi);
    } else {
        float starts[4] = float[4](-0.5 * Pi, 0.0, 0.5 * Pi, Pi);
        pivot = vec2(0.5);
        span = 2.0 * Pi;
        start = starts[origin];
    }
    vec2 d = p - pivot;
    if (dot(d, d) < 1e-12) return true;
    float a = atan(d.y, d.x);
    float rel = mod(clockwise ? start - a : a - start, 2.0 * Pi);
    // Points on the starting edge of a partial sweep come back as a full turn.
    if (rel > 2.0 * Pi - 1e-4) rel = 0.0;
    return rel <= amount * span;
}

void main() {
    // Everything that takes derivatives runs before any discard, where they are still defined.
#ifdef IMAGE
    vec4 image = texture(uImage, vUv);
#endif
#ifdef GLYPH
    float field = texture(uGlyphs, vUv).r;
    // A distance-field glyph: the outline is at 0.5; the edge is blended over about one pixel
    // whatever the text's size on screen.
    float edge = max(fwidth(field) * 0.6, 0.002);
    float coverage = smoothstep(0.5 - edge, 0.5 + edge, field);
#endif
#ifdef SHAPE
    // Built-in shapes as signed distances, in units of the element's height.
    int shape = int(vStyle.y + 0.5);
    vec2 e = (vLocal - 0.5) * 2.0;
    float circle = (length(e) - 1.0) * 0.5;  // the ellipse inside the element
    vec2 q = (vLocal - 0.5) * vec2(vStyle.w, 1.0);
    float r = vStyle.z * min(vStyle.w, 1.0);
    vec2 k = abs(q) - vec2(0.5 * vStyle.w, 0.5) + r;
    float rounded = length(max(k, 0.0)) + min(max(k.x, k.y), 0.0) - r;
    float dist = shape == 1 ? circle : rounded;
    float w = max(fwidth(dist), 1e-5);
#endif

#ifdef FILL
    if (!Kept(vLocal)) discard;
#endif
#if defined(IMAGE) && defined(GLYPH)
    vec4 color = vStyle.x > 0.5 ? vec4(vColor.rgb, vColor.a * coverage) : image * vColor;
#elif defined(GLYPH)
    vec4 color = vec4(vColor.rgb, vColor.a * coverage);
#else
    vec4 color = image * vColor;
#endif
#ifdef SHAPE
    if (shape != 0) color.a *= clamp(0.5 - dist / w, 0.0, 1.0);
#endif
    if (color.a <= 0.0) discard;
    oColor = color;
}
)";

}  // namespace

// Returns the variant for a set of feature bits, building it on the first request, or null if it
// did not build. Needs the profile that Init stores.
const ShaderProgram* QuadBatch::Program(int features) {
    Variant& v = variants[features];
    if (!v.tried) {
        // Set before the build, so a variant that fails is not compiled again at each flush.
        v.tried = true;
        std::string defines;
        // A batch of glyphs needs no image sampling, so IMAGE is left out for it. The variant with
        // all features keeps both, and there the shader picks per quad by the glyph flag in
        // vStyle.x.
        if ((features & GlyphFeature) == 0 || features == AllFeatures) defines += "#define IMAGE 1\n";
        if ((features & GlyphFeature) != 0) defines += "#define GLYPH 1\n";
        if ((features & ShapeFeature) != 0) defines += "#define SHAPE 1\n";
        if ((features & FillFeature) != 0) defines += "#define FILL 1\n";
        std::string error;
        v.program = ShaderProgram::Build(profile, VertexSource, defines + FragmentSource, &error);
        if (v.program.Valid()) {
            // Setting a uniform acts on the program in use, so Use comes first. The sampler units
            // 0 and 1 are those Flush binds the textures to; they stay with the program and need
            // setting only once.
            v.program.Use();
            glUniform1i(v.program.Uniform("uImage"), 0);
            glUniform1i(v.program.Uniform("uGlyphs"), 1);
            v.clipLoc = v.program.Uniform("uClipFromWorld");
        }
    }
    return v.program.Valid() ? &v.program : nullptr;
}

bool QuadBatch::Init(GlProfile glProfile, std::string* error) {
    profile = glProfile;
    // The variant that draws every quad, built now so that a driver that refuses the shader is
    // known at once; the others are built when first needed and fall back to it.
    Variant& all = variants[AllFeatures];
    // Marks the variant as built, so that Program hands it out rather than compiling it a second
    // time.
    all.tried = true;
    all.program = ShaderProgram::Build(
        profile, VertexSource,
        std::string("#define IMAGE 1\n#define GLYPH 1\n#define SHAPE 1\n#define FILL 1\n") + FragmentSource,
        error);
    if (!all.program.Valid()) return false;
    all.program.Use();
    glUniform1i(all.program.Uniform("uImage"), 0);
    glUniform1i(all.program.Uniform("uGlyphs"), 1);
    all.clipLoc = all.program.Uniform("uClipFromWorld");

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glGenBuffers(1, &ibo);
    // The vertex array must be bound here, because it records the index buffer binding. That is
    // why Flush can draw after binding only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // The index pattern is the same for every quad, so it is filled once for the largest batch and
    // smaller batches use the front of it. Quad 1 gets 4, 5, 6, 4, 6, 7; the last quad starts at
    // vertex 65532.
    std::vector<std::uint16_t> indices(MaxQuadsPerDraw * 6);
    for (std::size_t q = 0; q < MaxQuadsPerDraw; ++q) {
        const auto b = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t quad[6] = {
            b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
            b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Each pointer call also records the vertex buffer bound at that moment, so vbo has to be
    // bound already. Flush replaces that buffer's storage but keeps its name, which leaves these
    // settings valid.
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, u)));
    glEnableVertexAttribArray(2);
    // Colours travel as four bytes; GL_TRUE scales them so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(BatchVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, style)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(BatchVertex, fill)));
    glBindVertexArray(0);
    return true;
}

// Deleting these objects needs the GL context to be current still.
QuadBatch::~QuadBatch() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

// Starts drawing under a new matrix. The quads already held belong to the old one, so they are
// drawn before it is replaced. Both textures go back to 0, so the caller sets them again with
// SetTextures.
void QuadBatch::Begin(const Mat4& clip) {
    Flush();
    clipFromWorld = clip;
    boundImage = boundGlyphs = 0;
}

// Only notes the names; Flush does the binding. Held quads must be drawn before the names change,
// or they would be drawn with the new textures.
void QuadBatch::SetTextures(GLuint image, GLuint glyphs) {
    if (image == boundImage && glyphs == boundGlyphs) return;
    Flush();
    boundImage = image;
    boundGlyphs = glyphs;
}

namespace {

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5, stored as 128. Without the
// clamp, a value above 1 would not fit the byte.
std::uint8_t ToByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

// Picks the cheapest set of shader features that still draws this look correctly. A fill amount of
// 1 or more hides nothing, so it counts as no fill and can share a batch with unmasked quads.
int QuadBatch::Features(const QuadLook& look) {
    int f = 0;
    if (look.glyph) f |= GlyphFeature;
    if (look.shape != BatchShape::None) f |= ShapeFeature;
    // A fill of nothing hides the whole quad, so it needs the mask as much as a part does.
    if (look.fill != FillKind::None && look.fillAmount < 1.0f) f |= FillFeature;
    return f;
}

// The corners must go round the quad's edge, since the indices form triangles 0, 1, 2 and 0, 2, 3.
// The uv and local arrays follow the same order.
void QuadBatch::AddQuad(const Vec3 corners[4], const Vec2 uv[4], const Vec2 local[4], const QuadLook& look) {
    const int features = Features(look);
    if (features != batchFeatures) {
        // Flush chooses the shader by batchFeatures, so the held quads must go out before the new
        // value is stored.
        Flush();
        batchFeatures = features;
    }
    // With 16384 quads held, the next one would need vertex numbers that 16-bit indices cannot
    // express.
    if (vertices.size() / 4 >= MaxQuadsPerDraw) Flush();
    const std::uint8_t r = ToByte(look.color.r), g = ToByte(look.color.g), b = ToByte(look.color.b),
                       a = ToByte(look.color.a);
    for (int i = 0; i < 4; ++i) {
        BatchVertex v{};
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.z = corners[i].z;
        v.u = uv[i].x;
        v.v = uv[i].y;
        v.r = r;
        v.g = g;
        v.b = b;
        v.a = a;
        v.lx = local[i].x;
        v.ly = local[i].y;
        // The look is repeated on all four corners, so interpolation leaves it constant over the
        // quad. The shader turns the enum values back into integers, so their numbering must match
        // the comparisons written there.
        v.style[0] = look.glyph ? 1.0f : 0.0f;
        v.style[1] = static_cast<float>(look.shape);
        v.style[2] = look.cornerRadius;
        v.style[3] = look.aspect;
        v.fill[0] = static_cast<float>(look.fill);
        v.fill[1] = look.fillAmount;
        v.fill[2] = static_cast<float>(look.fillOrigin);
        v.fill[3] = look.fillClockwise ? 1.0f : 0.0f;
        vertices.push_back(v);
    }
}

void QuadBatch::Flush() {
    if (vertices.empty()) return;
    // Program is called here for its building as well as its answer. If the variant is refused,
    // the one from Init takes over: it tests shape, fill and glyph per quad, so the result is the
    // same, only at more cost per pixel.
    Variant* v = &variants[batchFeatures];
    if (!Program(batchFeatures)) v = &variants[AllFeatures];
    v->program.Use();
    glUniformMatrix4fv(v->clipLoc, 1, GL_FALSE, clipFromWorld.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundImage);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boundGlyphs);
    glBindVertexArray(vao);
    // The vertex array does not record this binding, yet the upload below goes to whatever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const std::size_t quads = vertices.size() / 4;
    // Fresh storage for every batch: overwriting a buffer that a queued draw still reads makes a
    // software rasteriser finish everything queued first, several times a frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BatchVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // Six indices a quad: 10 quads draw 60 indices from 40 vertices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    ++drawCalls;
    // Emptying the list is what lets a repeated Flush return at once instead of drawing the same
    // quads twice.
    vertices.clear();
}

}  // namespace crease::app
