/*
 * Opens the SDL window with its OpenGL context and turns SDL's events into input and notifications
 * for a Scene. Each pumpEvents call measures the window, then drains the queue: an event goes to
 * the filter and, if it gets through, to WindowEvents::apply, which feeds the scene's InputState
 * or notifies the scene of focus and pause. WindowEvents keeps what outlives a single event: the
 * pixel scale, the held mouse button, the finger slots, and the minimised and quit flags.
 * Positions are converted with the size last given to resize, so a size change must be applied
 * before the events that follow it.
 */
#include "engine/desktop/window.h"

#include "engine/render/gl/gl_api.h"
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Maps by offset within runs that are contiguous in both enums: scancode D is A + 3, which gives
// Key::D. SDL puts 0 after 9 while Key puts Num0 before Num1, so 0 needs its own case. Reordering
// Key's letters, digits or function keys would break this.
Key keyFromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

// Events that only let go of something the game holds; they pass any event filter.
bool isRelease(const SDL_Event& e) {
  return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_KEYUP || e.type == SDL_FINGERUP || e.type == SDL_QUIT ||
         e.type == SDL_WINDOWEVENT;
}

// SDL falls back to drivers that draw nowhere when there is no display; a window there
// is never seen, so it only counts when SDL_VIDEODRIVER asks for that driver by name.
bool shownOnScreen() {
  // The driver is null until the video subsystem is up, so this can only be asked after
  // SDL_InitSubSystem.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked && name == asked;
}

}  // namespace

// ---- event translation -------------------------------------------------------------------

void WindowEvents::resize(Scene* scene, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // Sizes of zero or less become 1 pixel, and a scale falls back to 1 rather than dividing by
  // zero. A window 540 points wide with 1080 pixels gets a scale of 2.
  drawableWidth_ = drawableWidth > 0 ? drawableWidth : 1;
  drawableHeight_ = drawableHeight > 0 ? drawableHeight : 1;
  pixelScaleX_ = windowWidth > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth) : 1.0f;
  pixelScaleY_ = windowHeight > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight) : 1.0f;
  if (scene) scene->input().setScreenSize(drawableWidth_, drawableHeight_);
}

// Flips SDL's top-left origin to bottom-left: with a scale of 2 and a drawable height of 1920, a
// click at (100, 50) becomes (200, 1820).
glm::vec2 WindowEvents::mousePixels(int x, int y) const {
  return {static_cast<float>(x) * pixelScaleX_,
          static_cast<float>(drawableHeight_) - static_cast<float>(y) * pixelScaleY_};
}

// SDL reports fingers as fractions of the window, so they scale by the drawable size directly and
// the point-to-pixel scale plays no part.
glm::vec2 WindowEvents::fingerPixels(float x, float y) const {
  const auto w = static_cast<float>(drawableWidth_), h = static_cast<float>(drawableHeight_);
  return {x * w, h - y * h};
}

// The finger id (1..9) of an SDL finger; -1 when it is unknown (or, creating, no id is free).
int WindowEvents::fingerSlot(SDL_FingerID id, bool create) {
  // The whole table is searched before a slot is claimed, so a finger that is already known keeps
  // its id. The used flag must be tested as well, because a freed slot still holds its old SDL id.
  for (int i = 0; i < kFingers; ++i)
    if (fingerUsed_[i] && fingers_[i] == id) return i + 1;
  if (!create) return -1;
  // The lowest free slot wins: when fingers 1 and 2 are down and 1 lifts, the next new finger gets
  // id 1 again. With all slots taken the result is -1 and apply ignores that finger.
  for (int i = 0; i < kFingers; ++i)
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = id;
      return i + 1;
    }
  return -1;
}

void WindowEvents::applyWindowEvent(const SDL_WindowEvent& e, Scene& scene) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      scene.notifyFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The button's release may go to another window: the press ends here.
      if (mouseDown_) scene.input().touchCancel(0);
      // With the flag cleared, a release that does arrive later is dropped by apply instead of
      // ending the canceled touch again.
      mouseDown_ = false;
      scene.notifyFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // A window can be maximised without having been minimised, so the flag lets only real
      // changes through and pairs each pause sent here with one resume.
      if (!minimised_) scene.notifyPause(true);
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimised_) scene.notifyPause(false);
      minimised_ = false;
      break;
    default:
      break;
  }
}

