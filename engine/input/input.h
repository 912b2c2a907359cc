#pragma once
// The input model: touches with phases, keys with this-frame edges, the pointer and the
// screen size. Back ends (the SDL window, scripted input) feed it between frames; the game
// reads it through the static Input accessors, which talk to the current scene's state.
//
// Positions are in pixels with the origin at the bottom-left corner of the screen (y up).
// Touch 0 is the finger that went down first among those still on the screen; on desktop
// the left mouse button is a finger. A touch that goes down and up within one frame is
// seen as Began in that frame and Ended in the next.

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Unknown,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// "Escape", "A", "Num1", "F5", ... (the enumerator's name); Key::Unknown for anything else.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

// One feeding call, as a filter sees it (see InputState::setFilter).
struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, Text, Pointer, ScreenSize };
  Kind kind = Kind::TouchDown;
  int finger = 0;
  glm::vec2 position{0.0f};  // touches and the pointer, in pixels
  Key key = Key::Unknown;
  std::string_view text{};
  int width = 0, height = 0;  // ScreenSize
};

class InputState {
 public:
  // Sees every feeding call before it applies, and drops it by answering false: a run's
  // record keeps what it is fed, a replay drops what the back end feeds.
  using Filter = std::function<bool(const InputEvent&)>;

  // Feeding that passes the filter by, for as long as it lives: what the filter's owner
  // feeds itself, or what a source it leaves out feeds (the bot).
  class Unfiltered {
   public:
    explicit Unfiltered(InputState& state) : state_(state), saved_(std::move(state.filter_)) { state.filter_ = {}; }
    ~Unfiltered() { state_.filter_ = std::move(saved_); }
    Unfiltered(const Unfiltered&) = delete;
    Unfiltered& operator=(const Unfiltered&) = delete;

   private:
    InputState& state_;
    Filter saved_;
  };

  InputState();

  void setFilter(Filter filter) { filter_ = std::move(filter); }

  // Start of a frame: ended touches leave, began/moved touches turn stationary, key edges
  // and text input clear, and pending events of the last frame apply.
  void beginFrame();

  // Feeding, from back ends and scripted input.
  void touchDown(int fingerId, glm::vec2 position);
  void touchMove(int fingerId, glm::vec2 position);
  void touchUp(int fingerId, glm::vec2 position);
  void touchCancel(int fingerId);
  void keyDown(Key key);
  void keyUp(Key key);
  void addText(std::string_view text);
  void setPointer(glm::vec2 position);
  void setScreenSize(int width, int height);
  // The screen's edges hidden by a notch, rounded corners or a home indicator, in pixels
  // (zero where the platform reports none); the root canvases keep inside them.
  struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  void setSafeInsets(Insets insets) { insets_ = insets; }
  Insets safeInsets() const { return insets_; }

  // Reading.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(index); }
  const Touch* findTouch(int fingerId) const;
  bool key(Key k) const { return held_[static_cast<int>(k)]; }
  bool keyPressed(Key k) const { return down_[static_cast<int>(k)]; }
  bool keyReleased(Key k) const { return up_[static_cast<int>(k)]; }
  const std::string& text() const { return text_; }
  glm::vec2 pointer() const { return pointer_; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

 private:
  Touch* findMutable(int fingerId);
  bool passes(const InputEvent& e) const { return !filter_ || filter_(e); }

  std::vector<Touch> touches_;
  std::vector<int> endNextFrame_;  // finger ids that went up in the frame they began
  bool held_[static_cast<int>(Key::Count)] = {};
  bool down_[static_cast<int>(Key::Count)] = {};
  bool up_[static_cast<int>(Key::Count)] = {};
  std::vector<Key> releaseNextFrame_;
  std::string text_;
  glm::vec2 pointer_{0.0f};
  int width_ = 540;
  int height_ = 960;
  Insets insets_;
  Filter filter_;
};

// Static reads of the current scene's input.
class Input {
 public:
  static InputState& state();
  static int touchCount() { return state().touchCount(); }
  static const Touch& getTouch(int index) { return state().touch(index); }
  static bool getKey(Key k) { return state().key(k); }
  static bool getKeyDown(Key k) { return state().keyPressed(k); }
  static bool getKeyUp(Key k) { return state().keyReleased(k); }
  static glm::vec2 mousePosition() { return state().pointer(); }
  static int screenWidth() { return state().screenWidth(); }
  static int screenHeight() { return state().screenHeight(); }
};

}  // namespace engine
