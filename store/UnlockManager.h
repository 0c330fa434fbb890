// The progressive unlock: a window that shows one locked store item filling up by a step each time
// it is shown (after every won level); at 100 percent the player claims the item or refuses it, and
// a refused item is not offered again next time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/ItemObject.h"

namespace crease {

class UnlockManager : public engine::Behaviour<UnlockManager> {
  public:
    using Callback = std::function<void()>;

    static inline engine::Ref<UnlockManager> Get;
    static constexpr const char* progressKey = "store.unlock.progress.value";
    static constexpr const char* lastItemKey = "store.unlock.last.item";
    static constexpr const char* currentItemKey = "store.unlock.current.item";

    Callback CallbackReference;
    engine::Ref<engine::Animator> windowAnimator;
    engine::Ref<engine::Animator> buttonSelect;
    engine::Ref<engine::Animator> buttonNoThanks;
    engine::Ref<engine::Animator> progressBar;
    engine::Ref<engine::Image> progressFillImage;
    engine::Ref<engine::Text> textProgressValue;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Image> silhouetteIcon;
    engine::EventHook<> onWindowOpen;
    engine::EventHook<> onWindowClose;
    engine::EventHook<> onProgressUpdate;
    float progressAnimationDelay = 0.2f;
    float progressAnimationDuration = 0.6f;
    float autoContinueDelay = 0.2f;
    float selectButtonDelay = 1.0f;
    float noThanksDelay = 1.0f;
    float currentProgress = 0.0f;
    float progressStep = 0.0f;
    std::string itemKeyReference;
    std::string currentItemKeyReference;
    float desiredProgress = 0.0f;
    ItemDataPtr itemData;
    float progressValue = 0.0f;
    std::vector<ItemObject> itemsListReference;
    // The small tiles of the icon and the item's name, painted with the item on offer.
    std::vector<engine::Ref<engine::Image>> iconTiles;
    std::vector<engine::Ref<engine::Text>> iconNumbers;
    engine::Ref<engine::Text> itemTitle;
    // The two buttons are waiting for the player's decision.
    bool deciding = false;

    void Initialize(float step, Callback callback);
    ItemDataPtr GetLockedItem();
    void OpenWindow();
    void CloseWindow();
    engine::Routine ProgressRoutine(Callback callback);
    void Claim();
    void OnRewardedCompleteCallback(bool videoCompleted);
    void Refuse();

    // "22.5%": a general number of at most seven significant digits and no trailing zeros.
    static std::string ProgressText(float percent);

    void Awake() override;
    void OnDestroy() override;

  private:
    void SetFill(float amount);
    void Decided();
};

}  // namespace crease
