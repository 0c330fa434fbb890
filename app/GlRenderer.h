// Draws a frame's lists with OpenGL: per camera the opaque meshes lit by the directional light, then
// everything see-through (fading meshes, sprites, the tiles' number texts) back to front, and finally
// the UI, unlit, in drawable pixels. Texts use the regular and bold faces' distance-field atlases.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Font.h"
#include "app/FontLibrary.h"
#include "app/MeshLibrary.h"
#include "app/QuadBatch.h"
#include "app/RenderList.h"
#include "app/ShaderProgram.h"
#include "app/StaticBatch.h"
#include "app/Texture.h"
#include "app/TextureCache.h"
#include "app/Window.h"

namespace crease::app {

struct RendererOptions {
    std::string assetRoot = TextureCache::DefaultAssetRoot();
    FontSearch fonts = FontSearch::Default();
    // Merge the meshes that stand still into one buffer (see StaticBatch); off only to compare.
    bool mergeStill = true;
};

struct FrameStats {
    int meshes = 0;             // drawn one at a time
    int mergedMeshes = 0;       // drawn from the merged buffer
    bool mergeRebuilt = false;  // the merged buffer was built anew for this frame
    int quads = 0;
    int drawCalls = 0;
};

// The engine's world is left-handed and OpenGL's eye space right-handed; this is the only place the
// two meet (see the definition).
Mat4 GlClipFromWorld(const CameraPass& camera);

class GlRenderer {
  public:
    // Needs the window's context current. Null with `error` set when the shaders do not build.
    static std::unique_ptr<GlRenderer> Create(GlProfile profile, const RendererOptions& options,
                                              std::string* error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws one frame into the default framebuffer of the given drawable size.
    void Render(const SceneList& scene, const UiList& ui, int drawableWidth, int drawableHeight);
    // The framebuffer as RGBA, rows bottom first; call before the swap.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;

    FontLibrary& Fonts() { return fonts; }
    const FrameStats& Stats() const { return stats; }
    TextureCache& Textures() { return textures; }

  private:
    GlRenderer(const RendererOptions& options)
        : mergeStill(options.mergeStill),
          textures(options.assetRoot),
          fonts(options.fonts, options.assetRoot) {}
    void DrawCamera(const SceneList& scene, const CameraPass& camera, int width, int height);
    void DrawMesh(const MeshDraw& mesh, const Mat4& clip, const DirectionalLight& light, const Vec3& eye);
    void DrawShadows(const SceneList& scene, const DirectionalLight& light,
                     const std::function<bool(int)>& visible);
    void DrawSprite(const SpriteDraw& sprite);
    void DrawWorldText(const WorldTextDraw& text);
    void DrawUiItem(const UiDraw& item);
    const Texture& GlyphTexture(const Font& font);

    GlProfile profile = GlProfile::Core;
    struct MeshUniforms {
        GLint clipFromObject, worldFromObject, worldNormal, uvTransform, color, backColor, toLight,
            lightColor, ambient, eye, sideShade, specular, unlit;
    };
    struct MeshShader {
        ShaderProgram program;
        MeshUniforms u{};
    };
    MeshShader meshShaders[2];  // untextured, textured
    bool mergeStill = true;
    StaticBatch still;
    std::vector<bool> merged;  // one a mesh of the frame: drawn from `still`
    QuadBatch batch;
    std::unique_ptr<MeshLibrary> meshes;
    TextureCache textures;
    FontLibrary fonts;
    struct Atlas {
        Texture texture;
        int revision = -1;
    };
    std::unordered_map<const Font*, Atlas> atlases;
    GLuint clampSampler = 0, repeatSampler = 0, glyphSampler = 0;
    FrameStats stats;
};

}  // namespace crease::app
