// Marks the settings screen's privacy button; it does nothing itself.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class PrivacyButtonHider : public engine::Behaviour<PrivacyButtonHider> {};

}  // namespace crease
