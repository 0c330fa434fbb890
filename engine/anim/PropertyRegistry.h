// Named ways to read and write a component's colour or one of its float fields, for animation
// clips and tweens. Component kinds register themselves here, so that the animation code drives a
// UI image's fill or colour without knowing the UI types: engine/ui registers Image and Text, and
// the engine's own renderers are known from the start (a mesh renderer's colour is the colour of
// its per-object material, a sprite renderer's and a world text's their own colour).
//
//     PropertyRegistry::RegisterColor<Image>([](Image& i) { return i.color; },
//                                            [](Image& i, const Color& c) { i.color = c; });
//     PropertyRegistry::RegisterFloat<Image>("fillAmount", [](Image& i) { return i.FillAmount(); },
//                                            [](Image& i, float v) { i.SetFillAmount(v); });
//
// Registering the same type (and name) again replaces the accessor, so registering from a
// constructor or a static initialiser is equally fine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {

class GameObject;

struct ColorAccessor {
    std::type_index type = typeid(void);
    std::function<Component*(Component*)> cast;  // the component if it is of the type, else none
    std::function<Color(Component&)> get;
    std::function<void(Component&, const Color&)> set;
};

struct FloatAccessor {
    std::type_index type = typeid(void);
    std::string name;
    std::function<Component*(Component*)> cast;
    std::function<float(Component&)> get;
    std::function<void(Component&, float)> set;
};

// A component paired with its accessor. Holds the component weakly: once it is destroyed the
// binding reads as false and Get/Set do nothing.
template <class Accessor, class Value>
class PropertyBinding {
  public:
    PropertyBinding() = default;
    PropertyBinding(Component* target, std::shared_ptr<const Accessor> accessor)
        : target_(target), accessor_(std::move(accessor)) {}

    explicit operator bool() const { return accessor_ && target_.IsAlive(); }
    Component* Target() const { return target_.Get(); }
    Value Get() const {
        Component* c = target_.Get();
        return c && accessor_ ? accessor_->get(*c) : Value{};
    }
    void Set(const Value& v) const {
        if (Component* c = target_.Get(); c && accessor_) accessor_->set(*c, v);
    }

  private:
    Ref<Component> target_;
    std::shared_ptr<const Accessor> accessor_;
};

using ColorBinding = PropertyBinding<ColorAccessor, Color>;
using FloatBinding = PropertyBinding<FloatAccessor, float>;

class PropertyRegistry {
  public:
    template <class T>
    static void RegisterColor(std::function<Color(T&)> get, std::function<void(T&, const Color&)> set) {
        ColorAccessor a;
        a.type = typeid(T);
        a.cast = [](Component* c) -> Component* { return dynamic_cast<T*>(c); };
        a.get = [get = std::move(get)](Component& c) { return get(static_cast<T&>(c)); };
        a.set = [set = std::move(set)](Component& c, const Color& v) { set(static_cast<T&>(c), v); };
        AddColor(std::move(a));
    }
    template <class T>
    static void RegisterFloat(std::string name, std::function<float(T&)> get,
                              std::function<void(T&, float)> set) {
        FloatAccessor a;
        a.type = typeid(T);
        a.name = std::move(name);
        a.cast = [](Component* c) -> Component* { return dynamic_cast<T*>(c); };
        a.get = [get = std::move(get)](Component& c) { return get(static_cast<T&>(c)); };
        a.set = [set = std::move(set)](Component& c, float v) { set(static_cast<T&>(c), v); };
        AddFloat(std::move(a));
    }

    // The first component of the object (in attach order) that has a colour; for one component an
    // accessor registered for its exact type wins over one registered for a base.
    static ColorBinding FindColor(const GameObject& object);
    static ColorBinding ColorOf(Component* component);
    // The first component of the object with a float of that name.
    static FloatBinding FindFloat(const GameObject& object, const std::string& name);
    static FloatBinding FloatOf(Component* component, const std::string& name);

  private:
    static void AddColor(ColorAccessor accessor);
    static void AddFloat(FloatAccessor accessor);
};

}  // namespace engine
