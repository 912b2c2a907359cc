#pragma once
// The sounding parts of one scene, a subsystem of it (Scene::subsystem<AudioWorld>()):
// the sources and listeners enabled on active objects. Sources and listeners list and
// unlist themselves; the mixer engine reads the lists of the scene it renders.

#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

struct AudioWorld {
  std::vector<AudioSource*> sources;      // in no particular order
  std::vector<AudioListener*> listeners;  // in the order they were enabled
};

}  // namespace engine
