// Collecting the frame's drawables in the order the front end draws them.
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

// Renderers already told that they have no material, so that a broken object does not flood the
// log with a line per frame.
std::unordered_set<std::uint64_t>& ReportedWithoutMaterial() {
    static std::unordered_set<std::uint64_t> reported;
    return reported;
}

// A destroyed object takes its children with it at the end of the frame, but only the object
// itself carries the mark until then: without the walk up, a tile's number would still be drawn
// for the frame in which the tile was merged away.
bool InDestroyedTree(const GameObject& o) {
    for (const Transform* t = &o.transform; t; t = t->Parent())
        if (t->gameObject()->IsDestroying()) return true;
    return false;
}

bool Collectable(const GameObject& o, std::uint32_t mask) {
    if (o.IsTemplate() || !o.ActiveInHierarchy() || InDestroyedTree(o)) return false;
    int layer = o.Layer();
    if (layer < 0 || layer > 31) return false;
    return (mask >> layer) & 1u;
}

}  // namespace

RenderList RenderQueue::Collect(const World& world, const RenderView& view) {
    RenderList out;
    Collect(world, view, out);
    return out;
}

void RenderQueue::Collect(const World& world, const RenderView& view, RenderList& out) {
    out.items.clear();
    out.lights.clear();
    out.opaqueCount = 0;
    std::vector<RenderItem> transparent;

    for (const auto& owned : world.Objects()) {
        const GameObject& o = *owned;
        if (!Collectable(o, view.cullingMask)) continue;
        bool matrixReady = false;
        Mat4 localToWorld;
        Vec3 position;
        for (const auto& c : o.Components()) {
            if (!c->enabled() || c->IsDestroying()) continue;
            if (const auto* light = dynamic_cast<const Light*>(c.get())) {
                out.lights.push_back({o.transform.Forward(), light->color, light->intensity});
                continue;
            }
            const auto* renderer = dynamic_cast<const Renderer*>(c.get());
            if (!renderer) continue;

            RenderItem item;
            item.renderer = renderer;
            item.object = &o;
            item.layer = o.Layer();
            item.sortingOrder = renderer->sortingOrder;
            if (const auto* mr = dynamic_cast<const MeshRenderer*>(renderer)) {
                if (!mr->sharedMaterial) {
                    if (ReportedWithoutMaterial().insert(mr->Id().Key()).second)
                        Log::Warning("MeshRenderer on '" + o.name + "' has no material and is not drawn");
                    continue;
                }
                item.kind = RenderKind::Mesh;
                item.mesh = mr->mesh;
                item.material = mr->sharedMaterial;
                item.color = mr->sharedMaterial->color;
                item.transparent = mr->sharedMaterial->transparent || item.color.a < 1.0f;
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(renderer)) {
                if (!sr->sprite) continue;
                item.kind = RenderKind::Sprite;
                item.sprite = sr->sprite;
                item.color = sr->color;
                item.flipX = sr->flipX;
                item.flipY = sr->flipY;
                item.transparent = true;
            } else if (const auto* tm = dynamic_cast<const TextMesh*>(renderer)) {
                if (tm->text.empty()) continue;
                item.kind = RenderKind::Text;
                item.text = tm;
                item.color = tm->color;
                item.transparent = true;
            } else {
                continue;  // a renderer kind the front end does not know
            }

            if (!matrixReady) {
                localToWorld = o.transform.LocalToWorldMatrix();
                position = localToWorld.MultiplyPoint3x4(Vec3::Zero());
                matrixReady = true;
            }
            item.localToWorld = localToWorld;
            item.worldPosition = position;
            item.depth = Vec3::Dot(position - view.position, view.forward);
            switch (item.kind) {
                case RenderKind::Mesh:
                    item.model = localToWorld * Mat4::Scale(static_cast<const MeshRenderer*>(renderer)->size);
                    break;
                case RenderKind::Sprite: {
                    Vec2 s = static_cast<const SpriteRenderer*>(renderer)->Size();
                    item.model = localToWorld * Mat4::Scale({s.x, s.y, 1.0f});
                    break;
                }
                case RenderKind::Text:
                    item.model = localToWorld;
                    break;
            }
            if (item.transparent)
                transparent.push_back(std::move(item));
            else
                out.items.push_back(std::move(item));
        }
    }

    out.opaqueCount = out.items.size();
    // Stable, so equal orders and depths keep creation order.
    std::stable_sort(transparent.begin(), transparent.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
    for (auto& t : transparent) out.items.push_back(std::move(t));
}

}  // namespace engine
