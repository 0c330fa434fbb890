// Screen builders.
#include "ui/UIBuild.h"

namespace crease::ui {

engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder, bool asTemplate) {
    engine::GameObject* o = asTemplate ? world.CreateTemplate(name) : world.CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->referenceResolution = {1080.0f, 1920.0f};
    canvas->matchWidthOrHeight = 0.0f;
    o->AddComponent<engine::RectTransform>();
    return canvas;
}

engine::RectTransform* MakeRect(engine::World& world, const std::string& name, engine::Transform* parent,
                                engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::RectTransform* MakeStretch(engine::World& world, const std::string& name, engine::Transform* parent) {
    engine::GameObject* o = world.CreateObject(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    return rect;
}

engine::Image* AddImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget) {
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float fontSize,
                      engine::Color color, bool bold) {
    auto* t = rect->gameObject()->AddComponent<engine::Text>(text);
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

engine::Button* MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                           engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                           const std::string& label, engine::Color face, engine::Color labelColor) {
    engine::RectTransform* rect = MakeRect(world, name, parent, anchor, position, size);
    engine::Image* image = AddImage(rect, face);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    if (!label.empty()) {
        engine::RectTransform* text = MakeStretch(world, "Label", &rect->transform());
        AddText(text, label, size.y * 0.45f, labelColor, true);
    }
    return button;
}

}  // namespace crease::ui
