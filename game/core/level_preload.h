#pragma once
// Before a level is played, the pools its content draws from are filled, so that play
// makes no copies: every element template the level's sections can spawn (their groups,
// the shapes of their spawners, splitters' fragments, boss segments), the effects those
// and the sections' other targets play when hit or killed, and the sounds of those
// effects. Each gets as many waiting copies as the swarm's element cap (the most elements
// alive at once, so the most of their bursts at once); a sound with a voice limit gets
// that many. Copies made ahead leave the run's random draws as they were (see
// toolkit/pooling/spare_copy.h), so a level plays the same with or without them.

#include <vector>

#include "engine/core/object.h"

class CoreDef;
class Section;
namespace engine {
class Scene;
}

void PreloadLevel(engine::Scene& scene, const std::vector<engine::Ref<Section>>& sections, const CoreDef& def);
