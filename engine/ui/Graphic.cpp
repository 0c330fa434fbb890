// The shared part of UI graphics.
#include "engine/ui/Graphic.h"

#include "engine/ui/UIProperties.h"

namespace engine {

// Out of line so that any program that makes a graphic also links the registration that lets
// clips and tweens drive it.
Graphic::Graphic() {
    UIProperties::EnsureRegistered();
}

}  // namespace engine
