// Status texts of the store's items.
#include "store/ItemData.h"

namespace crease {

// Converts item statuses to text and back. The way back compares with the texts of the way out, so
// each text is written down only once.
const char* ItemTypeText(ItemType type) {
    switch (type) {
        case ItemType::Locked:
            return "locked";
        case ItemType::Unlocked:
            return "unlocked";
        case ItemType::Selected:
            return "selected";
    }
    return "";
}

bool ItemTypeFromText(const std::string& text, ItemType& type) {
    // A new status must be added to this list too, or its text is not recognised.
    for (ItemType t : {ItemType::Locked, ItemType::Unlocked, ItemType::Selected}) {
        if (text == ItemTypeText(t)) {
            type = t;
            return true;
        }
    }
    // The caller's type keeps its old value here.
    return false;
}

}  // namespace crease
