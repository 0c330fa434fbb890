// A trigger completed by a physics contact of its object with an object of an accepted tag.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "tutorial/TutorialTrigger.h"

namespace crease {

class ColliderTutorialTrigger : public engine::Behaviour<ColliderTutorialTrigger, TutorialTrigger> {
  public:
    enum class CollisionType {
        CollisionEnter = 0,
        CollisionExit = 1,
        TriggerEnter = 2,
        TriggerExit = 3,
    };

    CollisionType collisionType = CollisionType::CollisionEnter;
    std::vector<std::string> tagsAccepted;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    void Contact(CollisionType type, const engine::GameObject* other);
};

}  // namespace crease
