#pragma once
// The immediate-mode debug GUI: labels and buttons drawn by components once per frame.
// Components subscribe to DebugGui::drawers() and call the widget functions from there.
// In a window the calls go to Dear ImGui; headless (and in tests) a recorder keeps the
// widgets of the last pass and can press a button by its caption for the next pass.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class DebugGui {
 public:
  struct Backend {
    virtual ~Backend() = default;
    virtual void beginHorizontal(bool boxStyle) = 0;
    virtual void endHorizontal() = 0;
    virtual void label(std::string_view text) = 0;
    virtual bool button(std::string_view caption) = 0;
  };

  // Records the widgets of a pass; a pressed caption answers true once, in the next pass.
  class Recorder : public Backend {
   public:
    void beginHorizontal(bool boxStyle) override;
    void endHorizontal() override;
    void label(std::string_view text) override;
    bool button(std::string_view caption) override;
    void press(std::string caption) { pressed_ = std::move(caption); }
    // "row(box)", "label:Lang :", "button:EN", "end" in call order, for the last pass.
    const std::vector<std::string>& widgets() const { return widgets_; }
    void clear() { widgets_.clear(); }

   private:
    std::vector<std::string> widgets_;
    std::string pressed_;
  };

  static Event<>& drawers();
  static void setBackend(Backend* backend);  // nullptr: widgets do nothing
  // Runs every drawer once with the current backend.
  static void runPass();

  static void beginHorizontal(bool boxStyle = false);
  static void endHorizontal();
  static void label(std::string_view text);
  static bool button(std::string_view caption);
};

}  // namespace engine
