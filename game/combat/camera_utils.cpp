/*
 * Computes the size of a perspective view at a world z from the camera's distance and field of
 * view, and inverts that to place a camera. Width and bounds both build on the height.
 */
#include "game/combat/camera_utils.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace VORN::OndraToolkit {
namespace {
constexpr float kDegToRad = 0.017453292f;
float halfFovTan(const engine::Camera& camera) { return std::tan(camera.fieldOfView * 0.5f * kDegToRad); }
}  // namespace

float CameraUtils::GetFrustumHeightAtZ(const engine::Camera& camera, float z) {
  // A camera at z -10 with a 60 degree field of view sees 10 x 2 x 0.577 = 11.5 units at z 0.
  return std::fabs(camera.transform().position().z - z) * 2.0f * halfFovTan(camera);
}

float CameraUtils::GetFrustumWidthAtZ(const engine::Camera& camera, float z) {
  return GetFrustumHeightAtZ(camera, z) * camera.aspect();
}

CameraUtils::CamBounds CameraUtils::GetCamBounds(const engine::Camera& camera, float z) {
  const float h = GetFrustumHeightAtZ(camera, z);
  const float y = camera.transform().position().y;
  return {y + h * 0.5f, y - h * 0.5f};
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const engine::Camera& camera, float z, float width) {
  // The minus sign puts the camera on the negative side of z: width 11.5, 60 degrees and aspect 1
  // give z - 10.
  return z + width / (halfFovTan(camera) * -2.0f * camera.aspect());
}

}  // namespace VORN::OndraToolkit
