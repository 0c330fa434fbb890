// Makes the UI's animatable values known to animation clips and tweens (engine/anim's property
// registry): the colour of images and texts, an image's fill, a text's size, a rectangle's
// anchored position and size, a slider's value.
#pragma once

namespace engine {

class UIProperties {
  public:
    // Runs once however often it is called; the UI components call it when they are constructed,
    // so that a clip can drive them whichever parts of the UI a program uses.
    static void EnsureRegistered();
};

}  // namespace engine
