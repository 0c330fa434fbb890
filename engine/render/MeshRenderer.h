// A renderer that draws one of the engine's built-in meshes with a material. It distinguishes the
// shared material (an asset several renderers may hold) from the renderer's own copy, which the
// per-object accessor makes on first read: colour changes through material() then touch only this
// object, and two renderers count as "of the same material" only while they hold the same object.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vec3.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

// The built-in shapes, each of size 1 before `size` and the transform scale it:
//   Box: a cube centred on the object;
//   Quad: a square in the object's x-y plane facing -z (towards a camera looking along +z);
//   Plane: a square in the object's x-z plane facing +y;
//   Sphere: a sphere of diameter 1.
enum class Mesh { Box, Quad, Plane, Sphere };

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material, Mesh meshKind = Mesh::Box, Vec3 meshSize = Vec3::One())
        : mesh(meshKind), size(meshSize), sharedMaterial(std::move(material)) {}
    // A copy (template copies) holds the very same material object as its original, and does not
    // own it: its first material() read makes a copy of its own.
    MeshRenderer(const MeshRenderer& o);

    Mesh mesh = Mesh::Box;
    // The mesh's extent along its local axes before the transform's scale.
    Vec3 size = Vec3::One();
    // The material drawn with. Assigning a material here gives the renderer back a shared one.
    MaterialPtr sharedMaterial;

    // The per-object material: on the first read (and on the first read after sharedMaterial was
    // assigned) the renderer's material is replaced by a copy of itself, which is returned and from
    // then on is the renderer's material. A renderer without any material gets a new white one.
    MaterialPtr material();
    // Whether sharedMaterial is this renderer's own copy, made by material().
    bool OwnsMaterial() const;

  private:
    // Which material material() made; weak, so that a copy dropped by a later assignment is not
    // kept alive and a new material at the same address is never mistaken for it.
    std::weak_ptr<Material> ownCopy_;
};

}  // namespace engine
