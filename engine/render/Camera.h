// A camera: where the world is seen from and how it maps onto the screen. View space is the
// camera's own left-handed frame (x right, y up, looking along +z), like the rest of the world;
// only the front end's renderer turns it into OpenGL's right-handed clip space. Screen points are
// pixels with the origin at the bottom left; viewport points run from 0 to 1 across the camera's
// rectangle; the z of either is the distance in front of the camera along its view direction.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace engine {

class Camera : public Behaviour<Camera> {
  public:
    // A rectangle; `rect` is normalised to the screen, PixelRect() is in pixels.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 1.0f;
        float height = 1.0f;
    };

    bool orthographic = false;
    // Half the height of the view in world units (orthographic cameras).
    float orthographicSize = 5.0f;
    // Vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor = Color::FromHex(0x314d79);
    // Cameras draw in rising depth order; the renderer sorts by it.
    float depth = 0.0f;
    // The part of the screen this camera draws to, normalised (the whole screen by default).
    Rect rect;

    // The first enabled camera, in creation order, on an active object tagged "MainCamera" in the
    // current world; none when there is no such camera.
    static Camera* Main();
    // Every enabled camera of the current world, in creation order.
    static std::vector<Camera*> AllCameras();

    Rect PixelRect() const;
    // Width / height of the pixel rectangle (1 when the screen has no height yet).
    float Aspect() const;

    Mat4 ProjectionMatrix() const;
    // World to view space: the inverse of the camera's position and rotation, scale ignored.
    Mat4 WorldToCameraMatrix() const;
    Mat4 CameraToWorldMatrix() const;

    // A ray from the near plane through a screen pixel (z ignored): from the eye outwards for a
    // perspective camera, parallel to the view direction for an orthographic one.
    Ray ScreenPointToRay(const Vec3& screenPixel) const;
    Ray ViewportPointToRay(const Vec3& viewportPoint) const;

    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
    Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Creation order of cameras; a template copy is a new camera and gets a new number.
    struct CreationStamp {
        std::uint64_t value;
        CreationStamp() : value(Next()) {}
        CreationStamp(const CreationStamp&) : value(Next()) {}
        CreationStamp& operator=(const CreationStamp&) = delete;
        static std::uint64_t Next();
    };

    // The settings as the maths can use them; settings that would give infinities or a mirrored
    // image are replaced (and reported once per camera).
    struct Lens {
        bool orthographic;
        float halfHeight;  // orthographic
        float tanHalfFov;  // perspective
        float aspect;
        float nearZ;
        float farZ;
    };
    Lens UsableLens() const;
    // Half extents of the view at view-space depth 1 (perspective) or anywhere (orthographic).
    void HalfExtents(const Lens& lens, float depthZ, float& halfWidth, float& halfHeight) const;

    CreationStamp stamp_;
    mutable bool reportedBadSettings_ = false;
};

}  // namespace engine
