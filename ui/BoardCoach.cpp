// Dead ends and hints on the HUD.
#include "ui/BoardCoach.h"

#include <cmath>

#include "board/Click.h"
#include "board/FoldRules.h"
#include "board/Tile.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameController.h"
#include "flow/LevelResults.h"
#include "tutorial/TutorialMenu.h"

namespace crease {

namespace {

// Reads the board for the advisor as flat points (world x and z) with each tile's number.
// References to destroyed objects are skipped, and an object without a Tile counts as 0. With no
// counter the list is empty, which Update and Hint treat as nothing to advise on.
std::vector<BoardTile> TilesInPlay() {
    std::vector<BoardTile> tiles;
    TileCounter* counter = TileCounter::Instance.Get();
    if (!counter) return tiles;
    tiles.reserve(counter->playableTiles.size());
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles) {
        const engine::GameObject* o = ref.Get();
        if (!o) continue;
        const Tile* tile = o->GetComponent<Tile>();
        const engine::Vec3 p = o->transform.Position();
        tiles.push_back({p.x, p.z, tile ? tile->number : 0});
    }
    return tiles;
}

constexpr engine::Color GlowGold = engine::Color::FromHex(0xF4B400);
constexpr engine::Color GlowPale = engine::Color::FromHex(0xFFE9A8);
constexpr engine::Color HandInk = engine::Color::FromHex(0x1B1F2E);
constexpr engine::Color HandPaper = engine::Color::FromHex(0xFFFBF3);
// How far the hand slides, in tiles, and how long one slide takes.
constexpr float HandTravel = 1.4f;
constexpr float HandSeconds = 1.1f;

}  // namespace

void BoardCoach::Start() {
    // A new board (a level loaded or restarted) starts with no hint used.
    LevelResults::HintsUsed = 0;
    ShowStatus("");
}

// Each frame waits out a move in progress, rereads the board if a move was made or undone, asks
// for advice until an answer comes, and then animates the hint on show.
void BoardCoach::Update() {
    if (!click) click = world().FindObjectOfType<Click>();
    if (!undo) undo = world().FindObjectOfType<UndoMove>();
    const Click* c = click.Get();
    const UndoMove* u = undo.Get();
    if (!c || !u) return;
    if (c->folding || u->RestorePending()) {
        // Mid-move the lit group and the hand would point at tiles that are on their way out.
        if (hintStage > 0) ClearHint();
        // No real pair of counts gives -1, so the board is always read again once the move has
        // ended, even if the counts are back where they were.
        signature = -1;
        return;
    }
    // Packs both counts into one number, the swipes in the upper 32 bits: 3 swipes and 2 stored
    // positions give 3 * 4294967296 + 2. A change in either makes a new signature.
    const std::int64_t now = (static_cast<std::int64_t>(c->numOfSwipes) << 32) |
                             static_cast<std::int64_t>(u->listOfPositions.size());
    if (now != signature) {
        signature = now;
        BoardChanged(TilesInPlay());
    }
    // Asked again each frame until an answer is there, then not again until BoardChanged resets
    // it. A board of one tile or none has no fold to advise.
    if (!advice && board.size() > 1) {
        advice = FoldAdvisor::Ask(board);
        if (advice) {
            if (advice->verdict == FoldAdvice::Verdict::DeadEnd) {
                ShowStatus(DeadEndText);
            } else if (advice->verdict == FoldAdvice::Verdict::NoAnswer) {
                engine::Log::Warning("Hints: no answer for this board: " + advice->problem);
            }
            // Serves a press made while the answer was still pending.
            if (hintPressed) ApplyHint();
        }
    }
    Animate();
}

// Everything tied to the old board goes: its glow and hand, its advice, an unanswered press and
// the status line. Update then asks afresh.
void BoardCoach::BoardChanged(std::vector<BoardTile> tiles) {
    ClearHint();
    board = std::move(tiles);
    advice.reset();
    hintPressed = false;
    ShowStatus("");
}

// Answers at once if the advice is known; otherwise it remembers the press, and Update applies it
// when the answer arrives.
void BoardCoach::Hint() {
    if (GameController::levelComplete || board.size() <= 1) return;
    hintPressed = true;
    if (!advice) {
        ShowStatus(ThinkingText);
        return;
    }
    ApplyHint();
}

