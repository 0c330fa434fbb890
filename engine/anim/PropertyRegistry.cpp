// The accessor tables, seeded with the engine's own renderers.
#include "engine/anim/PropertyRegistry.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

struct Tables {
    std::vector<std::shared_ptr<const ColorAccessor>> colors;
    std::vector<std::shared_ptr<const FloatAccessor>> floats;
};

void PutColor(Tables& t, ColorAccessor a) {
    auto shared = std::make_shared<const ColorAccessor>(std::move(a));
    for (auto& existing : t.colors)
        if (existing->type == shared->type) {
            existing = shared;
            return;
        }
    t.colors.push_back(std::move(shared));
}

void PutFloat(Tables& t, FloatAccessor a) {
    auto shared = std::make_shared<const FloatAccessor>(std::move(a));
    for (auto& existing : t.floats)
        if (existing->type == shared->type && existing->name == shared->name) {
            existing = shared;
            return;
        }
    t.floats.push_back(std::move(shared));
}

template <class T>
ColorAccessor MakeColor(Color (*get)(T&), void (*set)(T&, const Color&)) {
    ColorAccessor a;
    a.type = typeid(T);
    a.cast = [](Component* c) -> Component* { return dynamic_cast<T*>(c); };
    a.get = [get](Component& c) { return get(static_cast<T&>(c)); };
    a.set = [set](Component& c, const Color& v) { set(static_cast<T&>(c), v); };
    return a;
}

// Function-local, so that registrations from other files' static initialisers find the table
// (with the built-in renderers) already there, whatever order the linker put the files in.
Tables& TablesInstance() {
    static Tables tables = [] {
        Tables t;
        // A mesh renderer animates through its own material, so that a clip or tween on one tile
        // never recolours every tile sharing the material.
        PutColor(t,
                 MakeColor<MeshRenderer>([](MeshRenderer& r) { return r.material()->color; },
                                         [](MeshRenderer& r, const Color& c) { r.material()->color = c; }));
        PutColor(t, MakeColor<SpriteRenderer>([](SpriteRenderer& r) { return r.color; },
                                              [](SpriteRenderer& r, const Color& c) { r.color = c; }));
        PutColor(t, MakeColor<TextMesh>([](TextMesh& r) { return r.color; },
                                        [](TextMesh& r, const Color& c) { r.color = c; }));
        return t;
    }();
    return tables;
}

}  // namespace

void PropertyRegistry::AddColor(ColorAccessor accessor) {
    PutColor(TablesInstance(), std::move(accessor));
}

void PropertyRegistry::AddFloat(FloatAccessor accessor) {
    PutFloat(TablesInstance(), std::move(accessor));
}

ColorBinding PropertyRegistry::ColorOf(Component* component) {
    if (!component || component->IsDestroying()) return {};
    const auto& list = TablesInstance().colors;
    // Exact type first, so that a derived kind's own accessor beats its base's.
    const std::type_index type(typeid(*component));
    for (const auto& a : list)
        if (a->type == type) return ColorBinding(component, a);
    for (const auto& a : list)
        if (a->cast(component)) return ColorBinding(component, a);
    return {};
}

ColorBinding PropertyRegistry::FindColor(const GameObject& object) {
    for (const auto& c : object.Components())
        if (ColorBinding b = ColorOf(c.get())) return b;
    return {};
}

FloatBinding PropertyRegistry::FloatOf(Component* component, const std::string& name) {
    if (!component || component->IsDestroying()) return {};
    const auto& list = TablesInstance().floats;
    const std::type_index type(typeid(*component));
    for (const auto& a : list)
        if (a->name == name && a->type == type) return FloatBinding(component, a);
    for (const auto& a : list)
        if (a->name == name && a->cast(component)) return FloatBinding(component, a);
    return {};
}

FloatBinding PropertyRegistry::FindFloat(const GameObject& object, const std::string& name) {
    for (const auto& c : object.Components())
        if (FloatBinding b = FloatOf(c.get(), name)) return b;
    return {};
}

}  // namespace engine
