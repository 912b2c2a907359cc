/*
 * Runs a scene without a window, one explicit frame at a time, and undoes process-wide changes
 * when its objects go. Touches and keys are queued as functions and handed to the scene's input
 * when the next frame starts, so they take effect only once a test steps. Log capture, environment
 * variables and temporary folders are tied to object lifetimes in the same way.
 */
#include "tests/harness/harness.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace testing_support {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied into a string because the pointer from getenv may not survive the setenv below. An
  // unset variable leaves old_ empty, which the destructor turns back into unsetenv.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_, old_->c_str(), 1);
  else
    unsetenv(name_);
}

LogCapture::LogCapture() {
  engine::setConsoleLogging(false);
  sink_ = engine::addLogSink([this](const engine::LogRecord& r) { records_.push_back(r); });
}

LogCapture::~LogCapture() {
  engine::removeLogSink(sink_);
  engine::setConsoleLogging(true);
}

int LogCapture::count(engine::LogLevel level, const std::string& message) const {
  int n = 0;
  for (auto& r : records_)
    if (r.level == level && r.message == message) ++n;
  return n;
}

int LogCapture::countContaining(const std::string& fragment) const {
  int n = 0;
  for (auto& r : records_)
    if (r.message.find(fragment) != std::string::npos) ++n;
  return n;
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("swarm-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::string& text) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

SceneTest::SceneTest() : scene(std::make_unique<engine::Scene>()) {
  inputHook_ = scene->frameStarted.subscribe([this] {
    for (auto& apply : pendingInput_) apply(scene->input());
    pendingInput_.clear();
  });
}

// Destroys the scene while the log capture and the input queue used by its hook are still alive;
// by member order alone it would go last.
SceneTest::~SceneTest() { scene.reset(); }

void SceneTest::step(int frames, double frameTime) {
  for (int i = 0; i < frames; ++i) scene->step(frameTime, frameTime);
}

void SceneTest::stepFor(double seconds, double frameTime) {
  // Rounds to the nearest frame: 0.3 s at 1/60 s is 18 frames, even if the division lands just
  // below 18.
  const int frames = static_cast<int>(seconds / frameTime + 0.5);
  step(frames, frameTime);
}

void SceneTest::touchDown(glm::vec2 p, int finger) {
  pendingInput_.push_back([=](engine::InputState& in) { in.touchDown(finger, p); });
}
void SceneTest::touchMove(glm::vec2 p, int finger) {
  pendingInput_.push_back([=](engine::InputState& in) { in.touchMove(finger, p); });
}
void SceneTest::touchUp(glm::vec2 p, int finger) {
  pendingInput_.push_back([=](engine::InputState& in) { in.touchUp(finger, p); });
}
void SceneTest::pressKey(engine::Key key) {
  // Down and up reach the input in the same frame, so the key is never held across frames.
  pendingInput_.push_back([=](engine::InputState& in) {
    in.keyDown(key);
    in.keyUp(key);
  });
}

std::filesystem::path contentRoot() { return SA_DEFAULT_CONTENT_DIR; }

}  // namespace testing_support
