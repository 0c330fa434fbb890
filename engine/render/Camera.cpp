// Camera projections and the conversions between world, viewport and screen points, plus the
// registry behind Camera::Main.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// Enabled cameras by creation stamp. Entries hold weak references, so a camera whose world went
// away without the usual disabled call cannot leave a dangling pointer behind.
std::vector<std::pair<std::uint64_t, Ref<Camera>>>& Registry() {
    // Kept sorted by ascending stamp: OnEnable inserts at the matching place and the erasures
    // preserve order, so a front-to-back walk meets the earliest-created camera first.
    static std::vector<std::pair<std::uint64_t, Ref<Camera>>> cameras;
    return cameras;
}

// The checks run left to right: null is ruled out before the camera is used, and the game object
// before its world is asked for.
bool BelongsToCurrentWorld(const Camera* camera) {
    return camera && camera->gameObject() && &camera->world() == World::Current();
}

// Perspective divisions by a depth of exactly 0 would give infinities; a point in the eye's plane
// is mapped as if it were a hair in front of (or behind) it.
float SafeDepth(float z) {
    constexpr float tiny = 1e-7f;
    if (std::fabs(z) >= tiny) return z;
    // signbit keeps the side even for -0.0, which becomes -1e-7, while +0.0 becomes 1e-7.
    return std::signbit(z) ? -tiny : tiny;
}

}  // namespace

// Pre-increment makes 1 the first stamp handed out.
std::uint64_t Camera::CreationStamp::Next() {
    static std::uint64_t next = 0;
    return ++next;
}

void Camera::OnEnable() {
    auto& cameras = Registry();
    // Dropping this camera's own entry first means a repeated enable cannot list it twice. Expired
    // references go in the same sweep.
    std::erase_if(cameras, [this](const auto& entry) { return !entry.second || entry.second.Get() == this; });
    // Position follows the creation stamp, not the time of enabling. With stamps 1 and 4 listed,
    // re-enabling camera 3 puts it between them, so toggling a camera does not change which one
    // Main() prefers.
    auto at = std::lower_bound(cameras.begin(), cameras.end(), stamp_.value,
                               [](const auto& entry, std::uint64_t stamp) { return entry.first < stamp; });
    cameras.insert(at, {stamp_.value, Ref<Camera>(this)});
}

void Camera::OnDisable() {
    std::erase_if(Registry(),
                  [this](const auto& entry) { return !entry.second || entry.second.Get() == this; });
}

// Returns the earliest-created camera that passes the filter and carries the tag, or null if there
// is none. Being registered is not enough: world, active state and pending destruction are checked
// on each call.
Camera* Camera::Main() {
    for (const auto& [stamp, ref] : Registry()) {
        Camera* camera = ref.Get();
        if (!BelongsToCurrentWorld(camera) || !camera->IsActiveAndEnabled() || camera->IsDestroying())
            continue;
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

// Same filter as Main() without the tag, in creation order. The result is a separate vector, so
// enabling or disabling cameras while looping over it does not disturb the iteration.
std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (const auto& [stamp, ref] : Registry()) {
        Camera* camera = ref.Get();
        if (BelongsToCurrentWorld(camera) && camera->IsActiveAndEnabled() && !camera->IsDestroying())
            out.push_back(camera);
    }
    return out;
}

// Scales the normalized rect to pixels. On a 1920x1080 screen, a rect of x 0.5, y 0, width 0.5,
// height 1 gives x 960, y 0, width 960, height 1080.
Camera::Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::Aspect() const {
    Rect pixels = PixelRect();
    // The negated comparisons also catch NaN, so an empty, negative or NaN size yields 1 rather
    // than a bad ratio.
    if (!(pixels.height > 0.0f) || !(pixels.width > 0.0f)) return 1.0f;
    return pixels.width / pixels.height;
}

// Gives the projection and conversion methods one repaired set of values, so they agree with each
// other. The public fields stay as they were set.
Camera::Lens Camera::UsableLens() const {
    Lens lens{orthographic, orthographicSize, 0.0f, Aspect(), nearClipPlane, farClipPlane};
    bool fixed = false;
    float fov = fieldOfView;
    if (!std::isfinite(fov) || fov < 0.001f || fov > 179.0f) {
        // Out-of-range angles go to the nearer limit, so 200 becomes 179; NaN or infinity becomes
        // 60. It counts as a repair only in perspective, since an orthographic camera does not use
        // the angle.
        fov = std::isfinite(fov) ? Mathf::Clamp(fov, 0.001f, 179.0f) : 60.0f;
        fixed = fixed || !orthographic;
    }
    lens.tanHalfFov = std::tan(fov * Mathf::Deg2Rad * 0.5f);
    if (!std::isfinite(lens.halfHeight) || lens.halfHeight <= 0.0f) {
        lens.halfHeight = std::isfinite(lens.halfHeight) ? 0.00001f : 5.0f;
        fixed = fixed || orthographic;
    }
    // Perspective needs a near plane in front of the eye; an orthographic camera may keep a zero
    // or negative one.
    if (!std::isfinite(lens.nearZ) || (!orthographic && lens.nearZ <= 0.0f)) {
        lens.nearZ = 0.01f;
        fixed = true;
    }
    // Must follow the near plane repair, because it compares with the final value: near 0.01 and
    // far 0 give a far plane of 1000.01.
    if (!std::isfinite(lens.farZ) || lens.farZ <= lens.nearZ) {
        lens.farZ = lens.nearZ + 1000.0f;
        fixed = true;
    }
    // Logged once per camera, as this runs on every conversion and would otherwise flood the log.
    if (fixed && !reportedBadSettings_) {
        reportedBadSettings_ = true;
        const std::string owner = gameObject() ? gameObject()->name : std::string("?");
        Log::Error("Camera on \"" + owner + "\" has unusable settings (field of view " +
                   std::to_string(fieldOfView) + ", orthographic size " + std::to_string(orthographicSize) +
                   ", clip planes " + std::to_string(nearClipPlane) + " to " + std::to_string(farClipPlane) +
                   "); drawing with the nearest usable ones");
    }
    return lens;
}

// Half the size of the visible slice at a given depth. With a 90 degree field of view and aspect
// 2, depth 10 gives a half height of 10 and a half width of 20. Orthographic size ignores depth.
void Camera::HalfExtents(const Lens& lens, float depthZ, float& halfWidth, float& halfHeight) const {
    if (lens.orthographic) {
        halfHeight = lens.halfHeight;
    } else {
        halfHeight = lens.tanHalfFov * depthZ;
    }
    halfWidth = halfHeight * lens.aspect;
}

Mat4 Camera::ProjectionMatrix() const {
    Lens lens = UsableLens();
    if (lens.orthographic) return Mat4::Orthographic(lens.halfHeight, lens.aspect, lens.nearZ, lens.farZ);
    // The lens holds only the tangent of the half angle, so the repaired angle is recovered from
    // it; fieldOfView itself may be out of range.
    float fov = 2.0f * std::atan(lens.tanHalfFov) * Mathf::Rad2Deg;
    return Mat4::Perspective(fov, lens.aspect, lens.nearZ, lens.farZ);
}

Mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = transform();
    // Moves the eye to the origin, then undoes its rotation: the inverse of CameraToWorldMatrix(),
    // so the two must change together. Scale is left out, which keeps view depth in world units.
    return Mat4::Rotate(Quat::Inverse(t.Rotation().Normalized())) * Mat4::Translate(-t.Position());
}

Mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = transform();
    return Mat4::Translate(t.Position()) * Mat4::Rotate(t.Rotation().Normalized());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& worldPoint) const {
    Lens lens = UsableLens();
    Vec3 view = WorldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // Only the divisor is adjusted; the returned z is the true view depth. At a half width of 10,
    // a view x of 5 maps to 0.5 + 0.5 * 5 / 10 = 0.75.
    HalfExtents(lens, lens.orthographic ? 1.0f : SafeDepth(view.z), halfWidth, halfHeight);
    return {0.5f + 0.5f * view.x / halfWidth, 0.5f + 0.5f * view.y / halfHeight, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewportPoint) const {
    Lens lens = UsableLens();
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // Depth is multiplied here, not divided by, so 0 needs no guard: in perspective, every
    // viewport point at depth 0 lands on the camera position.
    HalfExtents(lens, viewportPoint.z, halfWidth, halfHeight);
    Vec3 view{(viewportPoint.x * 2.0f - 1.0f) * halfWidth, (viewportPoint.y * 2.0f - 1.0f) * halfHeight,
              viewportPoint.z};
    return CameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screenPoint) const {
    Rect pixels = PixelRect();
    // A zero-sized rect divides by 1 instead, keeping the result finite.
    float w = pixels.width != 0.0f ? pixels.width : 1.0f;
    float h = pixels.height != 0.0f ? pixels.height : 1.0f;
    return {(screenPoint.x - pixels.x) / w, (screenPoint.y - pixels.y) / h, screenPoint.z};
}

// z passes through unchanged, as in ScreenToViewportPoint(), so the view depth survives the trip
// from world to screen and back.
Vec3 Camera::ViewportToScreenPoint(const Vec3& viewportPoint) const {
    Rect pixels = PixelRect();
    return {pixels.x + viewportPoint.x * pixels.width, pixels.y + viewportPoint.y * pixels.height,
            viewportPoint.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Ray Camera::ViewportPointToRay(const Vec3& viewportPoint) const {
    Lens lens = UsableLens();
    // Rays start on the near plane, not at the eye; the z passed in is ignored.
    Vec3 origin = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, lens.nearZ});
    const Quat rotation = transform().Rotation().Normalized();
    // Orthographic rays are all parallel, so only the origin varies with the viewport point.
    if (lens.orthographic) return Ray(origin, rotation * Vec3::Forward());
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // At depth 1 the half extents are the slopes of the view's edges, so the offsets with z = 1
    // form the direction from the eye through the point. The viewport centre gives (0, 0, 1),
    // straight ahead.
    HalfExtents(lens, 1.0f, halfWidth, halfHeight);
    Vec3 viewDirection{(viewportPoint.x * 2.0f - 1.0f) * halfWidth,
                       (viewportPoint.y * 2.0f - 1.0f) * halfHeight, 1.0f};
    return Ray(origin, rotation * viewDirection);
}

Ray Camera::ScreenPointToRay(const Vec3& screenPixel) const {
    Vec3 viewport = ScreenToViewportPoint(screenPixel);
    return ViewportPointToRay({viewport.x, viewport.y, 0.0f});
}

}  // namespace engine
