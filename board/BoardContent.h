// The board's authored content, built in code: the tile and merge-effect templates, the pivot, the
// "Raycast Only" collider under the board, the camera rig with its framing reference points and
// the "CameraError" shake, the fold curves, and level templates made from level files.
//
// The game scene builds a BoardScene and a CameraRig once per scene load, inside the scene's
// creation batch, and the game controller instantiates a level template made with
// CreateLevelTemplate (or LoadLevelTemplate) under the scene root. Everything made here is what
// the editor would have authored; nothing here runs game logic of its own (TileNumberStyle only
// dresses the numbers).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "board/LevelFile.h"
#include "board/ZoningData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace crease {

class BoardCursor;
class CameraController;
class CameraFollower;
class TileColorData;
class TileCounter;

// --- the authored values

// Fold progress against seconds: a quick eased flip from 0 to 1.
engine::AnimationCurve FlipCurve();
// The refusal: a small swing up and back to exactly 0.
engine::AnimationCurve InvalidFlipCurve();

// Sizes of a tile; adjacent tile centres are 1 apart, so the colliders of neighbours touch and the
// meshes leave a small gap between the squares.
inline constexpr engine::Vec3 TileMeshSize{0.92f, 0.1f, 0.92f};
inline constexpr engine::Vec3 TileColliderSize{1.0f, 0.1f, 1.0f};
// The tile numbers' look, on the level's root: every number as large as its digits allow inside
// the square, in the light or the dark ink, whichever stands out more from its tile's colour. It
// looks late in the frame, so that a tile made by a merge or an undo earlier in the frame is drawn
// right from its first frame, whatever its number and its material (a skin may change them); it
// looks only in frames in which a number or a colour can have changed (the registry says a tile
// came or a number was set, or a tween ran), and restyles only the tiles whose number or colour did.
class TileNumberStyle : public engine::Behaviour<TileNumberStyle> {
  public:
    static constexpr engine::Color DefaultLightInk = engine::Color::White();
    static constexpr engine::Color DefaultDarkInk = engine::Color::FromHex(0x1B1F2E);

    engine::Ref<TileCounter> tileCounter;
    engine::Color lightInk = DefaultLightInk;
    engine::Color darkInk = DefaultDarkInk;

    TileNumberStyle() = default;
    // A copy styles its own board from scratch.
    TileNumberStyle(const TileNumberStyle& o)
        : Behaviour(o), tileCounter(o.tileCounter), lightInk(o.lightInk), darkInk(o.darkInk) {}

    void LateUpdate() override;
    // Restyles one tile's number now.
    void Restyle(engine::GameObject& tile) const;

    // The character size of a number of `digits` digits, with the tile text's font size: one or
    // two digits stand about two fifths of the tile tall, four still fit across it with a margin.
    static float CharacterSizeFor(std::size_t digits);
    // The ink, of the two, with the greater contrast against `tile` (relative luminances).
    static engine::Color InkFor(engine::Color tile, engine::Color light, engine::Color dark);
    // The contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
    static float ContrastRatio(engine::Color a, engine::Color b);

  private:
    // What a tile's number was last styled for.
    struct Styled {
        engine::Ref<engine::TextMesh> text;
        engine::Ref<engine::MeshRenderer> renderer;
        std::size_t digits = 0;
        engine::Color colour;
        bool hasColour = false;
    };
    void Restyle(Styled& styled) const;
    std::vector<Styled> styled_;
    std::uint64_t seenNumbers_ = ~0ull;
    std::uint64_t seenTweens_ = ~0ull;
};

