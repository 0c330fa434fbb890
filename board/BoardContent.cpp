// The board's authored content. Values here are the designer's: the curves' timing, the sizes, the
// camera's framing reference points; the comments say what each was tuned for.
#include "board/BoardContent.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "behaviours/SelfDestruct.h"
#include "board/Base.h"
#include "board/Block.h"
#include "board/BlockGenerator.h"
#include "board/BoardCursor.h"
#include "board/Click.h"
#include "board/DirectionalLightBhv.h"
#include "board/EditModeInstanceBhv.h"
#include "board/MapBuilder.h"
#include "board/PressHighlight.h"
#include "board/Tile.h"
#include "board/TileColorData.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "camera/CameraController.h"
#include "camera/CameraFollower.h"
#include "camera/CameraShake.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/input/FingerGestures.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace crease {

namespace {

// The number's text: bold, lying in the tile's top face; TileNumberStyle sizes and colours it. A
// text faces -z; turned +90 degrees about x it faces up (+y) with its top towards +z, the top of
// the screen.
constexpr engine::Vec3 TextEuler{90.0f, 0.0f, 0.0f};
constexpr float TextHeightAboveTile = 0.06f;
constexpr int TextFontSize = 10;
// Lines of characterSize c stand c units tall (font size 10). The bold digits are about 0.6 of a
// line wide and 0.63 tall, so 0.55 gives two digits 0.66 across and 0.34 tall on the 0.92 square,
// and four digits at 0.3 come to 0.72 across.
constexpr float NumberCharacterSizes[] = {0.55f, 0.55f, 0.4f, 0.3f};
constexpr float LongNumberCharacterSize = 0.24f;  // five digits and more, for boards beyond 2048
// Lines of 34 characters come to about 4.5 units across: inside the default view of a phone.
constexpr float ErrorCharacterSize = 0.28f;

engine::TextMesh* AddFlatText(engine::GameObject* owner, const std::string& text, float characterSize) {
    auto* mesh = owner->AddComponent<engine::TextMesh>(text);
    mesh->color = engine::Color::White();
    mesh->fontSize = TextFontSize;
    mesh->characterSize = characterSize;
    mesh->bold = true;
    mesh->anchor = engine::TextMesh::Anchor::MiddleCenter;
    mesh->alignment = engine::TextMesh::Alignment::Center;
    return mesh;
}

engine::GameObject* CreateTilesObject(engine::World& world, engine::GameObject* level) {
    // At the origin, unrotated and unscaled: the board mixes tiles' local and world positions.
    return world.CreateObject("Tiles", &level->transform);
}

engine::GameObject* CreateLevelRoot(engine::World& world, const BoardScene& scene) {
    engine::GameObject* root = world.CreateTemplate("Level");
    auto* counter = root->AddComponent<TileCounter>();
    auto* click = root->AddComponent<Click>();
    auto* undo = root->AddComponent<UndoMove>();
    click->tileCounter = counter;
    click->pivotPoint = scene.pivot;
    click->tile = scene.tileTemplate;
    click->tileColorData = scene.tileColorData;
    click->flipCurve = scene.flipCurve;
    click->invalidFlipCurve = scene.invalidFlipCurve;
    click->mergeParticleEffectPrefab = scene.mergeEffectTemplate;
    undo->tileCounter = counter;
    undo->click = click;
    undo->tile = scene.tileTemplate;
    root->AddComponent<TileNumberStyle>()->tileCounter = counter;
    return root;
}

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float RelativeLuminance(engine::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

float TileNumberStyle::CharacterSizeFor(std::size_t digits) {
    if (digits == 0) return NumberCharacterSizes[0];
    return digits <= std::size(NumberCharacterSizes) ? NumberCharacterSizes[digits - 1]
                                                     : LongNumberCharacterSize;
}

float TileNumberStyle::ContrastRatio(engine::Color a, engine::Color b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color TileNumberStyle::InkFor(engine::Color tile, engine::Color light, engine::Color dark) {
    return ContrastRatio(tile, dark) > ContrastRatio(tile, light) ? dark : light;
}

void TileNumberStyle::Restyle(engine::GameObject& tile) const {
    engine::TextMesh* text = tile.GetComponentInChildren<engine::TextMesh>(true);
    if (!text) return;
    text->characterSize = CharacterSizeFor(text->text.size());
    if (const auto* renderer = tile.GetComponent<engine::MeshRenderer>();
        renderer && renderer->sharedMaterial)
        text->color = InkFor(renderer->sharedMaterial->color, lightInk, darkInk).WithAlpha(text->color.a);
}

void TileNumberStyle::Restyle(Styled& styled) const {
    engine::TextMesh* text = styled.text.Get();
    if (!text) return;
    styled.digits = text->text.size();
    text->characterSize = CharacterSizeFor(styled.digits);
    const engine::MeshRenderer* renderer = styled.renderer.Get();
    styled.hasColour = renderer && renderer->sharedMaterial;
    if (!styled.hasColour) return;
    styled.colour = renderer->sharedMaterial->color;
    text->color = InkFor(styled.colour, lightInk, darkInk).WithAlpha(text->color.a);
}

void TileNumberStyle::LateUpdate() {
    TileCounter* counter = tileCounter.Get();
    if (!counter) return;
    const engine::TweenSystem* tweens = engine::TweenSystem::Current();
    const std::uint64_t tweenStamp = tweens ? tweens->ActivityStamp() : 0;
    if (counter->numbersRevision != seenNumbers_) {
        // Tiles came or went, or numbers were set: every number in play is looked up afresh.
        seenNumbers_ = counter->numbersRevision;
        seenTweens_ = tweenStamp;
        styled_.clear();
        styled_.reserve(counter->playableTiles.size());
        for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
            engine::GameObject* tile = ref.Get();
            if (!tile) continue;
            Styled& s = styled_.emplace_back();
            s.text = tile->GetComponentInChildren<engine::TextMesh>(true);
            s.renderer = tile->GetComponent<engine::MeshRenderer>();
            Restyle(s);
        }
        return;
    }
    if (tweenStamp == seenTweens_) return;
    // A tween ran: a tile's colour may be fading; only numbers whose colour or length moved change.
    seenTweens_ = tweenStamp;
    for (Styled& s : styled_) {
        const engine::TextMesh* text = s.text.Get();
        if (!text) continue;
        const engine::MeshRenderer* renderer = s.renderer.Get();
        const bool hasColour = renderer && renderer->sharedMaterial;
        if (text->text.size() != s.digits || hasColour != s.hasColour ||
            (hasColour && !(renderer->sharedMaterial->color == s.colour)))
            Restyle(s);
    }
}

engine::AnimationCurve FlipCurve() {
    // 0.35 s, slow at both ends: the tiles lift off gently and settle, the merge comes at 95 %.
    return engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 0.35f, 1.0f);
}

engine::AnimationCurve InvalidFlipCurve() {
    // A lift of about a fifth of a right angle and back in 0.3 s: enough to read as "no", ending
    // at exactly 0 so the tiles land where they were.
    return engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.15f, 0.12f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f, 0.0f}});
}

