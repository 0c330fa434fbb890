// The merged buffer of the meshes that stand still.
#include "app/StaticBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "app/MeshLibrary.h"

namespace crease::app {

namespace {

// The renderer's lighting (GlRenderer's mesh shader), worked out at the corners.
const char* const VertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aShade;  // edge shade, glint strength, unlit
uniform mat4 uClipFromWorld;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    gl_Position = uClipFromWorld * vec4(aPosition, 1.0);
    float facing = dot(aNormal, uToLight);
    float diffuse = max((facing + 0.5) / 1.5, 0.0);
    vec3 h = normalize(uToLight + normalize(uEye - aPosition));
    float glint = facing > 0.0 ? pow(max(dot(aNormal, h), 0.0), 40.0) * aShade.y : 0.0;
    vec3 lit = aColor.rgb * (uAmbient + uLightColor * diffuse) * aShade.x + uLightColor * glint;
    vColor = vec4(mix(lit, aColor.rgb, aShade.z), aColor.a);
}
)";

const char* const FragmentSource = R"(
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// The inverse transpose of the upper 3x3, as the renderer's mesh path takes it.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    // A normal has to stay at right angles to its face when the scale differs between axes, so the
    // cofactors are divided by the determinant instead of using the matrix itself. With a scale of
    // (2, 1, 1) the determinant is 2, and an x normal is multiplied by 0.5.
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A mesh flattened along one axis has a determinant of 0; the tiny divisor keeps the entries
    // finite, and BakeMeshes scales the resulting normal back to unit length.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    float inv = 1.0f / det;
    // Row-major here: out[row * 3 + column].
    return {(e * i - f * h) * inv, (f * g - d * i) * inv, (d * h - e * g) * inv,
            (c * h - b * i) * inv, (a * i - c * g) * inv, (b * g - a * h) * inv,
            (b * f - c * e) * inv, (c * d - a * f) * inv, (a * e - b * d) * inv};
}

// Only the sign matters to BakeMeshes: it is negative when the matrix mirrors, as with a negative
// scale on one axis or on all three.
float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// How big the mesh is in the world: its longest axis.
float Extent(const Mat4& m) {
    // The result is the squared length of the longest column, so a scale of 3 gives 9. The order
    // is the same without the root, and the value is only compared with others of its kind.
    float longest = 0;
    for (int c = 0; c < 3; ++c) {
        const float x = m.At(0, c), y = m.At(1, c), z = m.At(2, c);
        longest = std::max(longest, x * x + y * y + z * z);
    }
    return longest;
}

// The meshes are built once, on the first call, and kept for the run. The array is indexed by the
// enumerator's value, so its entries must stand in the order of MeshKind.
const MeshData& CpuMesh(MeshKind kind) {
    static const std::array<MeshData, MeshKindCount> meshes = {
        BuildMesh(MeshKind::Box), BuildMesh(MeshKind::Quad), BuildMesh(MeshKind::Plane),
        BuildMesh(MeshKind::Sphere)};
    return meshes[static_cast<std::size_t>(kind)];
}

// The comparison is exact, so even the smallest step of a fading colour counts as a change and
// leads to a rebuild.
bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether two meshes bake to the same triangles.
bool SameBake(const MeshDraw& a, const MeshDraw& b) {
    // Transparency, texture and shadow casting are left out because both meshes have already
    // passed Batchable, which allows one value for each. Any new field that changes the baked
    // vertices must be added here, or the buffer would go stale.
    return a.mesh == b.mesh && a.layer == b.layer && a.unlit == b.unlit && Same(a.color, b.color) &&
           Same(a.backColor, b.backColor) &&
           std::equal(a.objectToWorld.m, a.objectToWorld.m + 16, b.objectToWorld.m);
}

}  // namespace

