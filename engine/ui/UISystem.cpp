// The walk over the canvases that drawing, the pointer and the driver's clicks by name share, and
// the press-release cycle of the widgets.
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

struct Node {
    GameObject* object;
    int sortingOrder;
};

bool Skipped(const GameObject* o) {
    return o->IsTemplate() || o->IsDestroying();
}

// Root canvases in creation order, or, with `visibleOnly`, the visible ones in drawing order. The
// world keeps its canvases, so this never looks at the objects that have none.
std::vector<Canvas*> RootCanvases(const World& world, bool visibleOnly) {
    std::vector<Canvas*> out;
    for (Component* component : world.ComponentsOfKind(KindCanvas)) {
        GameObject* o = component->gameObject();
        if (Skipped(o)) continue;
        // An object's first live canvas speaks for it.
        Canvas* c = o->GetComponent<Canvas>();
        if (c != component || !c->IsRootCanvas()) continue;
        if (visibleOnly && !(c->enabled() && o->ActiveInHierarchy())) continue;
        out.push_back(c);
    }
    if (visibleOnly)
        std::stable_sort(out.begin(), out.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void CollectNodes(GameObject* o, const Canvas* root, std::vector<Node>& out) {
    if (Skipped(o) || !o->ActiveInHierarchy()) return;
    if (const Canvas* nested = o->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    out.push_back({o, root->sortingOrder});
    for (Transform* child : o->transform.Children()) CollectNodes(child->gameObject(), root, out);
}

// Every object taking part in the UI this frame, back to front. The UI must be laid out.
std::vector<Node> VisibleNodes(const World& world) {
    std::vector<Node> nodes;
    for (Canvas* c : RootCanvases(world, true)) CollectNodes(c->gameObject(), c, nodes);
    return nodes;
}

// Parents first, each element in the rectangle its parent just worked out.
void LayOutTree(const GameObject* o, Vec2 parentSize, Vec2 parentPivot) {
    if (o->IsTemplate()) return;
    // A root canvas is the screen's rectangle, centred, whatever its element says.
    Vec2 size{}, pivot{};
    const RectTransform* r = o->GetComponent<RectTransform>();
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        if (r) c->PlaceOwnObject();
        size = c->Size();
        pivot = {0.5f, 0.5f};
    } else if (r) {
        size = r->LayOutSelfIn(parentSize, parentPivot);
        pivot = r->Pivot();
    }
    for (const Transform* child : o->transform.Children()) LayOutTree(child->gameObject(), size, pivot);
}

// The element's rectangle on the screen, if it has one. The UI must be laid out.
std::optional<Rect> ElementRect(const GameObject* o) {
    if (const RectTransform* r = o->GetComponent<RectTransform>()) return r->LaidOutWorldRect();
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        Vec2 screen = Canvas::ScreenSize();
        return Rect{0, 0, screen.x, screen.y};
    }
    return std::nullopt;
}

bool HasArea(const Rect& r) {
    return r.width > 0.0f && r.height > 0.0f;
}

bool CatchesPointer(const GameObject* o) {
    for (const auto& c : o->Components()) {
        if (c->IsDestroying() || !c->enabled()) continue;
        if (c->HasKinds(KindGraphic) && static_cast<const Graphic*>(c.get())->raycastTarget) return true;
        if (c->HasKinds(KindSelectable)) return true;
    }
    return false;
}

// The widget a press on `o` goes to: the nearest enabled one on it or above it, up to its canvas.
Selectable* HandlerFor(GameObject* o) {
    for (Transform* t = &o->transform; t; t = t->Parent()) {
        for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
            if (s->enabled()) return s;
        if (const Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return nullptr;
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Cuts a linear fill out of the item's rectangle and texture coordinates; marks a radial one.
void ApplyFill(const Image& image, UIDrawItem& item) {
    item.visibleRect = item.rect;
    if (image.type != Image::Type::Filled) return;
    float f = image.FillAmount();
    item.fillAmount = f;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            float cut = item.rect.width * f;
            float uvSpan = item.uvMax.x - item.uvMin.x;
            if (image.fillOrigin == static_cast<int>(Image::OriginHorizontal::Right)) {
                item.visibleRect.x = item.rect.XMax() - cut;
                item.uvMin.x = item.uvMax.x - uvSpan * f;
            } else {
                item.uvMax.x = item.uvMin.x + uvSpan * f;
            }
            item.visibleRect.width = cut;
            break;
        }
        case Image::FillMethod::Vertical: {
            float cut = item.rect.height * f;
            float uvSpan = item.uvMax.y - item.uvMin.y;
            if (image.fillOrigin == static_cast<int>(Image::OriginVertical::Top)) {
                item.visibleRect.y = item.rect.YMax() - cut;
                item.uvMin.y = item.uvMax.y - uvSpan * f;
            } else {
                item.uvMax.y = item.uvMin.y + uvSpan * f;
            }
            item.visibleRect.height = cut;
            break;
        }
        case Image::FillMethod::Radial360:
            item.radial = true;
            item.fillOrigin = image.fillOrigin >= 0 && image.fillOrigin <= 3 ? image.fillOrigin : 0;
            item.fillClockwise = image.fillClockwise;
            break;
    }
}

UIHit RaycastLaidOut(const World& world, Vec2 screenPoint) {
    std::vector<Node> nodes = VisibleNodes(world);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* o = it->object;
        if (!CatchesPointer(o)) continue;
        std::optional<Rect> r = ElementRect(o);
        if (!r || !HasArea(*r) || !r->Contains(screenPoint)) continue;
        return {o, HandlerFor(o)};
    }
    return {};
}

// Buttons and toggles take the focus; a slider's press sets its value from where it lands, which a
// key cannot say.
bool Focusable(const Selectable& s) {
    return dynamic_cast<const Button*>(&s) || dynamic_cast<const Toggle*>(&s);
}

// The UI must be laid out.
std::optional<Vec2> TapPointLaidOut(const World& world, const Selectable& s) {
    if (!s.IsInteractable() || s.IsDestroying() || Skipped(s.gameObject())) return std::nullopt;
    std::optional<Rect> r = ElementRect(s.gameObject());
    if (!r || !HasArea(*r)) return std::nullopt;
    const Vec2 centre = r->Center();
    const Vec2 screen = Canvas::ScreenSize();
    if (!Rect{0, 0, screen.x, screen.y}.Contains(centre)) return std::nullopt;
    if (RaycastLaidOut(world, centre).handler != &s) return std::nullopt;
    return centre;
}

struct Reachable {
    Selectable* widget;
    Rect rect;
};

// The widgets a tap could reach, back to front. The UI must be laid out.
std::vector<Reachable> ReachableWidgets(const World& world) {
    std::vector<Reachable> out;
    for (const Node& n : VisibleNodes(world))
        for (Selectable* s : n.object->GetComponents<Selectable>())
            if (s->enabled() && TapPointLaidOut(world, *s)) out.push_back({s, *ElementRect(n.object)});
    return out;
}

Rect Grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

}  // namespace

