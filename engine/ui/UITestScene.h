// A headless screen, a world with the real input and UI systems, and builders for canvases and
// elements: what the UI tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::uitest {

class UIScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Application::SetCurrent(std::make_unique<Application>(std::make_unique<HeadlessPlatform>()));
        Screen::SetResolution(540, 960);
        // The UI reads the pointer after the input stage has taken in the frame's events.
        world.AddSystem(&input);
        world.AddSystem(&ui);
    }
    void TearDown() override {
        Application::ResetCurrent();
        Log::SetEcho(true);
    }

    // A root canvas scaled from 1080 x 1920 by width (0.5 on the 540 x 960 screen).
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, float match = 0.0f) {
        Canvas* c = world.CreateObject(name)->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        c->matchWidthOrHeight = match;
        return c;
    }

    // An element with fixed anchors at `anchor`, its pivot at the centre, placed by `position`.
    RectTransform* MakeRect(const std::string& name, Component* parent, Vec2 position, Vec2 size,
                            Vec2 anchor = {0.5f, 0.5f}) {
        GameObject* o = world.CreateObject(name, &parent->transform());
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(anchor, anchor);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return r;
    }

    Image* MakeImage(const std::string& name, Component* parent, Vec2 position, Vec2 size) {
        return MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
    }

    // A button with an image as its target graphic, counting its clicks.
    Button* MakeButton(const std::string& name, Component* parent, Vec2 position, Vec2 size, int* clicks) {
        Image* image = MakeImage(name, parent, position, size);
        auto* b = image->gameObject()->AddComponent<Button>();
        b->targetGraphic = image;
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    // A player's tap: pressed in one frame, released in the next, at a screen pixel.
    void Tap(Vec2 pixel) { Tap(pixel, pixel); }
    void Tap(Vec2 pressAt, Vec2 releaseAt) {
        Press(pressAt);
        if (releaseAt != pressAt) Move(releaseAt);
        Release(releaseAt);
    }
    void Press(Vec2 pixel) {
        input.QueuePointerDown(pixel);
        world.RunFrames(1);
    }
    void Move(Vec2 pixel) {
        input.QueuePointerMove(pixel);
        world.RunFrames(1);
    }
    void Release(Vec2 pixel) {
        input.QueuePointerUp(pixel);
        world.RunFrames(1);
    }

    std::size_t ErrorCount() const {
        std::size_t n = 0;
        for (const LogLine& line : Log::Lines()) n += line.level == LogLevel::Error;
        return n;
    }

    // Systems first: the world must go before the systems it calls.
    InputSystem input;
    UISystem ui;
    World world;
};

}  // namespace engine::uitest