// How the camera looks at the board: pitched down by CameraPitch degrees (90 is straight down),
// CameraHeight from its rig as authored (the framing then moves it to fit the board), with a
// narrow vertical field of view.
inline constexpr float CameraHeight = 20.0f;
inline constexpr float CameraPitch = 64.0f;
inline constexpr float CameraFieldOfView = 30.0f;
// The share of the screen's height that the HUD keeps at the top and at the bottom for itself.
inline constexpr float HudBandShare = 230.0f / 1920.0f;
// The scene's light: where it stands (it looks at the origin) and how strong it is.
inline constexpr engine::Vec3 LightPosition{1.5f, 10.0f, -9.0f};
inline constexpr float LightIntensity = 0.62f;
// Degrees a second the light circles the origin (about the axis (0, 1, -1), which it stands close
// to, so the board's shading drifts only a little).
inline constexpr float LightCircleSpeed = 1.0f;
// The backdrop's block field lies with its top just under the tiles' faces, so the tiles stand a
// little proud of it; the ground lies under the blocks. BackdropScale is the ground's x and z scale:
// the field is 5 x 6 times as many blocks, enough to reach the edges of the view around any
// shipped board.
inline constexpr float BlockThickness = 0.08f;
inline constexpr float BlockTop = 0.0f;
inline constexpr float GroundY = -0.1f;
inline constexpr float BackdropScale = 3.0f;
// What the touch-gesture package counts as a swipe on the board: a drag of at least this many
// pixels at 160 dpi (scaled by the screen's density), however slowly it is made, up to a finger
// held this long. A tap or a tremble of the finger stays below the distance.
inline constexpr float SwipeMinimumPixels = 30.0f;
inline constexpr float SwipeLongestSeconds = 10.0f;
// The keyboard cursor's frame.
inline constexpr engine::Color CursorColour = engine::Color::FromHex(0xE0562B);
// How long a merge effect stays before it removes itself; its fades take half a second.
inline constexpr float MergeEffectLifetime = 1.0f;

// The pieces of the game scene that every level's board refers to.
struct BoardScene {
    engine::GameObject* tileTemplate = nullptr;         // "Tile": a template
    engine::GameObject* mergeEffectTemplate = nullptr;  // "MergeEffect": a template
    engine::GameObject* pivot = nullptr;                // "Pivot", at the origin
    engine::GameObject* raycastPlane = nullptr;         // "RaycastPlane", on the layer "Raycast Only"
    engine::GameObject* light = nullptr;                // "Directional Light", aimed at the origin
    // The backdrop: the ground "Base", the "BlockGenerator" with its child "Blocks", the block
    // template, and the zones they take their look from.
    engine::GameObject* ground = nullptr;
    engine::GameObject* blockGenerator = nullptr;
    engine::GameObject* blockTemplate = nullptr;
    std::shared_ptr<const ZoningData> zoningData;
    std::shared_ptr<TileColorData> tileColorData;
    engine::AnimationCurve flipCurve;
    engine::AnimationCurve invalidFlipCurve;
};

// The camera rig: "CameraRig" (CameraFollower, CameraController) following "CameraTarget", with
// the orthographic "Main Camera" (tagged "MainCamera", with the "CameraError" shake) above it.
struct CameraRig {
    engine::GameObject* root = nullptr;
    engine::GameObject* target = nullptr;
    engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
    CameraFollower* follower = nullptr;
};

// A template tile showing `number`: the number's material (from `colours`, or a plain white one),
// the box collider on "Tile", the child "Text" lying flat and facing the camera.
engine::GameObject* CreateTileTemplate(engine::World& world, const std::shared_ptr<TileColorData>& colours,
                                       int number = 2);
engine::GameObject* CreateMergeEffectTemplate(engine::World& world);
// The templates, the pivot and the "Raycast Only" collider. Without colours, the asset at
// TileColorData::DefaultPath() is loaded (with its fallback).
// Without zones, the asset at ZoningData::DefaultPath() is loaded (with its fallback).
BoardScene CreateBoardScene(engine::World& world, std::shared_ptr<TileColorData> colours = nullptr,
                            std::shared_ptr<const ZoningData> zones = nullptr);
// The keyboard's cursor on the board, "BoardCursor", hidden until first used.
BoardCursor* CreateBoardCursor(engine::World& world);
// The block template of the backdrop.
engine::GameObject* CreateBlockTemplate(engine::World& world, const std::shared_ptr<const ZoningData>& zones);
CameraRig CreateCameraRig(engine::World& world);

// A level template: "Level" (TileCounter, Click, UndoMove, TileNumberStyle) with the child "Tiles" holding a
// copy of the tile template for each tile, its number given through its child text.
engine::GameObject* CreateLevelTemplate(engine::World& world, const LevelDefinition& level,
                                        const BoardScene& scene);
// The board of a level that could not be read: no tiles, and a text in view that names the problem.
engine::GameObject* CreateErrorLevelTemplate(engine::World& world, const std::string& problem,
                                             const BoardScene& scene);
// Reads a level file into a template; a file that cannot be read or parsed gives the error board
// and logs the error (which names the file, the line and the column).
engine::GameObject* LoadLevelTemplate(engine::World& world, const std::string& path, const BoardScene& scene);

// Breaks a message into lines of at most `width` characters at spaces, for world texts.
std::string WrapText(const std::string& text, std::size_t width);

}  // namespace crease