namespace {
// Every UI system alive, so that finding a world's one compares pointers instead of casting.
std::vector<const UISystem*>& LiveSystems() {
    static std::vector<const UISystem*> systems;
    return systems;
}
}  // namespace

UISystem::UISystem() {
    LiveSystems().push_back(this);
}

UISystem::~UISystem() {
    std::erase(LiveSystems(), this);
}

void UISystem::SetPointerSource(PointerSource source) {
    source_ = std::move(source);
}

PointerSample UISystem::ReadInputPointer() {
    Vec3 p = Input::MousePosition();
    return {{p.x, p.y}, Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
}

UISystem* UISystem::Of(const World& world) {
    const auto& live = LiveSystems();
    for (FrameSystem* s : world.Systems())
        if (std::find(live.begin(), live.end(), s) != live.end()) return static_cast<UISystem*>(s);
    return nullptr;
}

void UISystem::UpdateLayout(World& world) {
    // Inactive parts are laid out too: behaviours read the positions of elements they are about
    // to show.
    for (Canvas* c : RootCanvases(world, false)) {
        c->PlaceOwnObject();
        LayOutTree(c->gameObject(), {}, {});
    }
}

UIHit UISystem::Raycast(World& world, Vec2 screenPoint) {
    UpdateLayout(world);
    return RaycastLaidOut(world, screenPoint);
}

bool UISystem::PointerOverUI(World& world) const {
    PointerSample p = source_ ? source_() : ReadInputPointer();
    return Raycast(world, p.position).object != nullptr;
}

bool UISystem::PointerOverUI() {
    World* world = World::Current();
    if (!world) return false;
    const UISystem* ui = Of(*world);
    return ui && ui->PointerOverUI(*world);
}

std::vector<Selectable*> UISystem::FocusOrder(World& world) {
    UpdateLayout(world);
    std::vector<Reachable> widgets;
    for (const Reachable& r : ReachableWidgets(world))
        if (Focusable(*r.widget)) widgets.push_back(r);
    // Rows: the highest top starts one, and every widget whose centre lies within that first
    // widget's height joins it; then each row runs left to right.
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const Reachable& a, const Reachable& b) { return a.rect.YMax() > b.rect.YMax(); });
    std::vector<Selectable*> order;
    std::size_t rowStart = 0;
    while (rowStart < widgets.size()) {
        const Rect& first = widgets[rowStart].rect;
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < widgets.size() && widgets[rowEnd].rect.Center().y >= first.YMin()) ++rowEnd;
        std::stable_sort(widgets.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         widgets.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [](const Reachable& a, const Reachable& b) { return a.rect.x < b.rect.x; });
        for (std::size_t i = rowStart; i < rowEnd; ++i) order.push_back(widgets[i].widget);
        rowStart = rowEnd;
    }
    return order;
}

