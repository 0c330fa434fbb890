// Swipe targeting, the balance test, the fold animation and the merge.
#include "board/Click.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "board/Tile.h"
#include "board/TileColorData.h"
#include "board/TileCounter.h"
#include "board/UndoMove.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "services/VibrationManager.h"

namespace crease {

namespace {

// How far the swipe's start ray looks for the board's "Raycast Only" collider.
constexpr float SwipeRayLength = 1000.0f;

float Mean(const std::vector<float>& values) {
    float sum = 0.0f;
    for (float v : values) sum += v;
    return sum / static_cast<float>(values.size());
}

bool IsVertical(Click::Direction direction) {
    return direction == Click::Direction::Up || direction == Click::Direction::Down;
}

// GetComponent<T>'s answer, for the parts of tiles and effects, mostly without dynamic_cast, which
// was most of what looking those parts up cost in a merge of hundreds of tiles. A component of
// exactly T, or of one of the types a tile is made of, is told by the address of its type_info; any
// other address only means asking dynamic_cast. So the answer stays the first component that is a
// T and is not being destroyed.
template <class T, class Known, class... More>
bool RuledOut(const std::type_info& type) {
    if (!std::is_base_of_v<T, Known> && &type == &typeid(Known)) return true;
    if constexpr (sizeof...(More) > 0) {
        return RuledOut<T, More...>(type);
    } else {
        return false;
    }
}

template <class T>
T* FirstComponent(const engine::GameObject& o) {
    for (const auto& c : o.Components()) {
        const std::type_info& type = typeid(*c);
        T* t = nullptr;
        if (&type == &typeid(T)) {
            t = static_cast<T*>(c.get());
        } else if (!RuledOut<T, Tile, engine::MeshRenderer, engine::BoxCollider, engine::TextMesh>(type)) {
            t = dynamic_cast<T*>(c.get());
        }
        if (t && !c->IsDestroying()) return t;
    }
    return nullptr;
}

// GetComponentInChildren<T>(true): this object first, then its children depth first.
template <class T>
T* FirstComponentInChildren(const engine::GameObject& o) {
    if (T* t = FirstComponent<T>(o)) return t;
    for (const engine::Transform* child : o.transform.Children())
        if (T* t = FirstComponentInChildren<T>(*child->gameObject())) return t;
    return nullptr;
}

// One of a merge's fades: a material's whole colour towards a target.
struct Fade {
    engine::MaterialPtr material;
    engine::Color color;
    float duration;
};

// A merge's fades that wait the same delay, as one routine: each starts, in the order given, from
// its material's colour at the moment the delay is up, exactly as one routine per fade would
// (routines due together resume in the order they were started), without hundreds of routines.
engine::Routine FadeTogether(std::vector<Fade> fades, float delay) {
    co_await engine::Wait::Seconds(delay);
    for (Fade& f : fades) engine::Tween::MaterialColor(std::move(f.material), f.color, f.duration);
}

}  // namespace

void Click::Start() {
    tileParent = world().Find("Tiles");
    cam = engine::Camera::Main();
    swipeSubscription_ =
        engine::FingerGestures::OnFingerSwipe.Add([this](const engine::SwipeGesture& g) { Swipe(g); }, this);
    flipAnimationLength = 0.95f * flipCurve.LastKeyTime();
    invalidFoldAnimationLength = invalidFlipCurve.LastKeyTime();
}

void Click::OnDestroy() {
    if (swipeSubscription_ != 0) engine::FingerGestures::OnFingerSwipe.Remove(swipeSubscription_);
    swipeSubscription_ = 0;
}

bool Click::RestorePending() {
    if (!undoMove_) {
        for (UndoMove* history : world().FindObjectsOfType<UndoMove>()) {
            if (history->click.Get() == this) {
                undoMove_ = history;
                break;
            }
        }
    }
    UndoMove* history = undoMove_.Get();
    return history && history->RestorePending();
}

void Click::Swipe(const engine::SwipeGesture& gesture) {
    if (folding) return;
    // An undo rebuilds the board in two stages; a fold in between would record a board whose
    // numbers are still the template's.
    if (RestorePending()) return;
    TileCounter* counter = tileCounter.Get();
    engine::Camera* camera = cam.Get();
    if (!counter || !camera) return;

    const engine::Ray ray =
        camera->ScreenPointToRay({gesture.startPosition.x, gesture.startPosition.y, 0.0f});
    Tile* swiped = GetNearestTileToSwipe(ray);
    currentCurve = flipCurve;
    if (!swiped) return;
    selectedTileNum = swiped->number;
    const engine::Vec2 d = gesture.delta.Normalized();
    // A delta of no length names no direction; such a swipe must leave the board as it is.
    if (d.x == 0.0f && d.y == 0.0f) return;

    for (Tile* member : swiped->GetConnectedTiles({}))
        counter->selectedTiles.emplace_back(member->gameObject());
    if (counter->selectedTiles.size() < 2) {
        // Only tiles of uneven spacing can give a group of one; keep the scratch lists empty at rest.
        ResetLists();
        return;
    }
    CheckFoldability();
    flipAnimationTime = 0.0f;
    folding = true;
    currentAnimationLength = flipAnimationLength;

    // The normalised delta; a diagonal counts as vertical.
    Direction direction;
    if (std::fabs(d.x) > std::fabs(d.y))
        direction = d.x > 0.0f ? Direction::Right : Direction::Left;
    else
        direction = d.y > 0.0f ? Direction::Up : Direction::Down;
    swipeDir = direction;

    const bool axisFoldable = IsVertical(direction) ? verticallyFoldable : horizontallyFoldable;
    if (!axisFoldable) {
        InvalidFold();
        // The refusal swings about the nearest whole line, halves to the even one.
        if (IsVertical(direction))
            midPoint.z = engine::Mathf::RoundToEven(midPoint.z);
        else
            midPoint.x = engine::Mathf::RoundToEven(midPoint.x);
    }

    engine::GameObject* pivot = pivotPoint.Get();
    if (!pivot) {
        engine::Log::Error("Click on \"" + gameObject()->name + "\" has no pivot; the swipe is dropped");
        folding = false;
        invalidFold = false;
        ResetLists();
        return;
    }
    pivot->transform.SetPosition(midPoint);

    // Every tile of the board is tagged once the first tile hangs under the pivot; tagging it again
    // for each further tile would give the same tags at quadratic cost on a large board.
    bool boardTagged = false;
    for (const engine::Ref<engine::GameObject>& ref : counter->selectedTiles) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        const engine::Vec3 local = object->transform.LocalPosition();
        bool foldsOver = false;
        switch (direction) {
            case Direction::Up:
                foldsOver = local.z < midPoint.z;
                break;
            case Direction::Down:
                foldsOver = local.z > midPoint.z;
                break;
            case Direction::Left:
                foldsOver = local.x > midPoint.x;
                break;
            case Direction::Right:
                foldsOver = local.x < midPoint.x;
                break;
        }
        if (foldsOver) {
            hungTiles_.push_back(
                {object, object->transform.LocalPosition(), object->transform.LocalRotation()});
            object->transform.SetParent(&pivot->transform, true);
            if (!invalidFold && !boardTagged) {
                for (const engine::Ref<engine::GameObject>& t : counter->playableTiles)
                    if (engine::GameObject* o = t.Get()) o->tag = "FoldingTiles";
                boardTagged = true;
            }
        } else {
            counter->stationaryTiles.push_back(object->transform.Position());
        }
    }
}

