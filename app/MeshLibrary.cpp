// The built-in meshes.
#include "app/MeshLibrary.h"

#include <utility>

#include "engine/math/Vec3.h"

namespace crease::app {

namespace {

using engine::Vec3;

// One face of `size` (width along r, height along t) centred on c with outward normal n. Seen from
// the front (looking along -n with t up), r = n x t points right in the left-handed world, so
// corners in the order (-r-t), (+r-t), (+r+t), (-r+t) run counter-clockwise on screen.
void AddFace(MeshData& m, Vec3 c, Vec3 n, Vec3 t, float width, float height) {
    Vec3 r = Vec3::Cross(n, t).Normalized();
    Vec3 hr = r * (width * 0.5f), ht = t * (height * 0.5f);
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    const Vec3 corners[4] = {c - hr - ht, c + hr - ht, c + hr + ht, c - hr + ht};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back({corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

}  // namespace

MeshData BuildMesh(MeshKind kind) {
    MeshData m;
    switch (kind) {
        case MeshKind::Box:
            AddFace(m, {0, 0, -0.5f}, {0, 0, -1}, {0, 1, 0}, 1, 1);  // front, towards the camera
            AddFace(m, {0, 0, 0.5f}, {0, 0, 1}, {0, 1, 0}, 1, 1);
            AddFace(m, {-0.5f, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 1, 1);
            AddFace(m, {0.5f, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1);
            // Top and bottom keep +z as their texture's up, so a texture on a flat tile reads upright
            // under a camera looking down with +z at the top of the screen.
            AddFace(m, {0, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1);
            AddFace(m, {0, -0.5f, 0}, {0, -1, 0}, {0, 0, -1}, 1, 1);
            break;
        case MeshKind::Quad:
            AddFace(m, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 1, 1);
            break;
        case MeshKind::Plane:
            AddFace(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10, 10);
            break;
    }
    return m;
}

GpuMesh::~GpuMesh() {
    Release();
}

void GpuMesh::Release() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    ibo = vbo = vao = 0;
}

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao(std::exchange(o.vao, 0)),
      vbo(std::exchange(o.vbo, 0)),
      ibo(std::exchange(o.ibo, 0)),
      count(o.count) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
    if (this != &o) {
        Release();
        vao = std::exchange(o.vao, 0);
        vbo = std::exchange(o.vbo, 0);
        ibo = std::exchange(o.ibo, 0);
        count = o.count;
    }
    return *this;
}

GpuMesh GpuMesh::Upload(const MeshData& data) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(data.indices.size());
    return g;
}

void GpuMesh::Draw() const {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
}

MeshLibrary::MeshLibrary() {
    for (MeshKind k : {MeshKind::Box, MeshKind::Quad, MeshKind::Plane})
        meshes[static_cast<int>(k)] = GpuMesh::Upload(BuildMesh(k));
}

}  // namespace crease::app
