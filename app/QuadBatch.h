// Batches textured quads (UI images, sprites, glyphs) into one vertex stream, flushed as one draw
// call for as long as the textures stay the same. Each vertex carries what its quad needs from the
// fragment shader: image or distance-field glyph, a built-in shape, and a fill mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/GlHeaders.h"
#include "app/RenderList.h"
#include "app/ShaderProgram.h"

namespace crease::app {

struct BatchVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    float lx, ly;    // position inside the element, 0..1, for fills and shapes
    float style[4];  // glyph (1) or image (0); shape (0 none, 1 circle, 2 rounded); corner radius; width /
                     // height
    float fill[4];   // FillKind; amount; origin; clockwise (1) or not (0)
};

enum class BatchShape { None = 0, Circle = 1, Rounded = 2 };

struct QuadLook {
    Color color;
    bool glyph = false;
    BatchShape shape = BatchShape::None;
    float cornerRadius = 0.0f;  // a fraction of the shorter side
    float aspect = 1.0f;        // width / height of the element, for round corners
    FillKind fill = FillKind::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

class QuadBatch {
  public:
    // Null program (and `error` set) when the shaders do not build.
    bool Init(GlProfile profile, std::string* error);
    ~QuadBatch();

    void Begin(const Mat4& clipFromWorld);
    // Switching textures flushes what was batched with the previous ones.
    void SetTextures(GLuint image, GLuint glyphs);
    // Corners in the order bottom-left, bottom-right, top-right, top-left; `uv` likewise; `local`
    // is each corner's place inside its element (0..1), so a glyph of a filled text gets the fill.
    void AddQuad(const Vec3 corners[4], const Vec2 uv[4], const Vec2 local[4], const QuadLook& look);
    void Flush();
    int DrawCalls() const { return drawCalls; }
    void ResetStats() { drawCalls = 0; }

    // What a quad needs of the fragment shader: a distance-field glyph (else an image), a built-in
    // shape, a fill mask. Quads that need the same are batched together.
    static constexpr int GlyphFeature = 1, ShapeFeature = 2, FillFeature = 4, AllFeatures = 7;
    static int Features(const QuadLook& look);

  private:
    struct Variant {
        ShaderProgram program;
        GLint clipLoc = -1;
        bool tried = false;
    };
    // The variant's program, built on first use; null if the driver refused it.
    const ShaderProgram* Program(int features);

    GlProfile profile = GlProfile::Core;
    Variant variants[AllFeatures + 1];
    int batchFeatures = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<BatchVertex> vertices;
    GLuint boundImage = 0, boundGlyphs = 0;
    Mat4 clipFromWorld;
    int drawCalls = 0;
};

}  // namespace crease::app
