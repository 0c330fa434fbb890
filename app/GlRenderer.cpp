// The OpenGL renderer of the engine's scene and UI.
#include "app/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace crease::app {

namespace {

const char* const MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uClipFromObject;
uniform mat4 uWorldFromObject;
uniform mat3 uWorldNormal;
uniform vec4 uUvTransform;  // scale, then offset
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out float vBack;
out float vSide;
void main() {
    gl_Position = uClipFromObject * vec4(aPosition, 1.0);
    vWorld = (uWorldFromObject * vec4(aPosition, 1.0)).xyz;
    vNormal = uWorldNormal * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    // Faces of the object's own box: the one turned to -y (a card's back) and the four edges.
    vBack = aNormal.y < -0.5 ? 1.0 : 0.0;
    vSide = abs(aNormal.y) < 0.5 ? 1.0 : 0.0;
}
)";

const char* const MeshFragmentSource = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in float vBack;
in float vSide;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uBackColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uSideShade;
uniform float uSpecular;
uniform float uUnlit;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTexture, vUv) * uColor;
#else
    // Untextured materials skip the sampler: on a software rasteriser a filtered read of the white
    // stand-in costs as much as the lighting.
    vec4 base = uColor;
#endif
    base.rgb = mix(base.rgb, uBackColor.rgb, vBack * uBackColor.a);
    // Lighting happens in the engine's world space: normals, the light and the eye come from there.
    vec3 n = normalize(vNormal);
    float facing = dot(n, uToLight);
    // Wrapped a little round the terminator, so that a card's back turned from the light still
    // reads as paper rather than as a hole.
    float diffuse = max((facing + 0.5) / 1.5, 0.0);
    vec3 h = normalize(uToLight + normalize(uEye - vWorld));
    float glint = facing > 0.0 ? pow(max(dot(n, h), 0.0), 40.0) * uSpecular : 0.0;
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse) * mix(1.0, uSideShade, vSide) + uLightColor * glint;
    oColor = vec4(mix(lit, base.rgb, uUnlit), base.a);
}
)";

// The inverse transpose of the upper 3x3, so that normals stay perpendicular under uneven scale.
void NormalMatrix(const Mat4& m, float out[9]) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    float inv = 1.0f / det;
    // The inverse transpose is the cofactor matrix over the determinant; stored column-major, so
    // out[column * 3 + row] = cofactor(row, column) / det.
    out[0] = (e * i - f * h) * inv;
    out[1] = (c * h - b * i) * inv;
    out[2] = (b * f - c * e) * inv;
    out[3] = (f * g - d * i) * inv;
    out[4] = (a * i - c * g) * inv;
    out[5] = (c * d - a * f) * inv;
    out[6] = (d * h - e * g) * inv;
    out[7] = (b * g - a * h) * inv;
    out[8] = (a * e - b * d) * inv;
}

