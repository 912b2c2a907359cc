#pragma once
// Definition assets: reflected records loaded from content and shared read-only by every
// component that references them (Ref<T>). The content library owns them.

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  Asset() = default;
};

}  // namespace engine
