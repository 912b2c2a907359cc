#pragma once
// The debug panel's coin control: wins coins through the same path as play, so the counter's
// flying coins can be seen without playing a level.

#include "engine/core/component.h"

class UIDebugCoins : public engine::Component {
 public:
  void WinCoins();
};
