// The 32 named physics layers, the masks built from them and the matrix of which layers collide.
// Layers are global, as scene objects carry a bare layer number and the game names its layers
// ("Tile", "Raycast Only", "Ground") wherever it first needs them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static constexpr int Count = 32;

    // Built-in layers, always named.
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    static constexpr std::uint32_t NoLayers = 0u;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    // What a ray cast considers when no mask is given: everything but "Ignore Raycast".
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycast);

    // The layer of that name, registering it on a free layer when it is new; -1 (with a logged
    // error) for an empty name or when all 32 layers are taken.
    static int NameToLayer(std::string_view name);
    // The layer of that name if it is registered, else -1. Never registers.
    static int FindLayer(std::string_view name);
    // The layer's name, or an empty text for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers, registering new names as NameToLayer does.
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);
    // The single bit of a layer, 0 for an out-of-range layer.
    static std::uint32_t Bit(int layer) { return IsValid(layer) ? (1u << layer) : 0u; }
    static bool IsValid(int layer) { return layer >= 0 && layer < Count; }

    // The collision matrix is symmetric; every pair collides until told otherwise.
    static void SetCollision(int a, int b, bool collide);
    static bool Collides(int a, int b);
    // The layers that collide with this one.
    static std::uint32_t CollisionMask(int layer);
    // Rises with every change of the matrix, so that worlds can drop pairs it no longer allows.
    static std::uint64_t MatrixVersion();

    // Back to the built-in names and a full matrix (for tests and a fresh start).
    static void Reset();
};

}  // namespace engine
