// Runner scene composition.
#include "runner/RunnerScene.h"

#include <string>
#include <vector>

#include "behaviours/ContinuousRotate.h"
#include "behaviours/FollowTransform.h"
#include "behaviours/SelfDestruct.h"
#include "camera/CameraBhv.h"
#include "camera/CameraFollower.h"
#include "engine/anim/Animation.h"
#include "engine/anim/TweenComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "flow/GameContent.h"
#include "flow/GameController.h"
#include "flow/PreferenceKeys.h"
#include "flow/ScoreManager.h"
#include "runner/LevelGenerator.h"
#include "runner/Obstacle.h"
#include "runner/Player.h"
#include "runner/PlayerController.h"
#include "runner/Ragdoll.h"
#include "runner/RunnerRound.h"
#include "runner/SlidingPlayerMovement.h"
#include "runner/Water.h"
#include "services/InputController.h"
#include "ui/LandscapeAnchors.h"
#include "ui/ProgressBar.h"
#include "ui/Screens.h"
#include "ui/StartMenu.h"
#include "ui/UIBuild.h"
#include "upgrades/Coin.h"
#include "upgrades/UpgradeButton.h"
#include "upgrades/UpgradeManager.h"

namespace crease {

namespace {

using engine::Color;
using engine::Vec3;
namespace Palette = ui::Palette;

// The track: 6 units wide; the player's steering reaches 2 units either side of the middle.
constexpr float TrackWidth = 6.0f;
constexpr float SteeringReach = 2.0f;
// The track's parent stretches it: at the generator's ground length of 100 the ground runs from
// z = -100 to 300 and the obstacles from 65 to about 280.
constexpr float TrackStretch = 4.0f;
// Sits past the last obstacles, at about 280, and 10 units before the ground ends at 300, so there
// is still floor under a runner crossing the line.
constexpr float FinishZ = 290.0f;

// Position is local to the parent, and one size serves both the mesh and the collider so that what
// is seen is what is hit. Colliders are on by default; scenery that the runner must pass through
// has to ask for false.
engine::GameObject* Box(engine::World& world, const std::string& name, engine::Transform* parent,
                        Vec3 position, Vec3 size, Color color, bool collider = true) {
    engine::GameObject* o = world.CreateObject(name, parent);
    o->transform.SetLocalPosition(position);
    o->AddComponent<engine::MeshRenderer>(engine::Material::Create(name, color), engine::Mesh::Box, size);
    if (collider) o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
}

// Points are added in the order given as time and value pairs, with the other two fields of each
// keyframe left at zero.
engine::AnimationCurve Keys(std::initializer_list<std::pair<float, float>> points) {
    engine::AnimationCurve curve;
    for (const auto& [t, v] : points) curve.AddKey(engine::Keyframe{t, v, 0.0f, 0.0f});
    return curve;
}

// A to-and-fro slide across the track over `seconds`, looping.
engine::AnimationClipPtr SlideClip(const std::string& name, float from, float to, float seconds) {
    auto clip = engine::AnimationClip::Create(name, seconds, true);
    // The first and last keys hold the same value, so the loop closes without a jump. For -2 to 2
    // over 2.4 seconds the object is at -2, reaches 2 at 1.2 seconds and is back at -2 at 2.4.
    clip->AddTrack("", engine::AnimatedProperty::LocalPositionX,
                   Keys({{0.0f, from}, {seconds * 0.5f, to}, {seconds, from}}));
    return clip;
}

// A coin over the track: it spins, and the player's 2D sensor on the ground plane collects it.
void AddCoin(engine::World& world, engine::Transform* parent, Vec3 position) {
    // The root stays on the ground and carries only the sensor and the Coin component. What is
    // seen hangs on two children 0.9 higher, so spinning or lifting the face leaves the sensor
    // where it is.
    engine::GameObject* coin = world.CreateObject("Coin", parent);
    coin->transform.SetLocalPosition(position);
    auto* sensor = coin->AddComponent<engine::CircleCollider2D>();
    sensor->radius = 0.6f;
    sensor->isTrigger = true;
    engine::GameObject* face = world.CreateObject("Face", &coin->transform);
    face->transform.SetLocalPosition({0.0f, 0.9f, 0.0f});
    face->AddComponent<engine::MeshRenderer>(engine::Material::Create("Coin", Color::FromHex(0xF4B400)),
                                             engine::Mesh::Box, Vec3{0.7f, 0.7f, 0.12f});
    engine::GameObject* sparkle = world.CreateObject("Sparkle", &coin->transform);
    sparkle->transform.SetLocalPosition({0.0f, 0.9f, 0.0f});
    sparkle->AddComponent<engine::MeshRenderer>(
        engine::Material::Create("Sparkle", Color::FromHex(0xFFF3B0, 0.8f)), engine::Mesh::Sphere,
        Vec3{0.5f, 0.5f, 0.5f});
    auto* grow = sparkle->AddComponent<engine::TweenComponent>();
    grow->type = engine::TweenComponent::Type::Scale;
    grow->targetValue = {2.2f, 2.2f, 2.2f};
    grow->duration = 0.4f;
    auto* fade = sparkle->AddComponent<engine::TweenComponent>();
    fade->type = engine::TweenComponent::Type::Fade;
    fade->targetAlpha = 0.0f;
    fade->duration = 0.4f;
    // Hidden until the coin is collected. The grow and fade tweens keep their default autoplay
    // setting, unlike the rise below, which turns it off.
    sparkle->SetActive(false);
    auto* rise = face->AddComponent<engine::TweenComponent>();
    rise->type = engine::TweenComponent::Type::LocalMove;
    rise->targetValue = {0.0f, 2.0f, 0.0f};
    rise->duration = 0.45f;
    // Without this the face could climb from 0.9 to 2.0 as soon as the scene loads. The tween is
    // handed to the coin in collectAnimations instead, to be played on pickup.
    rise->autoPlay = false;
    auto* c = coin->AddComponent<Coin>();
    // The face is passed rather than the coin's root, which keeps the rotation off the object that
    // holds the sensor.
    c->coinTransform = face;
    c->sparkle = sparkle;
    c->rotateSpeed = 180.0f;
    c->collectRotateSpeed = 900.0f;
    c->collectAnimations = {engine::Ref<engine::TweenComponent>(rise)};
}

// The obstacle kinds the generator draws from, by their index in the level code.
std::vector<engine::Ref<engine::GameObject>> CreateObstacleTemplates(engine::World& world,
                                                                     engine::GameObject* splash) {
    // The order in which roots are appended is their index in a level code. A new kind belongs at
    // the end: inserting or reordering would turn the obstacles of a level already stored into
    // different ones.
    const Color danger = Color::FromHex(0xD9481F);
    std::vector<engine::Ref<engine::GameObject>> kinds;

    // 0: two blocks sliding across the track out of step.
    {
        engine::GameObject* root = world.CreateTemplate("Sliders");
        for (int i = 0; i < 2; ++i) {
            // The blocks stand at z 0 and 6 with the coin midway at 3. Each is 1.8 wide, so at the
            // ends of its slide, x -2 and 2, it reaches 2.9 from the middle and stays within the
            // track's half width of 3.
            engine::GameObject* block =
                Box(world, "Block", &root->transform, {0.0f, 0.75f, i * 6.0f}, {1.8f, 1.5f, 1.0f}, danger);
            block->tag = "Obstacle";
            auto* anim = block->AddComponent<engine::Animation>();
            // The second block runs the mirror image of the first. The random start time and the
            // speed range of 0.7 to 1.2 set below then keep the pair from moving as a fixed
            // pattern.
            anim->clip = SlideClip(i == 0 ? "SlideRight" : "SlideLeft", i == 0 ? -2.0f : 2.0f,
                                   i == 0 ? 2.0f : -2.0f, 2.4f);
            auto* obstacle = block->AddComponent<Obstacle>();
            obstacle->anim = anim;
            obstacle->randomStartTime = true;
            obstacle->randomAnimationSpeed = true;
            obstacle->minRandomSpeed = 0.7f;
            obstacle->maxRandomSpeed = 1.2f;
        }
        AddCoin(world, &root->transform, {0.0f, 0.0f, 3.0f});
        kinds.emplace_back(root);
    }
    // 1: a wall with a gap that starts to slide when the player comes near.
    {
        engine::GameObject* root = world.CreateTemplate("Gate");
        engine::GameObject* wall = world.CreateObject("Wall", &root->transform);
        // Each part is 5 wide and centred 3.4 from the middle, so the inner edges lie at -0.9 and
        // 0.9 and leave a gap of 1.8 for a body 0.8 wide. Changing the width or the offset alone
        // changes the gap.
        for (float x : {-3.4f, 3.4f}) {
            engine::GameObject* part =
                Box(world, "Part", &wall->transform, {x, 0.9f, 0.0f}, {5.0f, 1.8f, 0.8f}, danger);
            part->tag = "Obstacle";
        }
        // The clip moves the parent of both parts, so the gap keeps its width while it sways. Its
        // centre travels from -1.6 to 1.6, inside the 2 units that steering can reach.
        auto* anim = wall->AddComponent<engine::Animation>();
        anim->clip = SlideClip("Sway", -1.6f, 1.6f, 3.0f);
        auto* obstacle = wall->AddComponent<Obstacle>();
        obstacle->anim = anim;
        obstacle->animateOnTrigger = true;
        obstacle->randomStartTime = true;
        // The player is seen long before the wall: it starts to move 25 units ahead of it.
        auto* near = wall->AddComponent<engine::BoxCollider>();
        near->isTrigger = true;
        near->size = {TrackWidth, 3.0f, 2.0f};
        // With a depth of 2 the trigger spans 26 to 24 units ahead of the wall. It belongs to the
        // wall's own object, beside the Obstacle that has animateOnTrigger set, and not to the
        // parts that are tagged as obstacles.
        near->center = {0.0f, 1.5f, -25.0f};
        // The coins hang on the root and not on the wall, so they stay in the middle of the track
        // while the gate slides.
        for (float z : {-4.0f, 4.0f}) AddCoin(world, &root->transform, {0.0f, 0.0f, z});
        kinds.emplace_back(root);
    }
    // 2: a bar turning over the middle of the track.
    {
        engine::GameObject* root = world.CreateTemplate("Spinner");
        Box(world, "Post", &root->transform, {0.0f, 0.6f, 0.0f}, {0.5f, 1.2f, 0.5f}, Color::FromHex(0x1B1F2E))
            ->tag = "Obstacle";
        // The bar is 4.2 long and so sweeps 2.1 either side of the post. The coins below sit at
        // 2.4, just outside that circle. Steering stops at 2, but the player's sensor radius of
        // 0.45 and the coin's of 0.6 still overlap from there.
        engine::GameObject* bar =
            Box(world, "Bar", &root->transform, {0.0f, 0.55f, 0.0f}, {4.2f, 0.5f, 0.5f}, danger);
        bar->tag = "Obstacle";
        bar->AddComponent<ContinuousRotate>()->rotation = {0.0f, 2.4f, 0.0f};
        for (float x : {-2.4f, 2.4f}) AddCoin(world, &root->transform, {x, 0.0f, 0.0f});
        kinds.emplace_back(root);
    }
    // 3: a pool to run through, with pillars on either side of a narrow dry lane.
    {
        engine::GameObject* root = world.CreateTemplate("Pool");
        engine::GameObject* water = world.CreateObject("Water", &root->transform);
        // Half of the sheet's 0.04 thickness, which rests its underside on the ground's top at y
        // 0.
        water->transform.SetLocalPosition({0.0f, 0.02f, 0.0f});
        water->AddComponent<engine::MeshRenderer>(
            engine::Material::Create("Water", Color::FromHex(0x3A8DDE, 0.85f)), engine::Mesh::Box,
            Vec3{TrackWidth, 0.04f, 8.0f});
        // The trigger is a separate volume 1 unit high, since the visible sheet is only 0.04
        // thick. Being a trigger, it lets the runner pass through the pool instead of stopping
        // against it.
        auto* volume = water->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {TrackWidth, 1.0f, 8.0f};
        volume->center = {0.0f, 0.5f, 0.0f};
        water->AddComponent<Water>()->splashPrefab = splash;
        // The inner faces are at -0.8 and 0.8, a lane 1.6 wide, so a body 0.8 wide fits while its
        // centre is within 0.4 of the middle. The pillars span z 4.1 to 4.9, just past the water's
        // end at 4.
        for (float x : {-1.2f, 1.2f}) {
            engine::GameObject* pillar =
                Box(world, "Pillar", &root->transform, {x, 1.0f, 4.5f}, {0.8f, 2.0f, 0.8f}, danger);
            pillar->tag = "Obstacle";
        }
        for (float z : {-2.5f, 0.0f, 2.5f}) AddCoin(world, &root->transform, {0.0f, 0.0f, z});
        kinds.emplace_back(root);
    }
    return kinds;
}

// A splash: a burst of spray that grows, fades and goes.
engine::GameObject* CreateSplashTemplate(engine::World& world) {
    engine::GameObject* splash = world.CreateTemplate("Splash");
    splash->AddComponent<engine::MeshRenderer>(
        engine::Material::Create("Splash", Color::FromHex(0xCFE8FF, 0.9f)), engine::Mesh::Sphere,
        Vec3{0.8f, 0.5f, 0.8f});
    auto* grow = splash->AddComponent<engine::TweenComponent>();
    grow->type = engine::TweenComponent::Type::Scale;
    grow->targetValue = {3.0f, 1.6f, 3.0f};
    grow->duration = 0.5f;
    auto* fade = splash->AddComponent<engine::TweenComponent>();
    fade->type = engine::TweenComponent::Type::Fade;
    fade->targetAlpha = 0.0f;
    fade->duration = 0.5f;
    // Slightly longer than the two 0.5 second tweens, so the spray has faded out completely before
    // its object is removed.
    splash->AddComponent<SelfDestruct>()->time = 0.6f;
    return splash;
}

// Plain pointers to what CreatePlayer made, passed back so that BuildRunnerScene can wire the
// camera and the RunnerRound. The struct owns nothing and is dropped once the scene is built.
struct PlayerRig {
    engine::GameObject* root = nullptr;
    Player* player = nullptr;
    PlayerController* controller = nullptr;
    SlidingPlayerMovement* movement = nullptr;
    Ragdoll* ragdoll = nullptr;
};

// The runner: a body that the physics moves, with a figure of limbs that become a ragdoll.
PlayerRig CreatePlayer(engine::World& world) {
    PlayerRig rig;
    rig.root = world.CreateObject("Player");
    rig.root->tag = "Player";
    // The collider's centre is half its height above the root, so its underside is at the root's
    // own height. The runner therefore starts 0.05 above the ground's top instead of sunk into it.
    rig.root->transform.SetPosition({0.0f, 0.05f, 0.0f});
    // RunnerRound::FallApart looks this collider up on the player's root and disables it, so that
    // the freed limbs do not collide with the box that enclosed them. It has to stay on the root
    // for that lookup to find it.
    auto* body = rig.root->AddComponent<engine::BoxCollider>();
    body->size = {0.8f, 1.7f, 0.6f};
    body->center = {0.0f, 0.85f, 0.0f};
    auto* rb = rig.root->AddComponent<engine::Rigidbody>();
    rb->mass = 60.0f;
    // The coins' sensor lies on the ground plane with them.
    auto* sensor = rig.root->AddComponent<engine::CircleCollider2D>();
    // Together with a coin's radius of 0.6 this collects a coin when the two centres come within
    // 1.05 on the ground plane, whatever the height of the coin's face.
    sensor->radius = 0.45f;
    sensor->isTrigger = true;
    rig.root->AddComponent<engine::Rigidbody2D>();

    engine::GameObject* figure = world.CreateObject("Figure", &rig.root->transform);
    const Color shirt = Color::FromHex(0x2A64A8);
    const Color skin = Color::FromHex(0xF1C27D);
    const Color trousers = Color::FromHex(0x1B1F2E);
    struct Limb {
        const char* name;
        Vec3 at;
        Vec3 size;
        Color color;
    };
    for (const Limb& limb : {Limb{"Torso", {0.0f, 1.15f, 0.0f}, {0.62f, 0.7f, 0.36f}, shirt},
                             Limb{"Head", {0.0f, 1.72f, 0.0f}, {0.38f, 0.38f, 0.38f}, skin},
                             Limb{"ArmLeft", {-0.43f, 1.15f, 0.0f}, {0.2f, 0.66f, 0.22f}, shirt},
                             Limb{"ArmRight", {0.43f, 1.15f, 0.0f}, {0.2f, 0.66f, 0.22f}, shirt},
                             Limb{"LegLeft", {-0.16f, 0.4f, 0.0f}, {0.24f, 0.8f, 0.26f}, trousers},
                             Limb{"LegRight", {0.16f, 0.4f, 0.0f}, {0.24f, 0.8f, 0.26f}, trousers}}) {
        // The parts stack from the ground up: legs from 0 to 0.8, torso from 0.8 to 1.5, head from
        // 1.53 to 1.91. Box adds an enabled collider, which has to be switched off because it
        // would overlap the player's own body.
        engine::GameObject* part = Box(world, limb.name, &figure->transform, limb.at, limb.size, limb.color);
        // Carried by the body until the ragdoll lets them go.
        part->GetComponent<engine::BoxCollider>()->SetEnabled(false);
        auto* limbBody = part->AddComponent<engine::Rigidbody>();
        limbBody->mass = 6.0f;
        // A kinematic limb follows the figure it is parented to. Left dynamic, the limbs would
        // drop away under gravity as soon as physics ran.
        limbBody->SetKinematic(true);
    }
    // Placed on the figure, the limbs' parent, after the limbs exist. The player's own collider
    // and rigidbody sit above it on the root and are not part of its subtree.
    rig.ragdoll = figure->AddComponent<Ragdoll>();

    rig.player = rig.root->AddComponent<Player>();
    // Player and SlidingPlayerMovement share this one rigidbody. RunnerRound reads the speed
    // through Player's reference and freezes the body through it when the runner falls apart.
    rig.player->rb = rb;
    rig.controller = rig.root->AddComponent<PlayerController>();
    rig.controller->player = rig.player;
    rig.movement = rig.root->AddComponent<SlidingPlayerMovement>();
    rig.movement->rb = rb;
    return rig;
}

// The three upgrades for sale on the start screen, each a button with its price and a bar.
void CreateUpgradePanel(engine::World& world, engine::Transform* parent) {
    engine::RectTransform* panel =
        ui::MakeRect(world, "Upgrades", parent, {0.5f, 0.0f}, {0, 1180}, {960, 200});
    // The manager sits on the panel itself because the click handler below looks for it on the
    // button's parent.
    auto* manager = panel->gameObject()->AddComponent<UpgradeManager>();
    struct Kind {
        UpgradeName name;
        const char* object;
        const char* label;
        float x;
    };
    std::vector<engine::Ref<UpgradeButton>> buttons;
    // The labels differ from the enum names on purpose: in the runner Strength raises the sideways
    // agility and Kick raises what a coin is worth, as RunnerRound::Start applies them. The x
    // values set the buttons 320 apart, 30 more than their width.
    for (const Kind& k : {Kind{UpgradeName::Speed, "UpgradeSpeed", "Speed", -320.0f},
                          Kind{UpgradeName::Strength, "UpgradeStrength", "Agility", 0.0f},
                          Kind{UpgradeName::Kick, "UpgradeKick", "Coins", 320.0f}}) {
        engine::Button* button = ui::MakeButton(world, k.object, &panel->transform(), {0.5f, 0.5f}, {k.x, 0},
                                                {290, 190}, "", Palette::Paper, Palette::Ink);
        engine::Transform* b = &button->transform();
        ui::AddText(ui::MakeRect(world, "Name", b, {0.5f, 1.0f}, {0, -38}, {260, 56}), k.label, 40.0f,
                    Palette::Ink, true);
        engine::Text* price = ui::AddText(ui::MakeRect(world, "Price", b, {0.5f, 0.5f}, {20, -5}, {200, 56}),
                                          "0", 44.0f, Palette::Ink);
        ui::AddCircleImage(ui::MakeRect(world, "CoinIcon", b, {0.5f, 0.5f}, {-80, -5}, {40, 40}),
                           Palette::Gold, false);
        engine::RectTransform* track = ui::MakeRect(world, "Bar", b, {0.5f, 0.0f}, {0, 34}, {230, 18});
        ui::AddRoundedImage(track, Palette::Track, false);
        engine::RectTransform* fillRect = ui::MakeStretch(world, "Fill", &track->transform());
        ui::AddRoundedImage(fillRect, Palette::Calm, false);
        auto* slider = track->gameObject()->AddComponent<engine::Slider>();
        slider->fillRect = fillRect;
        // Shows the level; the player buys, never drags.
        slider->interactable = false;
        slider->SetValue(0.0f);
        auto* bar = track->gameObject()->AddComponent<ProgressBar>();
        bar->slider = slider;
        auto* upgrade = button->gameObject()->AddComponent<UpgradeButton>();
        upgrade->button = button;
        upgrade->progressBar = bar;
        upgrade->upgradeName = k.name;
        upgrade->priceTexts = {engine::Ref<engine::Text>(price)};
        // The handler captures nothing and receives the UpgradeButton it is bound to. It then
        // climbs one level to find the UpgradeManager, so the buttons must remain direct children
        // of the panel. If the manager is not found there, a click buys nothing.
        button->onClick.AddListener(
            upgrade, std::function<void(UpgradeButton&)>([](UpgradeButton& u) {
                if (auto* m =
                        u.gameObject()->transform.Parent()->gameObject()->GetComponent<UpgradeManager>())
                    m->BuyUpgrade(u);
            }));
        buttons.emplace_back(upgrade);
    }
    // These indexes follow the order of the Kind list above: Speed, Strength, Kick. Reordering
    // that list without changing them would connect the wrong buttons.
    manager->speedButton = buttons[0];
    manager->strengthButton = buttons[1];
    manager->kickButton = buttons[2];
}

// The runner's HUD: the level, a bar of the way to the flag, and the way back to the puzzle.
void CreateRunnerHud(engine::World& world, RunnerRound* round) {
    engine::Canvas* canvas = ui::MakeCanvas(world, "Runner HUD", 0, false);
    engine::Transform* root = &canvas->transform();
    engine::RectTransform* top = ui::MakeRect(world, "Top", root, {0.5f, 1.0f}, {0, -105}, {1080, 210});
    engine::Text* level =
        ui::AddText(ui::MakeRect(world, "LevelText", &top->transform(), {0.5f, 0.5f}, {0, 22}, {420, 80}), "",
                    56.0f, Palette::Ink, true);
    // The text is created empty and handed to the round, whose Start writes the run number. The
    // bar and distance below are handed over in the same way and refreshed by its Update.
    round->levelText = level;
    engine::RectTransform* track =
        ui::MakeRect(world, "Progress", &top->transform(), {0.5f, 0.5f}, {0, -45}, {420, 26});
    ui::AddRoundedImage(track, Palette::Track, false);
    engine::Image* fill =
        ui::AddRoundedImage(ui::MakeStretch(world, "Fill", &track->transform()), Palette::Accent, false);
    // The bar is drawn by fill amount rather than by resizing its rectangle, which is why
    // RunnerRound::Update only has to set a fraction from 0 to 1.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    round->progressFill = fill;
    round->distanceText = ui::AddText(ui::MakeRect(world, "Distance", root, {0.5f, 0.0f}, {0, 90}, {700, 70}),
                                      "", 40.0f, Palette::InkSoft);
    ui::MakeButton(world, "Puzzle", root, {1.0f, 1.0f}, {-170, -105}, {260, 100}, "Puzzle", Palette::Ink)
        ->onClick.AddListener([] {
            // The scene is chosen by index, so this depends on the order of registration: with
            // Startup, Game and the runner registered in that order, 1 is Game. The world is
            // looked up at the click and not captured when the HUD is built.
            if (engine::World* w = engine::World::Current()) w->LoadScene(1);
        });
}

}  // namespace

// Builds the scene in dependency order: shared state and services first, then track, obstacles and
// player, then the camera and the RunnerRound that refer to them, and the interface last because
// the HUD writes its references into the round. The objects belong to the world, and the local
// pointers serve only to connect them.
void BuildRunnerScene(engine::World& world, const std::shared_ptr<const GameContent>& content) {
    // LevelKey is static and shared with other scenes, so it is set before the ScoreManager is
    // created, for the level to be read from the runner's own key.
    ScoreManager::LevelKey = PreferenceKeys::RunnerLevel;
    // Lays the 2D colliders flat on the ground, which lets the circles of the coins and the player
    // meet as the runner moves along z. The setting is skipped when there is no physics system.
    if (engine::PhysicsSystem* physics = engine::PhysicsSystem::Current())
        physics->SetPlane2D(engine::Plane2D::XZ);
    world.CreateObject("ScoreManager")->AddComponent<ScoreManager>();

    engine::GameObject* light = world.CreateObject("Directional Light");
    light->transform.SetRotation(engine::Quat::Euler(50.0f, -30.0f, 0.0f));
    light->AddComponent<engine::Light>();

    // A copy, because the content is shared and const: the runner's texts, delays and menus must
    // not reach the other scenes built from the same content.
    auto settings = std::make_shared<GameSettingsData>(content->settings);
    settings->startGameString = std::string("Drag left and right to steer");
    settings->tutorialGesture = TutorialGesture::Slide;
    settings->showGameOverMenu = false;
    // With the game over menu off, the restart brings the player back by itself, and the 2.5
    // second delay leaves time to see the ragdoll fall.
    settings->autoRestartOnGameOver = true;
    settings->gameOverRestartDelay = 2.5f;
    settings->connectingToOpponentPrefab = ui::CreateConnectingPopUpTemplate(world);
    settings->raceCountdownPrefab = ui::CreateRaceCountdownTemplate(world);
    settings->gameOverMenuPrefab = ui::CreateGameOverMenuTemplate(world);
    settings->reviveMenuPrefab = ui::CreateReviveMenuTemplate(world);
    auto* controller = world.CreateObject("GameController")->AddComponent<GameController>();
    controller->settingsData = settings;
    // Left empty, since the runner's levels come from the LevelGenerator and not from a list of
    // prepared ones.
    controller->levelsData = std::make_shared<LevelsData>();
    controller->fadeOutPrefab = ui::CreateFadeTemplate(world);
    controller->settingsMenuPrefab =
        ui::CreateSettingsMenuTemplate(world, ui::CreateLevelPickerTemplate(world));
    controller->levelCompleteConfettiPrefab = ui::CreateConfettiTemplate(world);

    // The track, stretched by its parent, on the layer the player's ground test looks for.
    engine::GameObject* track = world.CreateObject("Track");
    // Everything under the track is measured in stretched units along z. The rails, 100 long and
    // centred on 25, end up 400 long and centred on 100, so they run from -100 to 300.
    track->transform.SetLocalScale({1.0f, 1.0f, TrackStretch});
    engine::GameObject* ground = Box(world, "Ground", &track->transform, {0.0f, -0.1f, 25.0f},
                                     {TrackWidth, 0.2f, 10.0f}, Color::FromHex(0xE9E2D4));
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    // The offset of half the track plus 0.15 puts the inner face of each rail, which is 0.3 wide,
    // exactly on the track's edge at 3. They are scenery without colliders and hold nobody in.
    for (float x : {-TrackWidth * 0.5f - 0.15f, TrackWidth * 0.5f + 0.15f})
        Box(world, "Rail", &track->transform, {x, 0.15f, 25.0f}, {0.3f, 0.3f, 100.0f},
            Color::FromHex(0xC9BFAE), false);

    engine::GameObject* finish = world.CreateObject("Finish");
    finish->tag = "Finish";
    finish->transform.SetPosition({0.0f, 0.0f, FinishZ});
    auto* line = finish->AddComponent<engine::BoxCollider>();
    // A trigger, so the runner passes through the line instead of hitting a wall. It reaches from
    // the ground to 4 units up across the full width of the track.
    line->isTrigger = true;
    line->size = {TrackWidth, 4.0f, 1.0f};
    line->center = {0.0f, 2.0f, 0.0f};
    // Six tiles, each 1 wide, centred from -2.5 to 2.5, cover the track from -3 to 3 in
    // alternating colours. They have no colliders, so their 0.04 of height cannot catch the
    // runner.
    for (int i = 0; i < 6; ++i)
        Box(world, "Check", &finish->transform, {-2.5f + static_cast<float>(i), 0.02f, 0.0f},
            {1.0f, 0.04f, 1.0f}, i % 2 ? Color::FromHex(0x1B1F2E) : Color::White(), false);
    for (float x : {-3.2f, 3.2f})
        Box(world, "Post", &finish->transform, {x, 1.6f, 0.0f}, {0.2f, 3.2f, 0.2f}, Color::FromHex(0x1B1F2E),
            false);
    Box(world, "Banner", &finish->transform, {0.0f, 3.0f, 0.0f}, {6.6f, 0.6f, 0.1f}, Color::FromHex(0xF4B400),
        false);

    auto* generator = world.CreateObject("LevelGenerator")->AddComponent<LevelGenerator>();
    generator->ground = ground;
    // The splash template is made first because the pool's Water keeps a reference to it.
    generator->obstaclePrefabs = CreateObstacleTemplates(world, CreateSplashTemplate(world));

    PlayerRig player = CreatePlayer(world);

    auto* input = world.CreateObject("InputController")->AddComponent<InputController>();
    input->playerMovementMode = PlayerMovementMode::Sliding;
    // Half the screen's width of drag reaches the track's edge either way.
    input->sensitivity = {SteeringReach, 1.0f};
    input->minValue = {-SteeringReach, 0.0f};
    input->maxValue = {SteeringReach, 1.0f};

    // The camera rides behind and above the runner, looking a little ahead of it.
    engine::GameObject* lookAhead = world.CreateObject("LookAhead");
    auto* follow = lookAhead->AddComponent<FollowTransform>();
    // The target stays 7 units ahead of the runner and 1 above it. The camera aims at this point,
    // while its rig follows the player itself.
    follow->transformToFollow = player.root;
    follow->followPosition = {0.0f, 1.0f, 7.0f};
    engine::GameObject* rig = world.CreateObject("CameraRig");
    rig->transform.SetPosition({0.0f, 5.5f, -7.5f});
    auto* follower = rig->AddComponent<CameraFollower>();
    follower->target = player.root;
    follower->rotationLerpSpeed = 0.0f;
    engine::GameObject* cameraObject = world.CreateObject("Main Camera", &rig->transform);
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographic = false;
    camera->fieldOfView = 60.0f;
    camera->nearClipPlane = 0.3f;
    // The flag at 290 is out of sight at the start and comes into view during the run.
    camera->farClipPlane = 200.0f;
    camera->backgroundColor = Color::FromHex(0xBFE3F2);
    cameraObject->AddComponent<CameraBhv>()->target = lookAhead;
    cameraObject->transform.SetRotation(engine::Quat::Euler(25.0f, 0.0f, 0.0f));

    // RunnerRound reads these references from its Start onwards, so they are set while the scene
    // is being built. It checks each one before use, which means a forgotten assignment disables
    // that part quietly instead of failing.
    auto* round = world.CreateObject("RunnerRound")->AddComponent<RunnerRound>();
    round->player = player.player;
    round->controller = player.controller;
    round->movement = player.movement;
    round->ragdoll = player.ragdoll;
    round->finish = finish;
    round->generator = generator;

    ui::StartScreen start = ui::CreateStartScreen(world);
    // Found by name, so this has to follow CreateStartScreen. If the title or the bottom panel is
    // not there, the scene is still built, without the new title or the upgrades.
    if (engine::GameObject* title = world.Find("Title"))
        if (auto* text = title->GetComponent<engine::Text>()) text->text = "Runner";
    if (start.menu)
        if (engine::Transform* bottom = start.menu->gameObject()->transform.Find("Panel/Bottom"))
            CreateUpgradePanel(world, bottom);
    CreateRunnerHud(world, round);
    ui::CreateCoinCounter(world);
}

void AddRunnerButton(engine::World& world) {
    // Works on a start screen that has already been built, so it must be called after it. With no
    // such screen or no bottom panel it adds nothing and returns.
    engine::GameObject* screen = world.Find("Start Screen");
    engine::Transform* bottom = screen ? screen->transform.Find("Panel/Bottom") : nullptr;
    if (!bottom) return;
    // Beside the play button, and gone with it when the round starts.
    // The same size as the level select on Play's other side.
    engine::Button* button = ui::MakeButton(world, "Runner", bottom, {0.5f, 0.0f}, {-390, 320}, {220, 160},
                                            "Runner", Palette::Calm);
    button->gameObject()->GetComponentInChildren<engine::Text>(true)->fontSize = 38.0f;
    // On a landscape screen, first in the row under Play in the column right of the board.
    auto* aside = button->gameObject()->AddComponent<LandscapeAnchors>();
    aside->landscapeAnchor = {1.0f, 0.5f};
    aside->landscapePosition = {-ui::StartScreenColumn - 270.0f, -60.0f};
    aside->landscapeSize = ui::StartScreenRowButton;
    // Captures nothing and asks for the current world at the click. The scene must be registered
    // under the same RunnerSceneName for the load to find it.
    button->onClick.AddListener([] {
        if (engine::World* w = engine::World::Current()) w->LoadScene(RunnerSceneName);
    });
}

// Gives the obstacle kinds, a space, then their positions, as the generator last recorded them. A
// scene without a generator yields an empty string, whereas a generator that has recorded nothing
// yet yields a single space.
std::string RunnerLevelCode(const engine::World& world) {
    const LevelGenerator* generator = world.FindObjectOfType<LevelGenerator>();
    if (!generator) return {};
    return generator->generatedLevelCode + " " + generator->generatedObstaclePositions;
}

}  // namespace crease