Tile* Click::GetNearestTileToSwipe(const engine::Ray& ray) {
    if (!engine::Physics::Raycast(ray, hit, SwipeRayLength, engine::Layers::Mask({"Raycast Only"})))
        return nullptr;
    const float half = 0.5f * tileSelectionDistance;
    std::vector<engine::Collider*> candidates = engine::Physics::OverlapBox(
        hit.point, {half, half, half}, engine::Quat::Identity(), engine::Layers::Mask({"Tile"}));
    engine::Collider* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (engine::Collider* c : candidates) {
        const float distance = engine::Vec3::Distance(c->gameObject()->transform.Position(), hit.point);
        // Strictly nearer only: on equal distance the earlier collider of the query wins.
        if (!nearest || distance < nearestDistance) {
            nearest = c;
            nearestDistance = distance;
        }
    }
    return nearest ? nearest->gameObject()->GetComponent<Tile>() : nullptr;
}

void Click::CheckFoldability() {
    TileCounter* counter = tileCounter.Get();
    if (!counter) return;
    for (const engine::Ref<engine::GameObject>& ref : counter->selectedTiles) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        const engine::Vec3 local = object->transform.LocalPosition();
        counter->tilePositions.push_back(local);
        counter->xPositions.push_back(local.x);
        counter->zPositions.push_back(local.z);
    }
    if (counter->xPositions.empty()) return;
    const float mx = Mean(counter->xPositions);
    const float mz = Mean(counter->zPositions);
    const std::size_t count = counter->xPositions.size();

    // A cheap symmetry test, not a mirror check: the mean across the fold axis must be whole, and
    // the two halves must have the same mean along it.
    if (std::fmod(mx, 1.0f) == 0.0f) {
        std::vector<float> below;
        std::vector<float> above;
        for (std::size_t i = 0; i < count; ++i)
            (counter->xPositions[i] < mx ? below : above).push_back(counter->zPositions[i]);
        if (!below.empty() && !above.empty() && engine::Mathf::Approximately(Mean(below), Mean(above)))
            horizontallyFoldable = true;
    }
    if (std::fmod(mz, 1.0f) == 0.0f) {
        std::vector<float> below;
        std::vector<float> above;
        for (std::size_t i = 0; i < count; ++i)
            (counter->zPositions[i] < mz ? below : above).push_back(counter->xPositions[i]);
        if (!below.empty() && !above.empty() && engine::Mathf::Approximately(Mean(below), Mean(above)))
            verticallyFoldable = true;
    }
    midPoint = {mx, 0.7f, mz};
}