engine::GameObject* CreateTileTemplate(engine::World& world, const std::shared_ptr<TileColorData>& colours,
                                       int number) {
    engine::GameObject* tile = world.CreateTemplate("Tile");
    tile->tag = "Tile";
    tile->SetLayer(engine::Layers::NameToLayer("Tile"));
    engine::MaterialPtr material = colours ? colours->MaterialFor(number) : nullptr;
    if (!material) material = engine::Material::Create("Tile", engine::Color::White());
    auto* behaviour = tile->AddComponent<Tile>();
    // The number agrees with the text from the start: a tile made from the template (a merge of two
    // 2048s keeps the template's number) is read before it has started and parsed its text.
    behaviour->number = number;
    behaviour->tileMaterial = material;
    behaviour->tileColorData = colours;
    tile->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Box, TileMeshSize)->castShadows = true;
    tile->AddComponent<engine::BoxCollider>()->size = TileColliderSize;
    engine::GameObject* text = world.CreateObject("Text", &tile->transform);
    text->transform.SetLocalPosition({0.0f, TextHeightAboveTile, 0.0f});
    text->transform.SetLocalRotation(engine::Quat::Euler(TextEuler));
    const std::string digits = std::to_string(number);
    engine::TextMesh* mesh = AddFlatText(text, digits, TileNumberStyle::CharacterSizeFor(digits.size()));
    mesh->color = TileNumberStyle::InkFor(material->color, TileNumberStyle::DefaultLightInk,
                                          TileNumberStyle::DefaultDarkInk);
    return tile;
}

