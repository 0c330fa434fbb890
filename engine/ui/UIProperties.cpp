// Registration of the UI's animatable values.
#include "engine/ui/UIProperties.h"

#include "engine/anim/PropertyRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

void RegisterAll() {
    // Registered on the base class Graphic: one getter and setter pair works on the color field
    // that derived graphics such as Text inherit.
    PropertyRegistry::RegisterColor<Graphic>([](Graphic& g) { return g.color; },
                                             [](Graphic& g, const Color& c) { g.color = c; });
    PropertyRegistry::RegisterFloat<Image>(
        "fillAmount", [](Image& i) { return i.FillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); });
    PropertyRegistry::RegisterFloat<Text>(
        "fontSize", [](Text& t) { return t.fontSize; }, [](Text& t, float v) { t.fontSize = v; });
    // Writing through SetValue puts animated values under the slider's range and whole-number
    // rules, and raises onValueChanged when the value changes.
    PropertyRegistry::RegisterFloat<Slider>(
        "value", [](Slider& s) { return s.Value(); }, [](Slider& s, float v) { s.SetValue(v); });
    PropertyRegistry::RegisterFloat<RectTransform>(
        "anchoredPosition.x", [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float v) {
            // Each axis is a property of its own, so the setter reads the other one back and keeps
            // it: writing 50 to x at {10, 20} gives {50, 20}.
            r.SetAnchoredPosition({v, r.AnchoredPosition().y});
        });
    PropertyRegistry::RegisterFloat<RectTransform>(
        "anchoredPosition.y", [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float v) {
            r.SetAnchoredPosition({r.AnchoredPosition().x, v});
        });
    PropertyRegistry::RegisterFloat<RectTransform>(
        "sizeDelta.x", [](RectTransform& r) { return r.SizeDelta().x; },
        [](RectTransform& r, float v) {
            r.SetSizeDelta({v, r.SizeDelta().y});
        });
    PropertyRegistry::RegisterFloat<RectTransform>(
        "sizeDelta.y", [](RectTransform& r) { return r.SizeDelta().y; },
        [](RectTransform& r, float v) {
            r.SetSizeDelta({r.SizeDelta().x, v});
        });
}

}  // namespace

void UIProperties::EnsureRegistered() {
    // The static local is initialised on the first call only, so later calls register nothing
    // again; the comma expression gives the void RegisterAll a value to store.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace engine