// Works in two stages: the first press lights the group to fold, the second shows the direction,
// and further presses change nothing. A dead end or a missing answer only sets the status line and
// is not counted as a hint.
void BoardCoach::ApplyHint() {
    hintPressed = false;
    if (!advice) return;
    if (advice->verdict == FoldAdvice::Verdict::DeadEnd) {
        ShowStatus(DeadEndText);
        return;
    }
    if (advice->verdict == FoldAdvice::Verdict::NoAnswer) {
        ShowStatus(NoHintText);
        return;
    }
    ShowStatus("");
    // Two presses on one board raise HintsUsed by 1. ClearHint resets the flag, so a hint after
    // the next move counts again.
    if (!countedHint) {
        // One hint a board the player is on; pressing on to see the direction is the same hint.
        ++LevelResults::HintsUsed;
        countedHint = true;
    }
    if (hintStage >= 2) return;
    const std::optional<std::size_t> at = TileAtPoint(board, advice->x, advice->z);
    if (!at) return;
    std::vector<std::size_t> group = ConnectedGroup(board, *at);
    // The group always holds at least the advised tile, so the averages below never divide by
    // zero.
    if (group.empty()) group.push_back(*at);
    if (hintStage == 0) {
        for (std::size_t i : group) {
            engine::GameObject* glow = world().CreateObject("HintGlow");
            auto material = engine::Material::Create("HintGlow", GlowGold);
            material->unlit = true;
            // Under the tile and a little wider: a gold rim round each tile of the group.
            glow->AddComponent<engine::MeshRenderer>(material, engine::Mesh::Box,
                                                     engine::Vec3{1.06f, 0.08f, 1.06f});
            glow->transform.SetPosition({board[i].x, -0.03f, board[i].z});
            glows.emplace_back(glow);
        }
        hintStage = 1;
        return;
    }
    // The hand starts on the side the swipe comes from and slides across the fold line.
    float meanX = 0, meanZ = 0;
    for (std::size_t i : group) {
        meanX += board[i].x;
        meanZ += board[i].z;
    }
    meanX /= static_cast<float>(group.size());
    meanZ /= static_cast<float>(group.size());
    handDirX = advice->direction == Direction::Right  ? 1.0f
               : advice->direction == Direction::Left ? -1.0f
                                                      : 0.0f;
    handDirZ = advice->direction == Direction::Up     ? 1.0f
               : advice->direction == Direction::Down ? -1.0f
                                                      : 0.0f;
    // Centres the slide on the group: with a mean x of 2 and a swipe to the right, the hand goes
    // from 1.3 to 2.7.
    handStartX = meanX - handDirX * HandTravel * 0.5f;
    handStartZ = meanZ - handDirZ * HandTravel * 0.5f;
    clock = 0;
    hintStage = 2;
    // The tutorial's hand shows the way, as it does in the first levels; while a tutorial step is
    // using it, the hint draws its own disc on the board instead.
    TutorialMenu* overlay = TutorialMenu::Instance.Get();
    if (overlay && !overlay->HandShown()) {
        overlay->ShowSwipe({handStartX, 0.0f, handStartZ}, advice->direction, HandTravel);
        // Records that the tutorial's hand is on loan, so that ClearHint hides it only when the
        // hint was the one to show it.
        tutorialHand = true;
        return;
    }
    engine::GameObject* h = world().CreateObject("HintHand");
    auto rim = engine::Material::Create("HintHandRim", HandInk);
    rim->unlit = true;
    h->AddComponent<engine::MeshRenderer>(rim, engine::Mesh::Sphere, engine::Vec3{0.56f, 0.05f, 0.56f});
    engine::GameObject* face = world().CreateObject("Face", &h->transform);
    auto paper = engine::Material::Create("HintHandFace", HandPaper);
    paper->unlit = true;
    face->AddComponent<engine::MeshRenderer>(paper, engine::Mesh::Sphere, engine::Vec3{0.44f, 0.05f, 0.44f});
    face->transform.SetLocalPosition({0.0f, 0.03f, 0.0f});
    hand = h;
    // The way to go, drawn as a bar along the slide.
    engine::GameObject* a = world().CreateObject("HintArrow");
    auto ink = engine::Material::Create("HintArrow", HandInk.WithAlpha(0.55f));
    ink->unlit = true;
    // The bar is long on the axis of the swipe: 1.4 by 0.14 for left or right, and the reverse for
    // up or down.
    const bool across = handDirX != 0.0f;
    a->AddComponent<engine::MeshRenderer>(
        ink, engine::Mesh::Box,
        engine::Vec3{across ? HandTravel : 0.14f, 0.02f, across ? 0.14f : HandTravel});
    a->transform.SetPosition({meanX, 0.2f, meanZ});
    arrow = a;
}

// Returns to the state before any hint, and does no harm when nothing is shown, since each
// reference is tested before its object is destroyed.
void BoardCoach::ClearHint() {
    for (const engine::Ref<engine::GameObject>& g : glows)
        if (engine::GameObject* o = g.Get()) world().Destroy(o);
    glows.clear();
    if (engine::GameObject* h = hand.Get()) world().Destroy(h);
    if (engine::GameObject* a = arrow.Get()) world().Destroy(a);
    hand = nullptr;
    arrow = nullptr;
    if (tutorialHand) {
        if (TutorialMenu* overlay = TutorialMenu::Instance.Get()) overlay->HideHand();
        tutorialHand = false;
    }
    hintStage = 0;
    countedHint = false;
}

// Counts unscaled time, so the hint keeps moving while the game is slowed or frozen.
void BoardCoach::Animate() {
    clock += world().time.unscaledDeltaTime;
    if (!glows.empty()) {
        // Brings the sine into 0..1 for the colour blend; at 5 radians a second one pulse lasts
        // about 1.26 s.
        const float t = 0.5f + 0.5f * std::sin(clock * 5.0f);
        const engine::Color c = engine::Color::Lerp(GlowGold, GlowPale, t);
        for (const engine::Ref<engine::GameObject>& g : glows)
            if (engine::GameObject* o = g.Get())
                if (auto* r = o->GetComponent<engine::MeshRenderer>()) r->material()->color = c;
    }
    if (engine::GameObject* h = hand.Get()) {
        const float phase = std::fmod(clock, HandSeconds) / HandSeconds;
        // The disc crosses in the first 80% of each round, 0.88 of 1.1 s, and stays at the end for
        // the rest. At phase 0.4 it is halfway.
        const float eased = phase < 0.8f ? phase / 0.8f : 1.0f;
        h->transform.SetPosition(
            {handStartX + handDirX * HandTravel * eased, 0.35f, handStartZ + handDirZ * HandTravel * eased});
    }
}

// The panel follows the text, so an empty string is how the callers hide it.
void BoardCoach::ShowStatus(const std::string& text) {
    if (engine::Text* t = statusText.Get()) t->text = text;
    if (engine::GameObject* panel = statusPanel.Get()) panel->SetActive(!text.empty());
}

}  // namespace crease
