#pragma once
// Copies of a template made ahead of use, while a level loads, and handed out later in place
// of a copy made then. Making one leaves the run's random generator as it was and sizes the
// copy's particle buffers; handing one out makes the draws its creation would have made at
// that moment (a particle system seeds its own generator from the run's when it is created,
// and no other part of a pooled template draws at creation), so a game plays the same
// whether its copies were made ahead or on demand.

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace VORN::OndraToolkit::Pooling {

// A copy of prototype under holder; the caller sees that nothing of it awakes yet (an
// inactive holder or prototype).
engine::GameObject* MakeSpareCopy(const engine::GameObject& prototype, engine::Transform& holder);
// Sizes the particle buffers of a copy made inactive (a pool's preloaded copies).
void SizeParticleBuffers(engine::GameObject& copy);
// The draws the copy's creation would make now.
void RedrawCreationSeeds(engine::GameObject& copy);

}  // namespace VORN::OndraToolkit::Pooling
