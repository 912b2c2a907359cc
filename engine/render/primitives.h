#pragma once
// Procedural meshes for the built-in primitives. Every solid is centred on its local origin
// (so its bounds are symmetric); flat shapes lie in a plane through the origin.

#include <memory>

#include "engine/render/mesh.h"

namespace engine {

class ContentLibrary;

// A box of the given edge length, hard edges (4 vertices per face).
std::unique_ptr<Mesh> makeCube(float size = 1.0f);
// A UV sphere: `segments` around the Y axis, `rings` from pole to pole.
std::unique_ptr<Mesh> makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
// An upright cylinder with flat caps, `height` along Y.
std::unique_ptr<Mesh> makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// An upright capsule: total `height` along Y (at least 2 * radius), `hemisphereRings` rings
// per rounded end.
std::unique_ptr<Mesh> makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int hemisphereRings = 8);
// An upright cone with its apex up and a flat base.
std::unique_ptr<Mesh> makeCone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// A square in the XY plane facing -Z (towards a camera that looks along +Z).
std::unique_ptr<Mesh> makeQuad(float size = 1.0f);
// A square in the XZ plane facing +Y, split into subdivisions x subdivisions cells.
std::unique_ptr<Mesh> makePlane(float size = 10.0f, int subdivisions = 10);
// A flat annulus in the XZ plane facing +Y.
std::unique_ptr<Mesh> makeRing(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 48);

// Adds "mesh/cube", "mesh/sphere", "mesh/cylinder", "mesh/capsule", "mesh/cone",
// "mesh/quad", "mesh/plane" and "mesh/ring" (default sizes above) as built-in assets, so
// content refers to them by those names.
void registerBuiltinMeshes(ContentLibrary& library);

}  // namespace engine
