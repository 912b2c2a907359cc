#include "engine/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/headless/headless_platform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr long kMouse = -1;  // the mouse's id among the browser's touch ids

// Set by the constructor, so the handlers below need a live platform; the two functions exported
// to the page check it for null first.
WebPlatform* instance = nullptr;

// Loads the data folder from browser storage (engine/web/storage.js), then tells the platform.
// clang-format off
EM_JS(void, sa_storage_mount, (const char* folder), {
  Module.saStorage.start(UTF8ToString(folder), function() { _sa_storage_loaded(); });
});
// clang-format on

// True while the page covers the game with a notice (a phone held sideways, the game open in
// another tab): the game pauses under it.
// clang-format off
EM_JS(int, sa_page_covered, (), { return Module.saCovered && Module.saCovered() ? 1 : 0; });
// clang-format on

// The safe-area insets of the page in CSS pixels (left, top, right, bottom).
// clang-format off
EM_JS(void, sa_safe_insets, (double* out), {
  const inset = Module.saSafeInsets ? Module.saSafeInsets() : [0, 0, 0, 0];
  for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = inset[i] || 0;
});
// clang-format on

// The canvas's top-left corner in CSS pixels of the viewport.
// clang-format off
EM_JS(void, sa_canvas_origin, (double* out), {
  const r = (Module.canvas || document.querySelector("#canvas")).getBoundingClientRect();
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
});
// clang-format on

// Tells the page the first frame is drawn (it hides its loading bar).
// clang-format off
EM_JS(void, sa_page_ready, (), {
  if (Module.onGameReady) Module.onGameReady();
});
// clang-format on

glm::vec2 fromCanvas(long clientX, long clientY) {
  double origin[2] = {0, 0};
  sa_canvas_origin(origin);
  return {static_cast<float>(clientX - origin[0]), static_cast<float>(clientY - origin[1])};
}

// Takes the physical key's code, not the typed character. Letters, digits 1 to 9 and F1 to F12 are
// found by offset, so Key must list each of these runs without gaps: "KeyC" gives Key::A + 2.
Key keyFromCode(const char* code) {
  const std::string c = code;
  if (c.size() == 4 && c.rfind("Key", 0) == 0 && c[3] >= 'A' && c[3] <= 'Z')
    return static_cast<Key>(static_cast<int>(Key::A) + (c[3] - 'A'));
  if (c.size() == 6 && c.rfind("Digit", 0) == 0 && c[5] >= '1' && c[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Num1) + (c[5] - '1'));
  if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F') {
    const int n = std::atoi(c.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
  }
  static const std::pair<const char*, Key> named[] = {
      {"Digit0", Key::Num0},        {"Escape", Key::Escape},       {"Space", Key::Space},     {"Enter", Key::Return},
      {"NumpadEnter", Key::Return}, {"Backspace", Key::Backspace}, {"Tab", Key::Tab},         {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down},     {"ArrowLeft", Key::Left},      {"ArrowRight", Key::Right}};
  for (const auto& [name, key] : named)
    if (c == name) return key;
  return Key::Unknown;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  using Kind = WebPlatform::PointerEvent::Kind;
  const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::Down
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::Move
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::Up
                                                         : Kind::Cancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    instance->queue({kind, t.identifier, fromCanvas(t.clientX, t.clientY)});
  }
  // No emulated mouse events, no scrolling or zooming; a cancel cannot be prevented.
  return kind == Kind::Cancel ? EM_FALSE : EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  using Kind = WebPlatform::PointerEvent::Kind;
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown
                    : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::MouseUp
                                                       : Kind::MouseMove;
  instance->queue({kind, kMouse, fromCanvas(e->clientX, e->clientY)});
  return kind == Kind::MouseDown;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  using Kind = WebPlatform::PointerEvent::Kind;
  const Key key = keyFromCode(e->code);
  // Auto-repeat is dropped for KeyDown but still types text. The key name "Tab" is three ASCII
  // bytes and is refused as text, while "é" is two bytes starting above 0x7F and passes.
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
    if (!e->repeat && key != Key::Unknown) instance->queue({Kind::KeyDown, 0, {}, static_cast<int>(key)});
    // A printable character (one code point) is typed text.
    if (!e->ctrlKey && !e->metaKey && std::strlen(e->key) > 0 && std::strlen(e->key) <= 4 &&
        static_cast<unsigned char>(e->key[0]) >= 0x20 && (std::strlen(e->key) == 1 || (e->key[0] & 0x80)))
      instance->queue({Kind::Text, 0, {}, 0, e->key});
  } else if (key != Key::Unknown) {
    instance->queue({Kind::KeyUp, 0, {}, static_cast<int>(key)});
  }
  // Consuming these stops the browser from moving focus, going back or scrolling.
  return key == Key::Tab || key == Key::Backspace || key == Key::Space;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  instance->setHidden(e->hidden);
  return EM_FALSE;
}

