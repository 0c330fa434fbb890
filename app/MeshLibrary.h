// The built-in meshes renderers draw, uploaded once, each of size 1: a box, a quad facing -z (seen by
// a camera looking along +z), a plane facing up and a sphere. Vertices are in the engine's
// left-handed space; faces wind counter-clockwise as seen from their front, which is what the
// renderer culls by once the camera matrices have taken the world to OpenGL's clip space.
#pragma once

#include <cstdint>
#include <vector>

#include "app/GlHeaders.h"

namespace crease::app {

enum class MeshKind { Box, Quad, Plane, Sphere };
inline constexpr int MeshKindCount = 4;

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// CPU geometry, for tests and for uploading.
MeshData BuildMesh(MeshKind kind);

class GpuMesh {
  public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(GpuMesh&& o) noexcept;
    GpuMesh& operator=(GpuMesh&& o) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    static GpuMesh Upload(const MeshData& data);
    void Draw() const;

  private:
    void Release();

    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

class MeshLibrary {
  public:
    MeshLibrary();
    const GpuMesh& Get(MeshKind kind) const { return meshes[static_cast<int>(kind)]; }

  private:
    GpuMesh meshes[MeshKindCount];
};

}  // namespace crease::app