engine::GameObject* CreateMergeEffectTemplate(engine::World& world) {
    // A flat square a little larger than a tile, floating just above its number; the merge lifts it
    // by its scale's y. It fades out in half a second and removes itself soon after.
    engine::GameObject* effect = world.CreateTemplate("MergeEffect");
    effect->transform.SetLocalScale({1.1f, 0.08f, 1.1f});
    engine::MaterialPtr material = engine::Material::Create("MergeEffect", engine::Color::White());
    material->transparent = true;
    material->unlit = true;
    effect->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Plane);
    effect->AddComponent<SelfDestruct>()->time = MergeEffectLifetime;
    return effect;
}

engine::GameObject* CreateBlockTemplate(engine::World& world,
                                        const std::shared_ptr<const ZoningData>& zones) {
    engine::GameObject* block = world.CreateTemplate("Block");
    engine::MaterialPtr material = zones && !zones->zones.empty() ? zones->zones.front().backgroundMaterial
                                                                  : engine::Material::Create("Block");
    // A hair wider than the cell, so that no crack between neighbours lets the ground through.
    block->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Box,
                                              engine::Vec3{1.004f, BlockThickness, 1.004f});
    // The trigger reaches through the tiles' layer and stays inside its own cell, so it meets the
    // tile on its cell and no neighbour.
    auto* trigger = block->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {0.9f, 0.6f, 0.9f};
    trigger->center = {0.0f, -BlockTop + BlockThickness * 0.5f, 0.0f};
    // A trigger hears of what overlaps it only where one of the two has a body: the block's is
    // kinematic, so nothing moves it.
    auto* body = block->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    block->AddComponent<Block>()->zoningData = zones;
    // A block only cares about the tile on its cell: on a layer of their own the blocks meet
    // neither each other nor the swipe's slab, which lies under every one of them.
    const int backdrop = engine::Layers::NameToLayer("Backdrop");
    block->SetLayer(backdrop);
    engine::Layers::SetCollision(backdrop, backdrop, false);
    engine::Layers::SetCollision(backdrop, engine::Layers::NameToLayer("Raycast Only"), false);
    return block;
}

BoardCursor* CreateBoardCursor(engine::World& world) {
    engine::GameObject* root = world.CreateObject("BoardCursor");
    auto* cursor = root->AddComponent<BoardCursor>();
    engine::GameObject* frame = world.CreateObject("Frame", &root->transform);
    engine::MaterialPtr ink = engine::Material::Create("BoardCursor", CursorColour);
    ink->unlit = true;
    // Four bars just outside the tile's square, drawn over everything of the board.
    constexpr float reach = 0.5f, bar = 0.07f;
    for (int side = 0; side < 4; ++side) {
        engine::GameObject* b = world.CreateObject("Bar", &frame->transform);
        const bool alongX = side < 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        b->transform.SetLocalPosition(alongX ? engine::Vec3{0.0f, 0.0f, sign * reach}
                                             : engine::Vec3{sign * reach, 0.0f, 0.0f});
        b->AddComponent<engine::MeshRenderer>(ink, engine::Mesh::Box,
                                              alongX ? engine::Vec3{2.0f * reach + bar, 0.03f, bar}
                                                     : engine::Vec3{bar, 0.03f, 2.0f * reach + bar});
    }
    frame->SetActive(false);
    cursor->frame = frame;
    return cursor;
}