void frameCallback(void*) { instance->animationFrame(); }

}  // namespace

WebPlatform::WebPlatform() { instance = this; }

WebPlatform::~WebPlatform() {
  detach();
  if (instance == this) instance = nullptr;
}

bool WebPlatform::open(Scene& scene, std::string& error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    error = "no WebGL 2 in this browser";
    return false;
  }
  // The renderer's set-up needs a current GL context. The handle is stored before init runs so
  // that close can destroy the context if init fails.
  emscripten_webgl_make_context_current(context);
  context_ = static_cast<int>(context);
  renderer_ = std::make_unique<gl::FrameRenderer>();
  std::string why;
  if (!renderer_->init(why)) {
    error = "cannot set up drawing: " + why;
    close();
    return false;
  }
  audio_ = std::make_unique<WebAudioOut>(scene);
  scene_ = &scene;
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  // Moves and releases outside the canvas still belong to a press that began on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  resize(scene);
  return true;
}

// Order matters: handlers go first so none queues into a closing platform, the audio unsubscribes
// while the scene is still there, and the renderer is released while its GL context exists. The
// listener call removes every handler registered through html5.h, not just those set by open.
void WebPlatform::close() {
  emscripten_html5_remove_all_event_listeners();
  audio_.reset();
  renderer_.reset();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  context_ = 0;
  scene_ = nullptr;
}

void WebPlatform::resize(Scene& scene) {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  pixelRatio_ = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
  const int w = std::max(1, static_cast<int>(cssWidth * pixelRatio_ + 0.5));
  const int h = std::max(1, static_cast<int>(cssHeight * pixelRatio_ + 0.5));
  if (w != width_ || h != height_) emscripten_set_canvas_element_size(kCanvas, w, h);
  width_ = w;
  height_ = h;
  scene.input().setScreenSize(w, h);
  double css[4] = {0, 0, 0, 0};
  sa_safe_insets(css);
  const auto k = static_cast<float>(pixelRatio_);
  scene.input().setSafeInsets({static_cast<float>(css[0]) * k, static_cast<float>(css[1]) * k,
                               static_cast<float>(css[2]) * k, static_cast<float>(css[3]) * k});
}

glm::vec2 WebPlatform::pixels(glm::vec2 css) const {
  const auto k = static_cast<float>(pixelRatio_);
  // The y axis flips: at ratio 2 and height 800, CSS (10, 20) becomes (20, 760).
  return {css.x * k, static_cast<float>(height_) - css.y * k};
}

// The touch id (0..9) of a browser touch (or the mouse); -1 when unknown or none is free.
// The mouse only ever takes id 0.
int WebPlatform::touchSlot(long browserId, bool create) {
  for (int i = 0; i < kTouchIds; ++i)
    if (touchUsed_[i] && touchIds_[i] == browserId) return i;
  if (!create) return -1;
  const int last = browserId == kMouse ? 1 : kTouchIds;
  for (int i = 0; i < last; ++i)
    if (!touchUsed_[i]) {
      touchUsed_[i] = true;
      touchIds_[i] = browserId;
      return i;
    }
  return -1;
}

void WebPlatform::apply(const PointerEvent& e, Scene& scene) {
  using Kind = PointerEvent::Kind;
  InputState& input = scene.input();
  switch (e.kind) {
    case Kind::Down:
    case Kind::MouseDown:
      // An eleventh finger, or the mouse while a finger holds id 0, gets -1 and the press is
      // ignored.
      if (int id = touchSlot(e.id, true); id >= 0) input.touchDown(id, pixels(e.css));
      break;
    case Kind::Move:
    case Kind::MouseMove:
      if (int id = touchSlot(e.id, false); id >= 0)
        input.touchMove(id, pixels(e.css));
      else if (e.kind == Kind::MouseMove)
        input.setPointer(pixels(e.css));
      break;
    case Kind::Up:
    case Kind::MouseUp:
    case Kind::Cancel:
      // The mouse is heard on the whole window, so a release may belong to a press that began off
      // the canvas; it has no slot and is skipped.
      if (int id = touchSlot(e.id, false); id >= 0) {
        if (e.kind == Kind::Cancel)
          input.touchCancel(id);
        else
          input.touchUp(id, pixels(e.css));
        touchUsed_[id] = false;
      }
      break;
    case Kind::KeyDown:
      input.keyDown(static_cast<Key>(e.key));
      break;
    case Kind::KeyUp:
      input.keyUp(static_cast<Key>(e.key));
      break;
    case Kind::Text:
      input.addText(e.text);
      break;
  }
}

void WebPlatform::pumpEvents(Scene& scene) {
  // Comes first because pixels converts the queued CSS positions with the ratio and height set
  // here.
  resize(scene);
  for (const PointerEvent& e : pending_) apply(e, scene);
  pending_.clear();
}

FrameSize WebPlatform::beginFrame() { return {width_, height_}; }