void Click::InvalidFold() {
    if (FoldingInSingleTileDirection()) {
        engine::Log::Info("folded in single direction");
        folding = false;
        ResetLists();
        return;
    }
    currentCurve = invalidFlipCurve;
    invalidFold = true;
    currentAnimationLength = invalidFoldAnimationLength;
    engine::Tween::Restart("CameraError");
}

bool Click::FoldingInSingleTileDirection() {
    TileCounter* counter = tileCounter.Get();
    if (!counter || counter->selectedTiles.empty()) return true;
    engine::GameObject* first = counter->selectedTiles.front().Get();
    if (!first) return true;
    const engine::Vec3 origin = first->transform.Position();
    const bool vertical = IsVertical(swipeDir);
    for (const engine::Ref<engine::GameObject>& ref : counter->selectedTiles) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        const engine::Vec3 p = object->transform.Position();
        const float offset = vertical ? p.z - origin.z : p.x - origin.x;
        if (std::fabs(offset) > 0.01f) return false;
    }
    return true;
}

void Click::ResetLists() {
    if (TileCounter* counter = tileCounter.Get()) {
        counter->selectedTiles.clear();
        counter->stationaryTiles.clear();
        counter->tilePositions.clear();
        counter->xPositions.clear();
        counter->zPositions.clear();
    }
    verticallyFoldable = false;
    horizontallyFoldable = false;
}

void Click::Update() {
    if (!folding) return;
    flipAnimationTime += engine::Time::DeltaTime() * animationSpeed;
    const float c = currentCurve.Evaluate(flipAnimationTime);
    // Left-handed, y up: a positive angle about x turns +z towards -y, about z turns +x towards +y.
    // With these signs the folding side rises, passes over the line at c = 0.5 and lands face down.
    engine::Vec3 angles;
    switch (swipeDir) {
        case Direction::Up:
            angles = {180.0f * c, 0.0f, 0.0f};
            break;
        case Direction::Down:
            angles = {-180.0f * c, 0.0f, 0.0f};
            break;
        case Direction::Left:
            angles = {0.0f, 0.0f, 180.0f * c};
            break;
        case Direction::Right:
            angles = {0.0f, 0.0f, -180.0f * c};
            break;
    }
    if (engine::GameObject* pivot = pivotPoint.Get())
        pivot->transform.SetRotation(engine::Quat::Euler(angles));
    if (flipAnimationTime >= currentAnimationLength) StopRotation();
}

void Click::StopRotation() {
    verticallyFoldable = false;
    horizontallyFoldable = false;
    TileCounter* counter = tileCounter.Get();
    if (invalidFold) {
        if (counter && tileParent)
            for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
                if (engine::GameObject* o = ref.Get()) o->transform.SetParent(&tileParent->transform, true);
        // Where the curve left them is where they started when it ends at 0; put them there exactly.
        if (currentCurve.Evaluate(flipAnimationTime) == 0.0f) {
            for (const HungTile& hung : hungTiles_) {
                engine::GameObject* o = hung.object.Get();
                if (!o || o->transform.Parent() != &tileParent->transform) continue;
                o->transform.SetLocalPosition(hung.localPosition);
                o->transform.SetLocalRotation(hung.localRotation);
            }
        }
    } else {
        CreateNewTiles();
    }
    hungTiles_.clear();
    folding = false;
    invalidFold = false;
    if (engine::GameObject* pivot = pivotPoint.Get()) pivot->transform.SetRotation(engine::Quat::Identity());
    ResetLists();
}

