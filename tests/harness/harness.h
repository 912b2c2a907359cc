#pragma once
// The test harness: a headless scene stepped with an explicit frame time, log capture, and
// helpers to inject touches and keys and to load content from a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace testing_support {

// Sets an environment variable (null unsets it) for the object's lifetime, then puts the
// old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Captures every log record while alive; console output is silenced meanwhile.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<engine::LogRecord>& records() const { return records_; }
  int count(engine::LogLevel level, const std::string& message) const;
  bool contains(engine::LogLevel level, const std::string& message) const { return count(level, message) > 0; }
  // Records whose message contains the fragment, at any level.
  int countContaining(const std::string& fragment) const;
  void clear() { records_.clear(); }

 private:
  std::vector<engine::LogRecord> records_;
  int sink_;
};

// A folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Writes a file relative to the folder, creating sub-folders.
  void write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// A fresh scene per test, stepped headless.
class SceneTest : public ::testing::Test {
 protected:
  SceneTest();
  ~SceneTest() override;

  void step(int frames = 1, double frameTime = 1.0 / 60.0);
  void stepFor(double seconds, double frameTime = 1.0 / 60.0);
  void stepReal(double frameTime, double realFrameTime) { scene->step(frameTime, realFrameTime); }
  void setTimeScale(float scale) { scene->clock().timeScale = scale; }
  engine::GameObject* create(const std::string& name = "GameObject", engine::Transform* parent = nullptr) {
    return scene->createObject(name, parent);
  }

  // Input applied at the start of the next step.
  void touchDown(glm::vec2 pixels, int finger = 0);
  void touchMove(glm::vec2 pixels, int finger = 0);
  void touchUp(glm::vec2 pixels, int finger = 0);
  void pressKey(engine::Key key);

  std::unique_ptr<engine::Scene> scene;
  LogCapture logs;

 private:
  std::vector<std::function<void(engine::InputState&)>> pendingInput_;
  engine::Subscription inputHook_ = 0;
};

// The real content folder of the repository.
std::filesystem::path contentRoot();

}  // namespace testing_support