bool Batchable(const MeshDraw& m) {
    // Baked triangles are ordered by layer and size, not by distance from the eye, so blended
    // meshes could not be drawn correctly from them; the baked vertex has no texture coordinates
    // either.
    return !m.transparent && m.texture.empty() && !m.castShadow && m.mesh != MeshKind::Sphere;
}

BakedGeometry BakeMeshes(const std::vector<const MeshDraw*>& meshes, const BakeLook& look) {
    // Indices are sorted rather than the meshes, so that each extent is worked out once and still
    // lines up with its mesh.
    std::vector<std::size_t> order(meshes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<float> extent(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) extent[i] = Extent(meshes[i]->objectToWorld);
    // With extents 9 and 1 in layer 0 and 4 in layer 2, the order becomes 1, 0, 2. Ties keep the
    // order they came in, so the same input bakes to the same buffer.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (meshes[a]->layer != meshes[b]->layer) return meshes[a]->layer < meshes[b]->layer;
        return extent[a] < extent[b];
    });

    BakedGeometry out;
    for (std::size_t i : order) {
        const MeshDraw& m = *meshes[i];
        const MeshData& data = CpuMesh(m.mesh);
        // The sort has put each layer's meshes side by side, so a change of layer opens a range
        // and no layer gets two. If layer 0 filled 72 indices, the next range starts at first =
        // 72.
        if (out.ranges.empty() || out.ranges.back().layer != m.layer)
            out.ranges.push_back({m.layer, static_cast<std::uint32_t>(out.indices.size()), 0});
        const std::array<float, 9> normal = NormalMatrix(m.objectToWorld);
        // The mesh's own indices count from 0, so they are shifted by the number of vertices
        // already in the buffer; this must be read before the loop adds more.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const MeshVertex& v : data.vertices) {
            BakedVertex b{};
            const Vec3 p = m.objectToWorld.MultiplyPoint3x4({v.px, v.py, v.pz});
            b.px = p.x;
            b.py = p.y;
            b.pz = p.z;
            Vec3 n{normal[0] * v.nx + normal[1] * v.ny + normal[2] * v.nz,
                   normal[3] * v.nx + normal[4] * v.ny + normal[5] * v.nz,
                   normal[6] * v.nx + normal[7] * v.ny + normal[8] * v.nz};
            // Scaling changes the normal's length, and the shader uses it in its dot products
            // without normalising it again.
            n = n.Normalized();
            b.nx = n.x;
            b.ny = n.y;
            b.nz = n.z;
            // The faces of the object's own box: the one turned to -y shows the back colour, the
            // four around it the edge shade.
            const float back = v.ny < -0.5f ? m.backColor.a : 0.0f;
            // The back colour's alpha is the weight of the mix, not an opacity: at 0.25, a red of
            // 0.4 with a back red of 0.8 gives 0.5. The face is chosen by the object's own normal,
            // so it stays the back however the object is turned.
            b.r = m.color.r + (m.backColor.r - m.color.r) * back;
            b.g = m.color.g + (m.backColor.g - m.color.g) * back;
            b.b = m.color.b + (m.backColor.b - m.color.b) * back;
            b.a = m.color.a;
            const bool side = std::fabs(v.ny) < 0.5f;
            b.edgeShade = side && m.mesh == MeshKind::Box ? look.boxEdgeShade : 1.0f;
            b.specular = m.unlit ? 0.0f : look.specular;
            b.unlit = m.unlit ? 1.0f : 0.0f;
            out.vertices.push_back(b);
        }
        // A mirrored object turns its faces' winding round; turn it back.
        const bool mirrored = Determinant3(m.objectToWorld) < 0;
        // Swapping the last two corners, (0, 1, 2) to (0, 2, 1), gives mirrored and plain meshes
        // one winding, so a single glFrontFace setting serves the whole buffer.
        for (std::size_t t = 0; t + 2 < data.indices.size(); t += 3) {
            out.indices.push_back(base + data.indices[t]);
            out.indices.push_back(base + data.indices[t + (mirrored ? 2 : 1)]);
            out.indices.push_back(base + data.indices[t + (mirrored ? 1 : 2)]);
        }
        out.ranges.back().count = static_cast<std::uint32_t>(out.indices.size()) - out.ranges.back().first;
    }
    return out;
}

