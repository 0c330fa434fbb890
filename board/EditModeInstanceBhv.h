// An editor-time record of one placed instance: its material, colour and scale. Two records are
// the same when their colours and scales agree to within a squared distance of 1e-10; the material
// is not compared.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace crease {

class EditModeInstanceBhv : public engine::Behaviour<EditModeInstanceBhv> {
  public:
    engine::MaterialPtr material;
    engine::Color color = engine::Color(1, 1, 1, 1);
    engine::Vec3 scale{1, 1, 1};
    engine::Transform* _transform = nullptr;
    engine::Renderer* _renderer = nullptr;

    void Awake() override;

    bool operator==(const EditModeInstanceBhv& other) const;
    bool operator!=(const EditModeInstanceBhv& other) const { return !(*this == other); }
};

}  // namespace crease
