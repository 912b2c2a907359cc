/*
 * Forwards widget calls to the one backend currently set, or drops them when there is none;
 * runPass invokes the drawers that make these calls.
 */
#include "engine/platform/debug_gui.h"

namespace engine {
namespace {
DebugGui::Backend*& backend() {
  static DebugGui::Backend* b = nullptr;
  return b;
}
}  // namespace

void DebugGui::Recorder::beginHorizontal(bool boxStyle) { widgets_.push_back(boxStyle ? "row(box)" : "row"); }
void DebugGui::Recorder::endHorizontal() { widgets_.push_back("end"); }
void DebugGui::Recorder::label(std::string_view text) { widgets_.push_back("label:" + std::string(text)); }
bool DebugGui::Recorder::button(std::string_view caption) {
  widgets_.push_back("button:" + std::string(caption));
  // Clearing the caption below lets only the first matching button answer true; an empty one means
  // no press is pending.
  if (pressed_.empty() || pressed_ != caption) return false;
  pressed_.clear();
  return true;
}

Event<>& DebugGui::drawers() {
  static Event<> e;
  return e;
}

void DebugGui::setBackend(Backend* b) { backend() = b; }

void DebugGui::runPass() {
  // Cleared before the drawers run, so the last pass stays readable until now; a pending press
  // survives.
  if (auto* r = dynamic_cast<Recorder*>(backend())) r->clear();
  drawers().invoke();
}

void DebugGui::beginHorizontal(bool boxStyle) {
  if (backend()) backend()->beginHorizontal(boxStyle);
}
void DebugGui::endHorizontal() {
  if (backend()) backend()->endHorizontal();
}
void DebugGui::label(std::string_view text) {
  if (backend()) backend()->label(text);
}
bool DebugGui::button(std::string_view caption) { return backend() && backend()->button(caption); }

}  // namespace engine
