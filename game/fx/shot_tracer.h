#pragma once
// The streak of one shot: a thin stretched mesh from the muzzle to where the shot ended,
// thinning and fading out over its lifetime on the game clock, then given back to its pool
// (or destroyed when it is not pooled). The renderer's mesh is a unit cube centred on its
// object; the tracer scales and places it along the shot.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "toolkit/pooling/pooled_object_listener.h"

class ShotTracer : public engine::Component, public VORN::OndraToolkit::PooledObjectListener {
 public:
  // Authored.
  engine::Ref<engine::MeshRenderer> line;
  float width = 0.03f;     // world units at the start of its life
  float lifetime = 0.06f;  // seconds of game time

  // Stretches the tracer from `from` to `to` and starts its life; a zero-length shot shows
  // nothing and ends at once.
  void Fire(const glm::vec3& from, const glm::vec3& to);
  bool Live() const { return live_; }

  void update() override;
  void OnReset() override { live_ = false; }
  void OnRelease() override { live_ = false; }

 private:
  void Shape(float t);
  void End();

  float age_ = 0;
  float length_ = 0;
  bool live_ = false;
};