float Determinant3(const Mat4& m) {
    return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
           m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
           m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

Vec3 Position(const Mat4& m) {
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

Mat4 PixelProjection(int width, int height) {
    Mat4 p;
    p.At(0, 0) = 2.0f / static_cast<float>(width);
    p.At(1, 1) = 2.0f / static_cast<float>(height);
    p.At(2, 2) = -1.0f;
    p.At(0, 3) = -1.0f;
    p.At(1, 3) = -1.0f;
    return p;
}

BatchShape ShapeOf(const std::string& shape) {
    if (shape == "circle") return BatchShape::Circle;
    if (shape == "rounded") return BatchShape::Rounded;
    return BatchShape::None;
}

// A built-in rounded rectangle rounds its corners by this part of its shorter side.
constexpr float RoundedCornerRadius = 0.22f;

constexpr float BoxEdgeShade = 0.78f;
constexpr float Specular = 0.35f;

// Shadows of lifted things: how dark right under a thing that just left its surface, how far above
// it the shadow has faded in fully, and how much it spreads and pales with the height.
constexpr float ShadowDarkness = 0.34f;
constexpr float ShadowFadeInLift = 0.25f;
constexpr float ShadowSpread = 0.35f;
// Above the surface, so that it darkens the faces it falls on, under the thing that casts it.
constexpr float ShadowLift = 0.004f;

}  // namespace

Mat4 GlClipFromWorld(const CameraPass& camera) {
    // The engine's camera space looks along +z in a left-handed world; OpenGL's eye space is
    // right-handed and looks along -z. Flipping z turns the engine's view into an OpenGL view, and
    // the engine's projection fed with that flipped z is an ordinary right-handed OpenGL projection.
    // Their product is the engine's own projection * view, so every pixel lands exactly where the
    // engine's camera maths (world-to-screen, screen rays) says it does. Nothing else in the
    // renderer flips anything: normals and the light stay in the engine's world space.
    const Mat4 flipZ = Mat4::Scale({1, 1, -1});
    const Mat4 glView = flipZ * camera.worldToCamera;
    const Mat4 glProjection = camera.projection * flipZ;
    return glProjection * glView;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(GlProfile profile, const RendererOptions& options,
                                               std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(options));
    r->profile = profile;
    for (int textured = 0; textured < 2; ++textured) {
        MeshShader& shader = r->meshShaders[textured];
        const std::string fragment = std::string(textured ? "#define TEXTURED 1\n" : "") + MeshFragmentSource;
        shader.program = ShaderProgram::Build(profile, MeshVertexSource, fragment, error);
        if (!shader.program.Valid()) return nullptr;
        const ShaderProgram& p = shader.program;
        shader.u = {p.Uniform("uClipFromObject"), p.Uniform("uWorldFromObject"),
                    p.Uniform("uWorldNormal"),    p.Uniform("uUvTransform"),
                    p.Uniform("uColor"),          p.Uniform("uBackColor"),
                    p.Uniform("uToLight"),        p.Uniform("uLightColor"),
                    p.Uniform("uAmbient"),        p.Uniform("uEye"),
                    p.Uniform("uSideShade"),      p.Uniform("uSpecular"),
                    p.Uniform("uUnlit")};
        p.Use();
        glUniform1i(p.Uniform("uTexture"), 0);
    }
    if (!r->still.Init(profile, BakeLook{BoxEdgeShade, Specular}, error)) return nullptr;
    if (!r->batch.Init(profile, error)) return nullptr;
    r->meshes = std::make_unique<MeshLibrary>();

    // Baked now rather than in the middle of the first frame that shows text.
    r->fonts.Regular();
    r->fonts.Bold();

    GLuint samplers[3];
    glGenSamplers(3, samplers);
    r->repeatSampler = samplers[0];
    r->clampSampler = samplers[1];
    r->glyphSampler = samplers[2];
    for (GLuint s : {r->repeatSampler, r->clampSampler}) {
        GLint wrap = s == r->repeatSampler ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The atlases have no mipmaps; a mipmapping filter would leave them incomplete (black).
    glSamplerParameteri(r->glyphSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r->glyphSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(r->glyphSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(r->glyphSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return r;
}

GlRenderer::~GlRenderer() {
    GLuint samplers[3] = {repeatSampler, clampSampler, glyphSampler};
    if (repeatSampler) glDeleteSamplers(3, samplers);
}

const Texture& GlRenderer::GlyphTexture(const Font& font) {
    Atlas& a = atlases[&font];
    if (a.revision != font.AtlasRevision()) {
        a.texture = Texture::Create(Texture::Format::R8, font.AtlasWidth(), font.AtlasHeight(),
                                    font.AtlasPixels().data(), false);
        a.revision = font.AtlasRevision();
    }
    return a.texture;
}

void GlRenderer::Render(const SceneList& scene, const UiList& ui, int width, int height) {
    stats = {};
    batch.ResetStats();
    if (width <= 0 || height <= 0) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // With no camera the screen is black, as on a phone.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    still.ResetStats();
    if (mergeStill) {
        const int rebuilds = still.Rebuilds();
        still.Update(scene.meshes, merged);
        stats.mergeRebuilt = still.Rebuilds() != rebuilds;
    } else
        merged.assign(scene.meshes.size(), false);
    for (const CameraPass& camera : scene.cameras) DrawCamera(scene, camera, width, height);

    // The UI: unlit, over everything, in drawable pixels.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBindSampler(0, clampSampler);
    glBindSampler(1, glyphSampler);
    batch.Begin(PixelProjection(width, height));
    for (const UiDraw& item : ui.items) DrawUiItem(item);
    batch.Flush();
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    stats.drawCalls += batch.DrawCalls();
}

void GlRenderer::DrawCamera(const SceneList& scene, const CameraPass& camera, int width, int height) {
    int vx = static_cast<int>(std::lround(camera.viewportX * static_cast<float>(width)));
    int vy = static_cast<int>(std::lround(camera.viewportY * static_cast<float>(height)));
    int vw = static_cast<int>(std::lround(camera.viewportWidth * static_cast<float>(width)));
    int vh = static_cast<int>(std::lround(camera.viewportHeight * static_cast<float>(height)));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    GLbitfield clear = 0;
    if (camera.clearColor) {
        glClearColor(camera.background.r, camera.background.g, camera.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    const Mat4 clip = GlClipFromWorld(camera);
    auto visible = [&](int layer) { return layer >= 0 && layer < 32 && (camera.cullingMask >> layer) & 1u; };

    // Opaque meshes, in any order: the depth buffer sorts them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glBindSampler(0, repeatSampler);
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const MeshDraw& m = scene.meshes[i];
        if (!m.transparent && !merged[i] && visible(m.layer)) DrawMesh(m, clip, scene.light, camera.position);
    }
    // After the things that stand on it, so that most of the ground under them fails the depth test
    // before it is shaded.
    const int mergedCalls = still.DrawCalls();
    still.Draw(clip, scene.light, camera.position, visible);
    if (still.DrawCalls() > mergedCalls) {
        for (std::size_t i = 0; i < scene.meshes.size(); ++i)
            if (merged[i] && visible(scene.meshes[i].layer)) ++stats.mergedMeshes;
        stats.drawCalls += still.DrawCalls() - mergedCalls;
    }

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glBindSampler(0, clampSampler);
    glBindSampler(1, glyphSampler);
    batch.Begin(clip);
    DrawShadows(scene, scene.light, visible);
    batch.Flush();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);

    // See-through things back to front (after their sorting order), without writing depth, so that
    // fading tiles, sprites and the number texts blend over what lies behind them.
    struct Item {
        int kind;  // 0 mesh, 1 sprite, 2 text
        std::size_t index;
        int order;
        float depth;
        int sequence;
    };
    std::vector<Item> items;
    auto depthOf = [&](const Mat4& m) { return camera.worldToCamera.MultiplyPoint3x4(Position(m)).z; };
    for (std::size_t i = 0; i < scene.meshes.size(); ++i)
        if (scene.meshes[i].transparent && visible(scene.meshes[i].layer))
            items.push_back({0, i, scene.meshes[i].sortingOrder, depthOf(scene.meshes[i].objectToWorld),
                             scene.meshes[i].sequence});
    for (std::size_t i = 0; i < scene.sprites.size(); ++i)
        if (visible(scene.sprites[i].layer))
            items.push_back({1, i, scene.sprites[i].sortingOrder, depthOf(scene.sprites[i].quadToWorld),
                             scene.sprites[i].sequence});
    for (std::size_t i = 0; i < scene.texts.size(); ++i)
        if (visible(scene.texts[i].layer))
            items.push_back({2, i, scene.texts[i].sortingOrder, depthOf(scene.texts[i].objectToWorld),
                             scene.texts[i].sequence});
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Texts and sprites often lie exactly on a face (a number on its tile); pulling them a hair
    // towards the camera keeps them in front of it.
    glPolygonOffset(-1.0f, -2.0f);
    bool batching = false;
    for (const Item& it : items) {
        if (it.kind == 0) {
            if (batching) {
                batch.Flush();
                batching = false;
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
            glEnable(GL_CULL_FACE);
            glBindSampler(0, repeatSampler);
            DrawMesh(scene.meshes[it.index], clip, scene.light, camera.position);
            continue;
        }
        if (!batching) {
            glDisable(GL_CULL_FACE);  // sprites and texts show from both sides
            glEnable(GL_POLYGON_OFFSET_FILL);
            glBindSampler(0, clampSampler);
            glBindSampler(1, glyphSampler);
            batch.Begin(clip);
            batching = true;
        }
        if (it.kind == 1) {
            DrawSprite(scene.sprites[it.index]);
        } else {
            DrawWorldText(scene.texts[it.index]);
        }
    }
    if (batching) batch.Flush();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    stats.drawCalls += batch.DrawCalls();
    batch.ResetStats();
}

void GlRenderer::DrawMesh(const MeshDraw& m, const Mat4& clip, const DirectionalLight& light,
                          const Vec3& eye) {
    const MeshShader& shader = meshShaders[m.texture.empty() ? 0 : 1];
    const MeshUniforms& mu = shader.u;
    shader.program.Use();
    const Mat4 clipFromObject = clip * m.objectToWorld;
    glUniformMatrix4fv(mu.clipFromObject, 1, GL_FALSE, clipFromObject.m);
    glUniformMatrix4fv(mu.worldFromObject, 1, GL_FALSE, m.objectToWorld.m);
    glUniform4f(mu.backColor, m.backColor.r, m.backColor.g, m.backColor.b, m.backColor.a);
    glUniform3f(mu.eye, eye.x, eye.y, eye.z);
    // A box's edges a shade darker than its faces, so that a slab shows its thickness whichever way
    // the light falls; a glint only where the material is lit.
    glUniform1f(mu.sideShade, m.mesh == MeshKind::Box ? BoxEdgeShade : 1.0f);
    glUniform1f(mu.specular, m.unlit ? 0.0f : Specular);
    float normal[9];
    NormalMatrix(m.objectToWorld, normal);
    glUniformMatrix3fv(mu.worldNormal, 1, GL_FALSE, normal);
    glUniform4f(mu.uvTransform, m.uvScale.x, m.uvScale.y, m.uvOffset.x, m.uvOffset.y);
    glUniform4f(mu.color, m.color.r, m.color.g, m.color.b, m.color.a);
    Vec3 toLight = (-light.direction).Normalized();
    glUniform3f(mu.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(mu.lightColor, light.color.r * light.intensity, light.color.g * light.intensity,
                light.color.b * light.intensity);
    glUniform3f(mu.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform1f(mu.unlit, m.unlit ? 1.0f : 0.0f);
    if (!m.texture.empty()) textures.Get(m.texture).Bind(0);
    // A mirrored object turns its faces' winding round; cull the other side for it.
    glFrontFace(Determinant3(m.objectToWorld) < 0 ? GL_CW : GL_CCW);
    meshes->Get(m.mesh).Draw();
    glFrontFace(GL_CCW);
    ++stats.meshes;
    ++stats.drawCalls;
}

void GlRenderer::DrawShadows(const SceneList& scene, const DirectionalLight& light,
                             const std::function<bool(int)>& visible) {
    // The surface is the top of the lowest shadow caster (the tiles lying on the board); what
    // rises above it casts a soft shadow along the light onto it.
    const Vec3 unitCorners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                                 {-0.5f, -0.5f, 0.5f},  {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                 {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
    float surface = 1e30f;
    for (const MeshDraw& m : scene.meshes) {
        if (!m.castShadow || m.transparent || !visible(m.layer)) continue;
        float top = -1e30f;
        for (const Vec3& c : unitCorners) top = std::max(top, m.objectToWorld.MultiplyPoint3x4(c).y);
        surface = std::min(surface, top);
    }
    if (surface > 1e29f) return;
    Vec3 along = light.direction.Normalized();
    // A light skimming the surface (or from below) would throw shadows to the horizon; straight
    // down is the sound limit.
    if (along.y > -0.3f) along = Vec3{along.x, -0.3f, along.z}.Normalized();
    const float planeY = surface + ShadowLift;
    batch.SetTextures(textures.White().Id(), GlyphTexture(fonts.Regular()).Id());
    for (const MeshDraw& m : scene.meshes) {
        if (!m.castShadow || m.transparent || !visible(m.layer)) continue;
        float low = 1e30f;
        for (const Vec3& c : unitCorners) low = std::min(low, m.objectToWorld.MultiplyPoint3x4(c).y);
        const float lift = low - surface;
        if (lift <= 0.01f) continue;
        const float fade = std::min(lift / ShadowFadeInLift, 1.0f);
        const float darkness = ShadowDarkness * fade * fade / (1.0f + lift);
        // The footprint of the thing's middle slice, thrown along the light onto the surface.
        Vec3 footprint[4];
        Vec3 middle;
        for (int i = 0; i < 4; ++i) {
            const Vec3 c = unitCorners[i] + Vec3{0.0f, 0.5f, 0.0f};
            const Vec3 p = m.objectToWorld.MultiplyPoint3x4(c);
            const float t = (p.y - planeY) / -along.y;
            footprint[i] = p + along * t;
            middle += footprint[i] * 0.25f;
        }
        // Three nested layers, each a little wider and as faint: a penumbra that widens with the
        // height.
        for (int layer = 0; layer < 3; ++layer) {
            const float grow = 0.92f + (0.12f + ShadowSpread * lift) * static_cast<float>(layer);
            Vec3 corners[4];
            for (int i = 0; i < 4; ++i) corners[i] = middle + (footprint[i] - middle) * grow;
            const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            QuadLook look;
            look.color = Color(0.05f, 0.05f, 0.1f, darkness / 3.0f * (layer == 0 ? 1.4f : 0.8f));
            look.shape = BatchShape::Rounded;
            look.cornerRadius = 0.3f;
            const float w = (corners[1] - corners[0]).Magnitude(), h = (corners[3] - corners[0]).Magnitude();
            look.aspect = h > 0 ? w / h : 1.0f;
            if (w < 1e-4f || h < 1e-4f) break;
            batch.AddQuad(corners, uv, uv, look);
            ++stats.quads;
        }
    }
}

void GlRenderer::DrawSprite(const SpriteDraw& s) {
    const Vec3 local[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    Vec3 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = s.quadToWorld.MultiplyPoint3x4(local[i]);
    float u0 = s.uvMin.x, u1 = s.uvMax.x, v0 = s.uvMin.y, v1 = s.uvMax.y;
    if (s.flipX) std::swap(u0, u1);
    if (s.flipY) std::swap(v0, v1);
    const Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QuadLook look;
    look.color = s.color;
    look.shape = ShapeOf(s.shape);
    look.cornerRadius = RoundedCornerRadius;
    float w = (corners[1] - corners[0]).Magnitude(), h = (corners[3] - corners[0]).Magnitude();
    look.aspect = h > 0 ? w / h : 1.0f;
    batch.SetTextures(textures.Get(s.texture).Id(), GlyphTexture(fonts.Regular()).Id());
    batch.AddQuad(corners, uv, unit, look);
    ++stats.quads;
}

void GlRenderer::DrawWorldText(const WorldTextDraw& t) {
    const Font& font = fonts.Get(t.font, t.bold);
    TextStyle style;
    style.size = font.LineHeight() > 0 ? t.lineHeight / font.LineHeight() : t.lineHeight;
    style.lineSpacing = t.lineSpacing;
    style.hAlign = t.alignment;
    style.vAlign = t.anchorV;
    // Measure first, so that the block can be anchored while its lines keep their own alignment.
    TextLayoutResult measured = LayoutText(font, t.text, style, {0, 0, 1e6f, 0});
    float w = measured.width;
    LayoutRect rect{0, 0, w, 0};
    if (t.anchorH == HAlign::Center) rect = {-w * 0.5f, 0, w * 0.5f, 0};
    if (t.anchorH == HAlign::Right) rect = {-w, 0, 0, 0};
    TextLayoutResult laid = LayoutText(font, t.text, style, rect);
    batch.SetTextures(textures.White().Id(), GlyphTexture(font).Id());
    QuadLook look;
    look.color = t.color;
    look.glyph = true;
    for (const PlacedGlyphBox& b : laid.boxes) {
        const Vec3 corners[4] = {t.objectToWorld.MultiplyPoint3x4({b.x0, b.y0, 0}),
                                 t.objectToWorld.MultiplyPoint3x4({b.x1, b.y0, 0}),
                                 t.objectToWorld.MultiplyPoint3x4({b.x1, b.y1, 0}),
                                 t.objectToWorld.MultiplyPoint3x4({b.x0, b.y1, 0})};
        const Vec2 uv[4] = {{b.u0, b.v0}, {b.u1, b.v0}, {b.u1, b.v1}, {b.u0, b.v1}};
        const Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.AddQuad(corners, uv, unit, look);
        ++stats.quads;
    }
}

void GlRenderer::DrawUiItem(const UiDraw& item) {
    const UiFrame& f = item.frame;
    if (f.width <= 0 || f.height <= 0) return;
    if (item.kind == UiDraw::Kind::Image) {
        const UiImage& im = item.image;
        if (im.color.a <= 0.0f) return;
        float x0 = 0, y0 = 0, x1 = f.width, y1 = f.height;
        if (im.preserveAspect > 0) {
            float want = im.preserveAspect;
            float have = f.width / f.height;
            if (have > want) {
                float w = f.height * want;
                x0 = (f.width - w) * 0.5f;
                x1 = x0 + w;
            } else {
                float h = f.width / want;
                y0 = (f.height - h) * 0.5f;
                y1 = y0 + h;
            }
        }
        const Vec2 p0 = f.At(x0, y0), p1 = f.At(x1, y0), p2 = f.At(x1, y1), p3 = f.At(x0, y1);
        const Vec3 corners[4] = {{p0.x, p0.y, 0}, {p1.x, p1.y, 0}, {p2.x, p2.y, 0}, {p3.x, p3.y, 0}};
        const Vec2 uvMin = im.uvMin, uvMax = im.uvMax;
        const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
        const Vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        QuadLook look;
        look.color = im.color;
        look.shape = ShapeOf(im.shape);
        look.cornerRadius = RoundedCornerRadius;
        look.aspect = (x1 - x0) / (y1 - y0);
        look.fill = im.fill;
        look.fillAmount = im.fillAmount;
        look.fillOrigin = im.fillOrigin;
        look.fillClockwise = im.fillClockwise;
        batch.SetTextures(textures.Get(im.texture).Id(), GlyphTexture(fonts.Regular()).Id());
        batch.AddQuad(corners, uv, unit, look);
        ++stats.quads;
        return;
    }
    const UiText& tx = item.text;
    if (tx.text.empty() || tx.color.a <= 0.0f) return;
    const Font& font = fonts.Get(tx.font, tx.bold);
    TextLayoutResult laid = LayoutText(font, tx.text, tx.style, {0, 0, f.width, f.height});
    batch.SetTextures(textures.White().Id(), GlyphTexture(font).Id());
    QuadLook look;
    look.color = tx.color;
    look.glyph = true;
    for (const PlacedGlyphBox& b : laid.boxes) {
        const Vec2 p0 = f.At(b.x0, b.y0), p1 = f.At(b.x1, b.y0), p2 = f.At(b.x1, b.y1), p3 = f.At(b.x0, b.y1);
        const Vec3 corners[4] = {{p0.x, p0.y, 0}, {p1.x, p1.y, 0}, {p2.x, p2.y, 0}, {p3.x, p3.y, 0}};
        const Vec2 uv[4] = {{b.u0, b.v0}, {b.u1, b.v0}, {b.u1, b.v1}, {b.u0, b.v1}};
        const Vec2 local[4] = {{b.x0 / f.width, b.y0 / f.height},
                               {b.x1 / f.width, b.y0 / f.height},
                               {b.x1 / f.width, b.y1 / f.height},
                               {b.x0 / f.width, b.y1 / f.height}};
        batch.AddQuad(corners, uv, local, look);
        ++stats.quads;
    }
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace crease::app
