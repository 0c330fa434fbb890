// Settings toggle pictures.
#include "flow/ToggleButton.h"

#include "engine/prefs/PreferenceStore.h"

namespace crease {

// Start turns `active` on if it is authored on or a 1 is stored. Toggle flips it in memory only,
// and both refresh the pictures through ShowState.
void ToggleButton::Start() {
    active = active || engine::PreferenceStore::Current().GetInt(gameObject()->name) == 1;
    ShowState();
}

void ToggleButton::Toggle() {
    active = !active;
    ShowState();
}

void ToggleButton::ShowState() {
    if (engine::GameObject* on = onImage.Get()) on->SetActive(active);
    if (engine::GameObject* off = offImage.Get()) off->SetActive(!active);
}

}  // namespace crease
