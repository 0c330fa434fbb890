// The layer registry: names, masks and the collision matrix, shared by the 3D and 2D worlds.
#include "engine/physics/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Registry {
    std::array<std::string, Layers::Count> names;
    std::array<std::uint32_t, Layers::Count> collides;
    std::uint64_t version = 0;

    Registry() { Reset(); }

    void Reset() {
        for (auto& n : names) n.clear();
        names[Layers::Default] = "Default";
        names[Layers::TransparentFX] = "TransparentFX";
        names[Layers::IgnoreRaycast] = "Ignore Raycast";
        names[Layers::Water] = "Water";
        names[Layers::UI] = "UI";
        collides.fill(Layers::AllLayers);
        ++version;
    }
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

// Game layers take the slots from 8 up first, as an editor would offer them; the few free slots
// among the built-ins are used only when those run out.
constexpr int SlotOrder[] = {8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                             22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 3,  6,  7};

}  // namespace

int Layers::FindLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Reg().names;
    for (int i = 0; i < Count; ++i)
        if (names[i] == name) return i;
    return -1;
}

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) {
        Log::Error("Layers: a layer needs a name");
        return -1;
    }
    int found = FindLayer(name);
    if (found >= 0) return found;
    auto& names = Reg().names;
    for (int slot : SlotOrder) {
        if (names[slot].empty()) {
            names[slot] = std::string(name);
            return slot;
        }
    }
    Log::Error("Layers: no free layer for \"" + std::string(name) + "\"");
    return -1;
}

std::string Layers::LayerToName(int layer) {
    return IsValid(layer) ? Reg().names[layer] : std::string();
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

void Layers::SetCollision(int a, int b, bool collide) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("Layers: collision setting for an invalid layer");
        return;
    }
    auto& c = Reg().collides;
    // Setting what is already set is no change: worlds keep the pairs they have.
    if (Collides(a, b) == collide) return;
    if (collide) {
        c[a] |= 1u << b;
        c[b] |= 1u << a;
    } else {
        c[a] &= ~(1u << b);
        c[b] &= ~(1u << a);
    }
    ++Reg().version;
}

bool Layers::Collides(int a, int b) {
    if (!IsValid(a) || !IsValid(b)) return false;
    return (Reg().collides[a] >> b) & 1u;
}

std::uint32_t Layers::CollisionMask(int layer) {
    return IsValid(layer) ? Reg().collides[layer] : 0u;
}

std::uint64_t Layers::MatrixVersion() {
    return Reg().version;
}

void Layers::Reset() {
    Reg().Reset();
}

}  // namespace engine