void WindowEvents::apply(const SDL_Event& e, Scene& scene) {
  InputState& input = scene.input();
  switch (e.type) {
    case SDL_QUIT:
      // Only raised here and never cleared; callers read it through quitRequested.
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      scene.notifyPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      scene.notifyPause(false);
      break;
    case SDL_WINDOWEVENT:
      applyWindowEvent(e.window, scene);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Ignores mouse events that SDL derives from touches, and a second press while the button is
      // already held, so finger 0 has one press at a time.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      input.touchDown(0, mousePixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      input.touchUp(0, mousePixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Without the button there is no touch to move, so only the pointer follows; touchMove
      // updates the pointer itself.
      if (mouseDown_)
        input.touchMove(0, mousePixels(e.motion.x, e.motion.y));
      else
        input.setPointer(mousePixels(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      if (int id = fingerSlot(e.tfinger.fingerId, true); id > 0)
        input.touchDown(id, fingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (int id = fingerSlot(e.tfinger.fingerId, false); id > 0)
        input.touchMove(id, fingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      // The slot is freed only after touchUp has used the id. A finger that never got a slot is
      // ignored here too.
      if (int id = fingerSlot(e.tfinger.fingerId, false); id > 0) {
        input.touchUp(id, fingerPixels(e.tfinger.x, e.tfinger.y));
        fingerUsed_[id - 1] = false;
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat) input.keyDown(keyFromScancode(e.key.keysym.scancode));
      break;
    case SDL_KEYUP:
      input.keyUp(keyFromScancode(e.key.keysym.scancode));
      break;
    case SDL_TEXTINPUT:
      input.addText(e.text.text);
      break;
    default:
      break;
  }
}

// ---- the window ----------------------------------------------------------------------------

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used. From here on each early return
  // destroys w, and the destructor undoes just the steps recorded in its members.
  std::unique_ptr<Window> w(new Window());
  w->subsystem_ = true;
  if (!shownOnScreen()) {
    error = std::string("no display (only SDL's ") + SDL_GetCurrentVideoDriver() + " video driver)";
    return nullptr;
  }
  // These attributes are read when the window and context are created, so they have to be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // High DPI lets the drawable be larger than the window, which is why refreshSize asks for both
  // sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // A refused swap interval is not an error: it is logged when vsync was wanted and ignored when
  // it was not.
  if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
    logInfo("Vsync is not available; frames are paced by the frame limiter");
  SDL_StartTextInput();
  // No scene is at hand yet, so only the window's own size is set; pumpEvents passes it on to a
  // scene.
  w->refreshSize(nullptr);
  return w;
}

// Releases in reverse order of creation: the context, its window, then the subsystem. The checks
// matter because open may drop a half-built window.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::refreshSize(Scene* scene) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  events_.resize(scene, w, h, pw, ph);
}

void Window::pumpEvents(Scene& scene) {
  // Measured on each call and not just on resize events, so a scene gets its screen size even when
  // no such event is queued.
  refreshSize(&scene);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The filter runs for releases as well, and only its verdict is overruled: a key-up the GUI
    // claims still reaches the scene.
    if (filter_ && filter_(e) && !isRelease(e)) continue;
    // Positions in the events that follow a resize are in the new size.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize(&scene);
    events_.apply(e, scene);
  }
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

bool Window::writeScreenshot(const std::filesystem::path& file, std::string& error) const {
  const int w = drawableWidth(), h = drawableHeight();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  // Rows are read tightly packed, as the row arithmetic below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up; PNG rows top-down.
  std::vector<unsigned char> flipped(pixels.size());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // With h = 4, output row 0 comes from row 3 and output row 3 from row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                flipped.data() + static_cast<std::size_t>(y) * row);
  // The alpha left in the framebuffer is a by-product of drawing; forcing it to opaque keeps the
  // image from showing up partly transparent.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  // A bare file name has no parent folder to create.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  if (!stbi_write_png(file.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
