/*
 * Runs Dear ImGui on top of the game's SDL and OpenGL window and registers itself as the back end
 * of DebugGui. handleEvent feeds each event to ImGui and reports whether ImGui claims it. draw
 * opens an ImGui frame, runs the debug pass if anyone listens, adds the statistics overlay in
 * developer mode, and renders. The row and widget methods share firstInRow_ to place items side by
 * side.
 */
#include "engine/desktop/imgui_layer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/scene.h"

namespace engine {

ImguiLayer::ImguiLayer(SDL_Window* window, SDL_GLContext context, bool developerOverlay)
    : developer_(developerOverlay) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  DebugGui::setBackend(this);
}

// Unregisters first so that DebugGui keeps no pointer to a dead layer. Both back ends shut down
// before the ImGui context that holds their data is destroyed.
ImguiLayer::~ImguiLayer() {
  DebugGui::setBackend(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImguiLayer::handleEvent(const SDL_Event& e) {
  // Key repeats are skipped, or holding F1 would make the overlay flicker.
  if (developer_ && e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1 && !e.key.repeat)
    overlayVisible_ = !overlayVisible_;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  const bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION;
  const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  // ImGui settles these flags in NewFrame, so the answer reflects the last frame begun.
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void ImguiLayer::addCounter(std::string name, std::function<long()> value) {
  counters_.push_back({std::move(name), std::move(value)});
}

void ImguiLayer::draw(const Scene& scene, int drawCalls) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (DebugGui::drawers().hasListeners()) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    DebugGui::runPass();
    ImGui::End();
  }
  if (developer_ && overlayVisible_) {
    const FrameStats& s = scene.stats();
    ImGui::SetNextWindowPos(ImVec2(8, 120), ImGuiCond_FirstUseEver);
    ImGui::Begin("Frame", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    // Framerate is ImGui's rolling average; 60 prints as "60 fps (16.67 ms)".
    ImGui::Text("%.0f fps (%.2f ms)", ImGui::GetIO().Framerate, 1000.0f / ImGui::GetIO().Framerate);
    ImGui::Text("physics %.2f ms in %d steps", s.physicsMs, s.physicsSteps);
    ImGui::Text("updates %.2f ms", s.updateMs);
    ImGui::Text("drawing %.2f ms, %d draw calls", s.renderMs, drawCalls);
    for (const Counter& c : counters_) ImGui::Text("%s %ld", c.name.c_str(), c.value());
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void ImguiLayer::beginHorizontal(bool boxStyle) {
  if (boxStyle) ImGui::Separator();
  firstInRow_ = true;
}

void ImguiLayer::endHorizontal() { firstInRow_ = true; }

void ImguiLayer::label(std::string_view text) {
  // Joins the previous item's line unless beginHorizontal or endHorizontal has reset the flag
  // since.
  if (!firstInRow_) ImGui::SameLine();
  firstInRow_ = false;
  // A string_view need not be zero-terminated, so the end is passed along; button copies its
  // caption for the same reason.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

bool ImguiLayer::button(std::string_view caption) {
  if (!firstInRow_) ImGui::SameLine();
  firstInRow_ = false;
  return ImGui::Button(std::string(caption).c_str());
}

}  // namespace engine
