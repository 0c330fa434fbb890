// The level scene's map-builder placeholder: it does nothing, and marks where a builder of maps
// would hang in the scene.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class MapBuilder : public engine::Behaviour<MapBuilder> {};

}  // namespace crease
