// The opaque, untextured meshes of a frame (the backdrop's blocks and ground, the cursor's bars)
// merged into one vertex buffer in world space and drawn with one call per layer. The buffer is
// rebuilt only on a frame in which one of them appears, goes, moves or changes colour; the backdrop
// is built in the level's first half second and then stands, so most frames only compare.
//
// Mesh for mesh the picture is the renderer's own: the same lighting terms, the same edge shade and
// back colour. On Mesa's software rasteriser shading is what a frame costs, so these meshes are lit
// at their corners: their faces are flat and the light is directional, so the diffuse light is the
// same over a face as at its corners, and only the glint (a highlight of a few per cent that these
// matt, level faces hardly catch) is interpolated across the face instead of worked out per pixel.
// Things that turn or lift (the tiles, whatever casts a shadow) and textured or see-through meshes
// stay with the renderer's per-pixel path, and so do spheres, whose normals curve.
#pragma once

#include <cstdint>
#include <vector>

#include "app/GlHeaders.h"
#include "app/RenderList.h"
#include "app/ShaderProgram.h"

namespace crease::app {

struct BakedVertex {
    float px, py, pz;  // world position
    float nx, ny, nz;  // world normal, unit length
    float r, g, b, a;  // the face's own colour (a card's back colour already mixed in)
    float edgeShade;   // the box-edge darkening, 1 for none
    float specular;    // the glint's strength, 0 for unlit faces
    float unlit;       // 1: the colour shows as it is
};

struct BakeLook {
    float boxEdgeShade = 1.0f;  // what a box's four edge faces are multiplied by
    float specular = 0.0f;      // the glint of a lit material
};

// One layer's triangles: indices [first, first + count).
struct BakedRange {
    int layer = 0;
    std::uint32_t first = 0, count = 0;
};

struct BakedGeometry {
    std::vector<BakedVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<BakedRange> ranges;  // by layer, ascending
};

// Whether the mesh may be merged: opaque, untextured, flat-faced and not a shadow caster.
bool Batchable(const MeshDraw& mesh);

// The meshes' triangles in world space, grouped by layer; within a layer the smaller things come
// first, so that a ground under them is drawn last and mostly fails the depth test unshaded.
BakedGeometry BakeMeshes(const std::vector<const MeshDraw*>& meshes, const BakeLook& look);

class StaticBatch {
  public:
    bool Init(GlProfile profile, const BakeLook& look, std::string* error);
    ~StaticBatch();

    // Takes this frame's batchable meshes out of `meshes` (by the flag in `taken`, one a mesh) and
    // rebuilds the buffer if they differ from the last frame's.
    void Update(const std::vector<MeshDraw>& meshes, std::vector<bool>& taken);
    // Draws the layers `visible` says yes to, lit by `light` as seen from `eye`.
    template <class Visible>
    void Draw(const Mat4& clipFromWorld, const DirectionalLight& light, const Vec3& eye, Visible visible) {
        bool any = false;
        for (const BakedRange& r : ranges) any = any || (r.count > 0 && visible(r.layer));
        if (!any) return;
        Begin(clipFromWorld, light, eye);
        for (const BakedRange& r : ranges)
            if (r.count > 0 && visible(r.layer)) DrawRange(r);
        glBindVertexArray(0);
    }

    int Rebuilds() const { return rebuilds; }
    int DrawCalls() const { return drawCalls; }
    int Meshes() const { return static_cast<int>(kept.size()); }
    void ResetStats() { drawCalls = 0; }

  private:
    void Begin(const Mat4& clipFromWorld, const DirectionalLight& light, const Vec3& eye);
    void DrawRange(const BakedRange& range);
    void Upload(const BakedGeometry& geometry);

    BakeLook look;
    ShaderProgram program;
    GLint clipLoc = -1, toLightLoc = -1, lightColorLoc = -1, ambientLoc = -1, eyeLoc = -1;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<BakedRange> ranges;
    // What the buffer was built from, to tell whether the next frame's meshes are the same.
    std::vector<MeshDraw> kept;
    int rebuilds = 0;
    int drawCalls = 0;
};

}  // namespace crease::app