void Click::CreateNewTiles() {
    TileCounter* counter = tileCounter.Get();
    if (!counter) return;
    // The group's old colour, read before its tiles go (they stay readable until the frame ends).
    engine::Color oldColour = engine::Color::White();
    if (!counter->selectedTiles.empty())
        if (engine::GameObject* first = counter->selectedTiles.front().Get())
            if (auto* renderer = first->GetComponent<engine::MeshRenderer>())
                oldColour = renderer->material()->color;

    // The whole group leaves the registry; the others keep their order. One pass instead of one
    // search per tile, so that a large merge stays linear; the leaving tiles are marked by their
    // entity slots, which no two live objects share, with the generation that slot has now. A
    // reference names a leaving tile exactly when it carries that slot and generation, so the
    // registry need not be asked again for each.
    std::vector<std::uint32_t> leaving;  // by slot: the leaving tile's generation, or 0
    for (const engine::Ref<engine::GameObject>& ref : counter->selectedTiles) {
        if (engine::GameObject* object = ref.Get()) {
            const engine::EntityId id = object->Id();
            if (id.index >= leaving.size()) leaving.resize(id.index + 1, 0);
            leaving[id.index] = id.generation;
            world().Destroy(object);
        }
    }
    std::erase_if(counter->playableTiles, [&](const engine::Ref<engine::GameObject>& ref) {
        const engine::EntityId id = ref.Id();
        return !id.IsNone() && id.index < leaving.size() && leaving[id.index] == id.generation;
    });

    engine::GameObject* tileTemplate = tile.Get();
    engine::GameObject* effectTemplate = mergeParticleEffectPrefab.Get();
    engine::GameObject* parent = tileParent.Get();
    // Each effect's colour fade, then its alpha fade, in the order of the effects. With equal delays
    // they wait together; otherwise the colour fades and the alpha fades wait apart.
    const bool sameDelay = colorFadeDelay == alphaFadeDelay;
    std::vector<Fade> colourFades;
    std::vector<Fade> alphaFades;
    if (!tileTemplate || !parent) {
        engine::Log::Error("Click on \"" + gameObject()->name + "\" has no tile template or no \"Tiles\"");
    } else {
        const float effectLift = effectTemplate ? effectTemplate->transform.LocalScale().y : 0.0f;
        for (const engine::Vec3& p : counter->stationaryTiles) {
            engine::GameObject* newTile =
                world().Instantiate(tileTemplate, p, engine::Quat::Identity(), &parent->transform);
            SetNumber(newTile);
            if (!effectTemplate) continue;
            engine::GameObject* effect = world().Instantiate(
                effectTemplate, newTile->transform.Position() + engine::Vec3(0.0f, effectLift, 0.0f),
                engine::Quat::Identity());
            auto* effectRenderer = FirstComponent<engine::MeshRenderer>(*effect);
            auto* tileRenderer = FirstComponent<engine::MeshRenderer>(*newTile);
            if (!effectRenderer || !tileRenderer) continue;
            engine::MaterialPtr effectMaterial = effectRenderer->material();
            effectMaterial->color = oldColour;
            // Through the per-tile accessor: the new tile takes its own copy of the number's material.
            const engine::Color newColour = tileRenderer->material()->color;
            // Both fades drive the whole colour of the same material; where they overlap, the alpha
            // fade, started second, is applied last and decides.
            colourFades.push_back({effectMaterial, newColour, colorFadeTime});
            (sameDelay ? colourFades : alphaFades)
                .push_back({std::move(effectMaterial), newColour.WithAlpha(0.0f), alphaFadeTime});
        }
    }
    if (!colourFades.empty()) StartRoutine(FadeTogether(std::move(colourFades), colorFadeDelay));
    if (!alphaFades.empty()) StartRoutine(FadeTogether(std::move(alphaFades), alphaFadeDelay));
    // Once for the whole merge; a running multi-vibration (a level-end burst) carries on.
    VibrationManager::Vibrate(VibrationType::MediumImpact, false);
    ResetLists();
    ++numOfSwipes;
    for (const engine::Ref<engine::GameObject>& ref : counter->playableTiles)
        if (engine::GameObject* o = ref.Get()) o->tag = "Tile";
}

void Click::SetNumber(engine::GameObject* newTile) {
    if (!newTile) return;
    const std::int32_t n = selectedTileNum;
    int index = -1;
    for (int k = 1, value = 2; value <= 1024; ++k, value *= 2)
        if (value == n) index = k;
    // 2048 and anything else: the new tile stays as the template made it.
    if (index < 0) return;
    if (!tileColorData || static_cast<std::size_t>(index) >= tileColorData->tileColors.size()) {
        engine::Log::Error("Click: the tile colour table has no entry " + std::to_string(index));
    } else {
        tileMaterial = tileColorData->tileColors[static_cast<std::size_t>(index)];
        if (auto* renderer = FirstComponent<engine::MeshRenderer>(*newTile))
            renderer->sharedMaterial = tileMaterial;
    }
    if (Tile* t = FirstComponent<Tile>(*newTile)) t->number = 2 * n;
    if (auto* text = FirstComponentInChildren<engine::TextMesh>(*newTile)) text->text = std::to_string(2 * n);
    if (TileCounter* counter = tileCounter.Get()) counter->NumbersChanged();
}

engine::Routine Click::FadeMaterialColor(engine::MaterialPtr material, engine::Color color, float duration,
                                         float delay) {
    co_await engine::Wait::Seconds(delay);
    // Started from the material's colour at this moment; the routine does not wait for the tween.
    engine::Tween::MaterialColor(std::move(material), color, duration);
}

}  // namespace crease
