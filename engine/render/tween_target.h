#pragma once
// Moved to engine/anim/ (tweens are no part of the render model); kept so that includes
// of the old path keep working until they are changed.
#include "engine/anim/tween_target.h"
