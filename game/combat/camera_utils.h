#pragma once
// Stateless frustum helpers for a perspective camera looking along the world z axis.

namespace engine {
class Camera;
}

namespace VORN::OndraToolkit {

class CameraUtils {
 public:
  // World heights of the top and bottom of the view at a depth.
  struct CamBounds {
    float top = 0;
    float bottom = 0;
  };

  // |camera z - z| x 2 x tan(vertical field of view / 2).
  static float GetFrustumHeightAtZ(const engine::Camera& camera, float z);
  static float GetFrustumWidthAtZ(const engine::Camera& camera, float z);
  static CamBounds GetCamBounds(const engine::Camera& camera, float z);
  // The camera z at which the view is `width` wide at depth z.
  static float GetCamZForFrustumWidthAtZ(const engine::Camera& camera, float z, float width);
};

}  // namespace VORN::OndraToolkit