BoardScene CreateBoardScene(engine::World& world, std::shared_ptr<TileColorData> colours,
                            std::shared_ptr<const ZoningData> zones) {
    BoardScene scene;
    if (engine::FingerGestures* gestures = engine::FingerGestures::Current()) {
        gestures->swipeDistance = SwipeMinimumPixels;
        gestures->swipeTime = SwipeLongestSeconds;
    }
    scene.zoningData = zones ? std::move(zones) : ZoningData::Load(ZoningData::DefaultPath());
    // The ground: as wide and deep as the block field, in the zone's empty-spot colour.
    scene.ground = world.CreateObject("Base");
    scene.ground->transform.SetPosition({0.0f, GroundY, 0.0f});
    scene.ground->transform.SetLocalScale({BackdropScale, 1.0f, BackdropScale});
    engine::MaterialPtr groundMaterial =
        scene.zoningData->baseMaterial ? scene.zoningData->baseMaterial : engine::Material::Create("Base");
    scene.ground->AddComponent<engine::MeshRenderer>(groundMaterial, engine::Mesh::Box,
                                                     engine::Vec3{4.6f, 0.02f, 5.6f});
    scene.ground->AddComponent<Base>()->zoningData = scene.zoningData;
    auto* instance = scene.ground->AddComponent<EditModeInstanceBhv>();
    instance->scale = scene.ground->transform.LocalScale();
    // The blocks stand half a unit above the generator: it lies so that their tops meet BlockTop.
    scene.blockTemplate = CreateBlockTemplate(world, scene.zoningData);
    scene.blockGenerator = world.CreateObject("BlockGenerator");
    scene.blockGenerator->transform.SetPosition({0.0f, BlockTop - BlockThickness * 0.5f - 0.5f, 0.0f});
    world.CreateObject("Blocks", &scene.blockGenerator->transform);
    auto* generator = scene.blockGenerator->AddComponent<BlockGenerator>();
    generator->block = scene.blockTemplate;
    world.CreateObject("Map")->AddComponent<MapBuilder>();
    CreateBoardCursor(world);
    world.CreateObject("PressHighlight")->AddComponent<PressHighlight>();

    scene.tileColorData = colours ? std::move(colours) : TileColorData::Load(TileColorData::DefaultPath());
    scene.tileTemplate = CreateTileTemplate(world, scene.tileColorData);
    scene.mergeEffectTemplate = CreateMergeEffectTemplate(world);
    scene.pivot = world.CreateObject("Pivot");
    // What the swipe's ray hits: a thin slab just under the tiles, far larger than any board, so a
    // swipe that starts in a gap still finds the tiles around it.
    scene.raycastPlane = world.CreateObject("RaycastPlane");
    scene.raycastPlane->SetLayer(engine::Layers::NameToLayer("Raycast Only"));
    scene.raycastPlane->transform.SetPosition({0.0f, -0.1f, 0.0f});
    scene.raycastPlane->AddComponent<engine::BoxCollider>()->size = {500.0f, 0.02f, 500.0f};
    // The sun: from the front and above, so that a tile lying flat shows its own colour (the
    // renderer's ambient and this light's share add up to it) and one turning towards the eye
    // brightens, then darkens as its face turns away.
    scene.light = world.CreateObject("Directional Light");
    scene.light->transform.SetPosition(LightPosition);
    scene.light->transform.LookAt({0.0f, 0.0f, 0.0f});
    auto* sun = scene.light->AddComponent<engine::Light>();
    sun->color = engine::Color::FromHex(0xFFF8EC);
    sun->intensity = LightIntensity;
    scene.light->AddComponent<DirectionalLightBhv>()->rotationSpeed = LightCircleSpeed;
    scene.flipCurve = FlipCurve();
    scene.invalidFlipCurve = InvalidFlipCurve();
    return scene;
}

CameraRig CreateCameraRig(engine::World& world) {
    CameraRig rig;
    rig.target = world.CreateObject("CameraTarget");
    rig.root = world.CreateObject("CameraRig");
    engine::GameObject* cameraObject = world.CreateObject("Main Camera", &rig.root->transform);
    cameraObject->tag = "MainCamera";
    // Looking down at the board from a little in front of it: +CameraPitch about x turns the view
    // direction (+z) down towards -y and keeps the camera's up in the y-z plane, so world +x is
    // the right of the screen and +z its top, as straight down, while a fold lifts its tiles
    // towards the eye and the turning half reads as paper turning over, not as a squash. The
    // narrow perspective keeps the far rows nearly as large as the near ones.
    const engine::Quat look = engine::Quat::Euler(CameraPitch, 0.0f, 0.0f);
    cameraObject->transform.SetLocalRotation(look);
    cameraObject->transform.SetLocalPosition(look * engine::Vec3::Forward() * -CameraHeight);
    rig.camera = cameraObject->AddComponent<engine::Camera>();
    rig.camera->orthographic = false;
    rig.camera->fieldOfView = CameraFieldOfView;
    rig.camera->orthographicSize = 5.0f;
    rig.camera->nearClipPlane = 0.3f;
    rig.camera->farClipPlane = 100.0f;
    rig.camera->backgroundColor = engine::Color::FromHex(0xF2EEE6);
    cameraObject->AddComponent<CameraShake>();

    rig.follower = rig.root->AddComponent<CameraFollower>();
    rig.follower->target = rig.target;
    rig.controller = rig.root->AddComponent<CameraController>();
    rig.controller->mainCamera = rig.camera;
    rig.controller->cameraFollower = rig.follower;
    // Half the board's width, tile edges included (0.92 beyond the centres), against the size, and
    // 1 / (0.885 a) against the aspect ratio a through the 9:16 portrait (0.5625) and the 16:9
    // landscape (1.778) screens: a board seen straight down then takes 88.5 % of the screen's
    // width. The first point's size, the smallest, lets even one tile grow as large as it fits.
    rig.controller->tileWidthOrthoSize1 = {0.0f, 0.46f};
    rig.controller->tileWidthOrthoSize2 = {8.0f, 4.46f};
    rig.controller->aspectRatioOrthoMultiplier1 = {0.5625f, 2.0088f};
    rig.controller->aspectRatioOrthoMultiplier2 = {1.7778f, 0.6356f};
    // The fit then takes depth, the tilt and the HUD's bands (230 of the reference 1920 units at
    // the top and at the bottom) into account: 88.5 % of the free width or height, whichever binds.
    rig.controller->fitBoardToScreen = true;
    rig.controller->boardFill = 0.885f;
    rig.controller->screenTopBand = HudBandShare;
    rig.controller->screenBottomBand = HudBandShare;
    rig.controller->tileExtent = TileMeshSize.x;
    rig.controller->tileThickness = TileMeshSize.y;
    return rig;
}

