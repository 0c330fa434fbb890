// Screen builders.
#include "ui/UIBuild.h"

#include "engine/ui/UISystem.h"

namespace crease::ui {

namespace {

engine::SpritePtr ShapeSprite(const char* shape) {
    engine::SpritePtr sprite = engine::Sprite::Create(shape);
    sprite->shape = shape;
    return sprite;
}

}  // namespace

engine::SpritePtr RoundedSprite() {
    static const engine::SpritePtr sprite = ShapeSprite("rounded");
    return sprite;
}

engine::SpritePtr CircleSprite() {
    static const engine::SpritePtr sprite = ShapeSprite("circle");
    return sprite;
}

engine::Canvas* MakeCanvas(engine::World& world, const std::string& name, int sortingOrder, bool asTemplate) {
    engine::GameObject* o = asTemplate ? world.CreateTemplate(name) : world.CreateObject(name);
    auto* canvas = o->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->referenceResolution = {1080.0f, 1920.0f};
    // Matching the width alone made the layout as large as a wide window's width, so the top and
    // bottom bands grew over the board; expanding keeps them to the same share of the height.
    canvas->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    canvas->matchWidthOrHeight = 0.0f;
    o->AddComponent<engine::RectTransform>();
    // Wherever the game draws a screen, the keyboard's focus is marked in its palette: an ink ring
    // round a paper line, which reads on the coloured buttons, on the cards and on the board.
    if (engine::UISystem* ui = engine::UISystem::Of(world)) {
        ui->focusRing.ringColor = Palette::Ink;
        ui->focusRing.haloColor = Palette::Paper;
        ui->focusRing.sprite = RoundedSprite();
    }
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

engine::Image* AddRoundedImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget) {
    engine::Image* image = AddImage(rect, color, raycastTarget);
    image->sprite = RoundedSprite();
    return image;
}

engine::Image* AddCircleImage(engine::RectTransform* rect, engine::Color color, bool raycastTarget) {
    engine::Image* image = AddImage(rect, color, raycastTarget);
    image->sprite = CircleSprite();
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
    engine::Image* image = AddRoundedImage(rect, face);
    auto* button = rect->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    if (!label.empty()) {
        engine::RectTransform* text = MakeStretch(world, "Label", &rect->transform());
        // Labels keep clear of the rounded ends; a long one on a narrow button breaks into lines
        // inside the face rather than over its edge.
        text->SetSizeDelta({-size.y * 0.3f, 0.0f});
        AddText(text, label, size.y * 0.4f, labelColor, true);
    }
    return button;
}

}  // namespace crease::ui
