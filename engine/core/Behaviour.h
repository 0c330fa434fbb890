// Behaviour<T>: the base of every game behaviour. It makes the type copyable into template copies,
// reports which per-frame calls T overrides and takes T's execution order:
//
//     class TileCounter : public engine::Behaviour<TileCounter> {
//     public:
//         static constexpr int ExecutionOrder = -10;  // optional; lower runs first, default 0
//         void Update() override;
//     };
//
// Fields are copied with T's copy constructor; engine::Ref fields that point inside the copied tree
// are remapped to the copy. A behaviour with a shared base of its own names it as the second
// argument: a base such as Menu derives from Component, and `class StartMenu : public
// engine::Behaviour<StartMenu, Menu>` then copies as a whole StartMenu.
#pragma once

#include <memory>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

template <class T, class Base = Component>
class Behaviour : public Base {
  public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    int Order() const override {
        if constexpr (requires { T::ExecutionOrder; }) {
            return T::ExecutionOrder;
        } else {
            return 0;
        }
    }
    unsigned PhaseMask() const override {
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            mask |= PhaseFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= PhaseUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            mask |= PhaseLateUpdate;
        return mask;
    }
    unsigned Kinds() const override {
        if constexpr (requires { T::ComponentKinds; }) {
            return T::ComponentKinds;
        } else {
            return 0;
        }
    }
    const char* TypeName() const override { return typeid(T).name(); }
};

}  // namespace engine