std::optional<Vec2> UISystem::TapPoint(World& world, const Selectable& s) {
    UpdateLayout(world);
    return TapPointLaidOut(world, s);
}

Selectable* UISystem::EscapeTarget(World& world) {
    UpdateLayout(world);
    std::vector<Reachable> widgets = ReachableWidgets(world);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (it->widget->answersEscape) return it->widget;
    return nullptr;
}

bool UISystem::SetFocus(World& world, Selectable* s) {
    if (!s || !Focusable(*s) || !TapPoint(world, *s)) return false;
    focused_ = s;
    return true;
}

Selectable* UISystem::MoveFocus(World& world, int step) {
    std::vector<Selectable*> order = FocusOrder(world);
    if (order.empty()) {
        focused_.Reset();
        return nullptr;
    }
    const int count = static_cast<int>(order.size());
    auto at = std::find(order.begin(), order.end(), focused_.Get());
    int index;
    if (at == order.end())
        index = step >= 0 ? 0 : count - 1;
    else
        index = ((static_cast<int>(at - order.begin()) + step) % count + count) % count;
    focused_ = order[static_cast<std::size_t>(index)];
    return focused_.Get();
}

std::optional<Vec2> UISystem::FindClickable(World& world, const std::string& name) {
    UpdateLayout(world);
    std::vector<Node> nodes = VisibleNodes(world);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->object->name != name) continue;
        std::optional<Rect> r = ElementRect(it->object);
        if (r && HasArea(*r)) return r->Center();
    }
    return std::nullopt;
}