void WebPlatform::draw(const Scene& scene, FrameSize size) { renderer_->draw(scene, size.width, size.height); }

bool WebPlatform::writeScreenshot(const std::filesystem::path& file, std::string& error) {
  error = "the page takes its own screenshots (" + file.string() + ")";
  return false;
}

void WebPlatform::setHidden(bool hidden) {
  pageHidden_ = hidden;
  cover(pageHidden_ || covered_);
}

void WebPlatform::cover(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (audio_) audio_->setSuspended(hidden);
  if (hidden) WebServices::saveStorage();
  if (!scene_) return;
  // A held finger is let go of: its release may never reach a hidden page.
  for (int i = 0; i < kTouchIds; ++i)
    if (touchUsed_[i]) {
      pending_.push_back({PointerEvent::Kind::Cancel, touchIds_[i]});
    }
  if (hidden) {
    scene_->notifyFocus(false);
    scene_->notifyPause(true);
  } else {
    lastFrameMs_ = emscripten_get_now();
    scene_->notifyPause(false);
    scene_->notifyFocus(true);
  }
}

void WebPlatform::run(FrameLoop& loop) {
  // Kept as a bare pointer and used after run has returned, so the loop object must stay alive
  // until finish.
  loop_ = &loop;
  sa_storage_mount(WebServices::kDataFolder);
}

void WebPlatform::storageLoaded() {
  if (!loop_->start()) {
    loop_->finish();
    return;
  }
  lastFrameMs_ = emscripten_get_now();
  // A rate of 0 ties the loop to the browser's animation frames; EM_FALSE makes the call return
  // normally.
  emscripten_set_main_loop_arg(frameCallback, nullptr, 0, EM_FALSE);
}

void WebPlatform::animationFrame() {
  const double now = emscripten_get_now();
  const double real = (now - lastFrameMs_) / 1000.0;
  lastFrameMs_ = now;
  if (const bool covered = sa_page_covered() != 0; covered != covered_) {
    covered_ = covered;
    cover(pageHidden_ || covered_);
  }
  // A hidden or covered page's frames do not count, nor those while a test holds the game:
  // game time stands still.
  if (hidden_ || holdLeft_ == 0) return;
  // A run on fixed frames (tests, replays) advances the same game time whatever the page's
  // frame rate.
  const double fixed = loop_->fixedFrameTime();
  if (!loop_->frame(fixed > 0 ? fixed : real)) {
    emscripten_cancel_main_loop();
    loop_->finish();
    return;
  }
  if (holdLeft_ > 0) --holdLeft_;
  if (!readyTold_) {
    readyTold_ = true;
    sa_page_ready();
  }
}

const std::string& WebPlatform::status() {
  // Stored in a member because sa_status hands the page a raw pointer into it; the text holds
  // until the next call.
  statusText_ = status_ ? status_() : "{}";
  return statusText_;
}

const std::string& WebPlatform::uiRects(const std::string& name) {
  nlohmann::json out = nlohmann::json::array();
  const GameObject* root = scene_ ? scene_->find(name) : nullptr;
  std::vector<RectTransform*> rects;
  if (root) root->getComponentsInChildren(rects);
  const auto k = static_cast<float>(pixelRatio_);
  for (RectTransform* rect : rects) {
    const UIRect r = rect->screenRect();
    out.push_back({{"name", rect->gameObject().name()},
                   {"x0", r.min.x / k},
                   {"x1", r.max().x / k},
                   {"y0", (static_cast<float>(height_) - r.max().y) / k},
                   {"y1", (static_cast<float>(height_) - r.min.y) / k}});
  }
  rectsText_ = out.dump();
  return rectsText_;
}

std::unique_ptr<Platform> createPlatform(bool headless) {
  if (headless) return std::make_unique<HeadlessPlatform>(std::make_unique<WebServices>());
  return std::make_unique<WebPlatform>();
}

}  // namespace engine

extern "C" {
EMSCRIPTEN_KEEPALIVE void sa_storage_loaded() {
  if (engine::instance) engine::instance->storageLoaded();
}
// The game's state as JSON for the page's test hook (Module.saStatus()).
EMSCRIPTEN_KEEPALIVE const char* sa_status() { return engine::instance ? engine::instance->status().c_str() : "{}"; }
// The screen rectangles of the active UI object named name and everything below it, in CSS
// pixels from the canvas's top-left, as JSON (Module.saUiRects(name)).
EMSCRIPTEN_KEEPALIVE const char* sa_ui_rects(const char* name) {
  return engine::instance ? engine::instance->uiRects(name).c_str() : "[]";
}
// Holds the game after that many more frames; a negative count lets it go on
// (Module.saHoldAfter(frames)).
EMSCRIPTEN_KEEPALIVE void sa_hold_after(int frames) {
  if (engine::instance) engine::instance->holdAfter(frames);
}
}
