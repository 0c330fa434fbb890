// A placeholder for a store build that must drop the consent screen: it only reports that it has
// not been set up.
#pragma once

#include "engine/core/Behaviour.h"

namespace crease {

class DestroyIfChinaApp : public engine::Behaviour<DestroyIfChinaApp> {
  public:
    static constexpr const char* NotSetUpLog = "Edit script and uncomment the commented lines";

    void Awake() override;
};

}  // namespace crease
