// Button replacement by a stored flag.
#include "flow/ReplaceButtonBasedOnPreference.h"

#include "engine/prefs/PreferenceStore.h"

namespace crease {

// Compares the stored integer with exactly 1 or 0, as ifTrue asks, and on a match swaps the button
// for its replacement; a stored 2 matches neither.
void ReplaceButtonBasedOnPreference::Start() {
    const int expected = ifTrue ? 1 : 0;
    if (engine::PreferenceStore::Current().GetInt(playerPref) != expected) return;
    Hide();
    ShowReplacement();
}

void ReplaceButtonBasedOnPreference::Hide() {
    gameObject()->SetActive(false);
}

void ReplaceButtonBasedOnPreference::ShowReplacement() {
    if (engine::GameObject* r = replacement.Get()) r->SetActive(true);
}

}  // namespace crease
