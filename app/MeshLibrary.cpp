// The built-in meshes.
#include "app/MeshLibrary.h"

#include <cmath>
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

// A latitude-longitude sphere of diameter 1. Each triangle is turned so that it winds like the
// faces above: its edge cross product points into the sphere.
void AddSphere(MeshData& m, int segments, int rings) {
    const float pi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        float lat = -pi * 0.5f + pi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * pi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
            m.vertices.push_back({n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z,
                                  static_cast<float>(s) / static_cast<float>(segments),
                                  static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    auto index = [&](int r, int s) { return static_cast<std::uint16_t>(r * (segments + 1) + s); };
    auto add = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const MeshVertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
        Vec3 pa{va.px, va.py, va.pz}, pb{vb.px, vb.py, vb.pz}, pc{vc.px, vc.py, vc.pz};
        Vec3 cross = Vec3::Cross(pb - pa, pc - pa);
        if (cross.SqrMagnitude() < 1e-12f) return;  // the slivers at the poles
        Vec3 outward = (pa + pb + pc) * (1.0f / 3.0f);
        if (Vec3::Dot(cross, outward) > 0) std::swap(b, c);
        for (std::uint16_t i : {a, b, c}) m.indices.push_back(i);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            add(index(r, s), index(r, s + 1), index(r + 1, s + 1));
            add(index(r, s), index(r + 1, s + 1), index(r + 1, s));
        }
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
            AddFace(m, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1);
            break;
        case MeshKind::Sphere:
            AddSphere(m, 24, 16);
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
    for (MeshKind k : {MeshKind::Box, MeshKind::Quad, MeshKind::Plane, MeshKind::Sphere})
        meshes[static_cast<int>(k)] = GpuMesh::Upload(BuildMesh(k));
}

}  // namespace crease::app