std::vector<UIDrawItem> UISystem::CollectDrawList(World& world) {
    UpdateLayout(world);
    std::vector<Node> nodes = VisibleNodes(world);

    // A widget's state shows on its target graphic, wherever in the tree that graphic sits.
    std::unordered_map<std::uint64_t, Color> tints;
    for (const Node& n : nodes)
        for (const Selectable* s : n.object->GetComponents<Selectable>())
            if (const Graphic* g = s->targetGraphic.Get(); g && s->enabled())
                tints.emplace(g->Id().Key(), s->CurrentTint());

    // The focus ring goes behind the focused widget's own graphics, so its face covers the middle
    // and leaves an outline.
    const UISystem* self = Of(world);
    const Selectable* focus = self ? self->Focused() : nullptr;
    const GameObject* focusObject = focus && focus->IsInteractable() ? focus->gameObject() : nullptr;

    std::vector<UIDrawItem> items;
    for (const Node& n : nodes) {
        std::optional<Rect> rect = ElementRect(n.object);
        if (!rect || !HasArea(*rect)) continue;
        const Transform& t = n.object->transform;
        if (n.object == focusObject) {
            const FocusRingStyle& style = self->focusRing;
            const float side = std::min(rect->width, rect->height);
            const float halo = std::max(style.minimumPixels, std::round(side * style.haloWidth));
            const float ring = std::max(style.minimumPixels, std::round(side * style.ringWidth));
            for (const auto& [grow, colour] :
                 {std::pair{halo + ring, style.ringColor}, std::pair{halo, style.haloColor}}) {
                UIDrawItem item;
                item.object = n.object;
                item.canvasSortingOrder = n.sortingOrder;
                item.rect = item.visibleRect = Grown(*rect, grow);
                const Vec3 p = t.Position();
                item.pivot = {p.x, p.y};
                item.rotation = t.EulerAngles().z;
                item.color = colour;
                item.sprite = style.sprite;
                if (style.sprite) {
                    item.uvMin = style.sprite->uvMin;
                    item.uvMax = style.sprite->uvMax;
                }
                items.push_back(std::move(item));
            }
        }
        for (const Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            UIDrawItem item;
            item.object = n.object;
            item.canvasSortingOrder = n.sortingOrder;
            item.rect = *rect;
            Vec3 p = t.Position();
            item.pivot = {p.x, p.y};
            item.rotation = t.EulerAngles().z;
            auto tint = tints.find(g->Id().Key());
            item.color = tint == tints.end() ? g->color : Multiply(g->color, tint->second);
            if (item.color.a <= 0.0f) continue;

            if (g->HasKinds(KindImage)) {
                const auto* image = static_cast<const Image*>(g);
                item.kind = UIDrawItem::Kind::Image;
                item.sprite = image->sprite;
                if (image->sprite) {
                    item.uvMin = image->sprite->uvMin;
                    item.uvMax = image->sprite->uvMax;
                }
                item.preserveAspect = image->preserveAspect;
                ApplyFill(*image, item);
                if (image->type == Image::Type::Filled && item.fillAmount <= 0.0f) continue;
            } else if (g->HasKinds(KindText)) {
                const auto* text = static_cast<const Text*>(g);
                if (text->text.empty()) continue;
                item.kind = UIDrawItem::Kind::Text;
                item.visibleRect = item.rect;
                item.text = text->text;
                item.fontSize = text->fontSize * std::fabs(t.LossyScale().y);
                item.alignment = text->alignment;
                item.bold = text->bold;
                item.font = text->font;
            } else {
                continue;
            }
            items.push_back(std::move(item));
        }
    }
    return items;
}

void UISystem::OnInput(World& world) {
    // Every frame, so that behaviours reading UI positions in their every-frame calls see the
    // layout of this frame's screen.
    UpdateLayout(world);
    PointerSample p = source_ ? source_() : ReadInputPointer();
    if (Selectable* f = focused_.Get()) {
        // A press elsewhere takes the player's attention off the focus; a tap on the focused widget
        // itself (which is how the keyboard presses it) keeps it.
        if (!TapPointLaidOut(world, *f) || (p.pressed && RaycastLaidOut(world, p.position).handler != f))
            focused_.Reset();
    }
    if (p.pressed) {
        // A press whose release never arrived (focus lost between frames) ends without a click.
        if (pressed_) Release(p.position, false, world);
        UIHit hit = RaycastLaidOut(world, p.position);
        if (hit.handler && hit.handler->IsInteractable()) {
            pressed_ = hit.handler;
            hit.handler->pressed_ = true;
            hit.handler->PointerDown(p.position);
        }
    } else if (Selectable* s = pressed_.Get(); s && p.held) {
        if (s->IsActiveAndEnabled() && s->pressed_)
            s->PointerDrag(p.position);
        else
            pressed_.Reset();
    }
    if (p.released)
        Release(p.position, true, world);
    else if (!p.held && !p.pressed && pressed_)
        Release(p.position, false, world);
}

void UISystem::Release(Vec2 position, bool canClick, World& world) {
    Selectable* s = pressed_.Get();
    pressed_.Reset();
    if (!s) return;
    bool stillPressed = s->pressed_;
    s->pressed_ = false;
    // A widget switched off during the press has already forgotten it (Selectable::OnDisable).
    if (!stillPressed || !s->IsActiveAndEnabled()) return;
    bool overThis = canClick && Raycast(world, position).handler == s;
    s->PointerUp(position, overThis);
}

}  // namespace engine