engine::GameObject* CreateLevelTemplate(engine::World& world, const LevelDefinition& level,
                                        const BoardScene& scene) {
    engine::GameObject* root = CreateLevelRoot(world, scene);
    engine::GameObject* tiles = CreateTilesObject(world, root);
    if (!scene.tileTemplate) {
        engine::Log::Error("CreateLevelTemplate: the scene has no tile template");
        return root;
    }
    for (const BoardTile& t : level.tiles) {
        engine::GameObject* copy = world.Instantiate(scene.tileTemplate, {t.x, 0.0f, t.z},
                                                     engine::Quat::Identity(), &tiles->transform);
        // The number travels as the child text, as a designer types it; the tile reads it when it
        // starts. The material is the number's own shared one.
        if (auto* text = copy->GetComponentInChildren<engine::TextMesh>(true))
            text->text = std::to_string(t.number);
        engine::MaterialPtr material =
            scene.tileColorData ? scene.tileColorData->MaterialFor(t.number) : nullptr;
        if (material) {
            copy->GetComponent<engine::MeshRenderer>()->sharedMaterial = material;
            copy->GetComponent<Tile>()->tileMaterial = material;
        }
    }
    return root;
}

engine::GameObject* CreateErrorLevelTemplate(engine::World& world, const std::string& problem,
                                             const BoardScene& scene) {
    engine::GameObject* root = CreateLevelRoot(world, scene);
    CreateTilesObject(world, root);
    // Lies where the camera looks when there are no tiles to frame; dark on the light background.
    engine::GameObject* message = world.CreateObject("LevelError", &root->transform);
    message->transform.SetLocalPosition({0.0f, 0.1f, 0.0f});
    message->transform.SetLocalRotation(engine::Quat::Euler(TextEuler));
    engine::TextMesh* text =
        AddFlatText(message, "This level cannot be played:\n" + WrapText(problem, 34), ErrorCharacterSize);
    text->color = engine::Color::FromHex(0x8E1B10);
    text->bold = false;
    return root;
}

engine::GameObject* LoadLevelTemplate(engine::World& world, const std::string& path,
                                      const BoardScene& scene) {
    LevelParseResult parsed = LoadLevelFile(path);
    if (!parsed.Ok()) {
        engine::Log::Error("Level file " + parsed.error);
        return CreateErrorLevelTemplate(world, parsed.error, scene);
    }
    return CreateLevelTemplate(world, *parsed.level, scene);
}

std::string WrapText(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // A word longer than a line (a path) is cut after its last slash that fits, or where the
        // line ends, so that a file's own name stays in one piece.
        while (word.size() > width) {
            if (lineLength > 0) {
                out += '\n';
                lineLength = 0;
            }
            std::size_t cut = word.rfind('/', width - 1);
            cut = cut == std::string::npos || cut == 0 ? width : cut + 1;
            out += word.substr(0, cut);
            word.erase(0, cut);
            lineLength = cut;
        }
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

}  // namespace crease