// Needs a current GL context and must succeed before Update or Draw. If the program does not
// build, the buffer names stay 0 and the destructor has none to delete.
bool StaticBatch::Init(GlProfile profile, const BakeLook& bakeLook, std::string* error) {
    look = bakeLook;
    program = ShaderProgram::Build(profile, VertexSource, FragmentSource, error);
    if (!program.Valid()) return false;
    clipLoc = program.Uniform("uClipFromWorld");
    toLightLoc = program.Uniform("uToLight");
    lightColorLoc = program.Uniform("uLightColor");
    ambientLoc = program.Uniform("uAmbient");
    eyeLoc = program.Uniform("uEye");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array remembers this binding, which is why Upload and DrawRange reach the index
    // buffer just by binding vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(BakedVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BakedVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BakedVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BakedVertex, r)));
    glEnableVertexAttribArray(3);
    // One attribute reads edgeShade, specular and unlit together as aShade, so these three fields
    // must stay adjacent and in this order in BakedVertex.
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BakedVertex, edgeShade)));
    glBindVertexArray(0);
    return true;
}

// The GL context must still be current here, also for the program member, which is destroyed after
// this body.
StaticBatch::~StaticBatch() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

void StaticBatch::Update(const std::vector<MeshDraw>& meshes, std::vector<bool>& taken) {
    taken.assign(meshes.size(), false);
    std::vector<const MeshDraw*> now;
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (Batchable(meshes[i])) {
            taken[i] = true;
            now.push_back(&meshes[i]);
        }
    // Meshes are compared position by position, so the same meshes in another order also count as
    // a change. With none now and none before, nothing is uploaded.
    bool same = now.size() == kept.size();
    for (std::size_t i = 0; same && i < now.size(); ++i) same = SameBake(*now[i], kept[i]);
    if (same) return;
    kept.clear();
    // Copies are kept because the pointers in `now` lead into the caller's list, which need not
    // outlive this call.
    for (const MeshDraw* m : now) kept.push_back(*m);
    Upload(BakeMeshes(now, look));
    ++rebuilds;
}

void StaticBatch::Upload(const BakedGeometry& g) {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(BakedVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Binding vao brings back the index buffer recorded in Init, so the next call fills ibo.
    glBindVertexArray(vao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    // The ranges are offsets into the indices just uploaded, so the two must be replaced together.
    ranges = g.ranges;
}

void StaticBatch::Begin(const Mat4& clipFromWorld, const DirectionalLight& light, const Vec3& eye) {
    program.Use();
    glUniformMatrix4fv(clipLoc, 1, GL_FALSE, clipFromWorld.m);
    // The light's direction is the way it travels; the shader wants the unit vector back towards
    // it.
    const Vec3 toLight = (-light.direction).Normalized();
    glUniform3f(toLightLoc, toLight.x, toLight.y, toLight.z);
    glUniform3f(lightColorLoc, light.color.r * light.intensity, light.color.g * light.intensity,
                light.color.b * light.intensity);
    glUniform3f(ambientLoc, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform3f(eyeLoc, eye.x, eye.y, eye.z);
    // Set on each draw, since the bake has wound its triangles for this setting and other drawing
    // may have left another. The vertex array bound next stays bound for DrawRange until Draw
    // releases it.
    glFrontFace(GL_CCW);
    glBindVertexArray(vao);
}

void StaticBatch::DrawRange(const BakedRange& r) {
    // With an index buffer bound, the last argument is an offset in bytes: first = 72 becomes 288.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(r.first) * sizeof(std::uint32_t)));
    ++drawCalls;
}

}  // namespace crease::app
