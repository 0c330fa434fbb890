// A stored value shown once.
#include "flow/PreferenceText.h"

#include <sstream>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace crease {

// Reads the value under playerPref as the kind its type names, shows it once and removes itself.
void PreferenceText::Start() {
    const engine::PreferenceStore& prefs = engine::PreferenceStore::Current();
    std::string value;
    switch (type) {
        case PreferenceType::String:
            value = prefs.GetString(playerPref);
            break;
        case PreferenceType::Float: {
            // A stream's default format gives 2.5 as "2.5", where std::to_string would give
            // "2.500000".
            std::ostringstream out;
            out << prefs.GetFloat(playerPref);
            value = out.str();
            break;
        }
        case PreferenceType::Int:
        default:
            value = std::to_string(prefs.GetInt(playerPref));
            break;
    }
    if (engine::Text* t = text.Get()) t->text = value;
    world().Destroy(this);
}

}  // namespace crease
