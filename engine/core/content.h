#pragma once
// Content: templates, definition assets and scenes loaded from JSON files under a content
// folder, kept in an asset space owned by the library.
//
// File kinds (one per file):
//   {"template": NODE}               an object hierarchy, kept inactive in the asset space
//   {"scene": [NODE, ...]}           root objects instantiated into a scene by loadScene
//   {"type": "CoreDef", FIELDS...}   a definition asset of a registered type
// NODE: {"name", "id", "active", "position", "rotation" (Euler degrees), "scale",
//        "components": [{"type", "id", "enabled", FIELDS...}], "children": [NODE...]}
//   or  {"instance": "path/template.json", and optionally "name", "id", "active",
//        "position", "rotation", "scale"}: a copy of another template in place.
// References are strings: "#id" (an object or component of the same file),
// "path/file.json" (that file's template root or asset), "path/file.json#id", or the
// name of a built-in asset. A reference typed as a component resolves to that component
// of the referenced object.
//
// Any error (unreadable file, invalid or too deeply nested JSON, unknown type or field,
// wrong kind of value, dangling reference, a path leaving the content folder by name or
// through a symbolic link, a template including itself, a file larger than 4 MiB or one
// that would build more than 100,000 objects, copies of templates included) throws ContentError naming the
// file, the field path and the reason. Once a file is read, the field rules and checks
// its types declare (reflection.h) run over every object of it; a component's path names
// the object it sits on: "scene[0].components[1](CoreController on 'Game/Core').def".

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

class GameObject;
class Scene;

class ContentLibrary {
 public:
  explicit ContentLibrary(std::filesystem::path root);
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  // The library the static resource lookups use: the most recent one unless made current.
  static ContentLibrary* current();
  void makeCurrent();

  const std::filesystem::path& root() const { return root_; }

  // The file's main object (template root or asset), loaded once and cached.
  Object* load(std::string_view path);
  template <typename T>
  T* loadAs(std::string_view path) {
    Object* o = load(path);
    LoadContext ctx(this, std::string(path));
    return coerceReference<T>(o, ctx);
  }
  // An object or component with an id inside a file.
  Object* find(std::string_view path, std::string_view id);

  // Instantiates the roots of a scene file into the scene; returns them in file order.
  std::vector<GameObject*> loadScene(std::string_view path, Scene& scene);

  // Packaged resources by name: "resources/NAME.json"; nullptr when there is none.
  Object* loadResource(std::string_view name);

  // Built-in assets made in code (meshes, materials, synthesised sounds), found by name.
  Object* addBuiltin(std::string name, std::unique_ptr<Object> asset);
  Object* builtin(std::string_view name) const;

  // Keeps a template built in code alive in the asset space.
  GameObject* adoptTemplate(std::string name, GameObject* root);
  // A new empty template root in the asset space (for templates built in code).
  GameObject* createTemplate(std::string name);

 private:
  friend class LoadContext;
  struct File;
  File& loadFile(std::string_view path);
  void buildFile(File& file, const Json& json, LoadContext& ctx);
  GameObject* buildNode(File& file, const Json& node, GameObject* parent, LoadContext& ctx);
  void countObjects(File& file, std::size_t count, LoadContext& ctx);
  void readNodeTransform(GameObject& go, const Json& node, LoadContext& ctx);
  std::string normalise(std::string_view path, const LoadContext* ctx) const;

  std::filesystem::path root_;
  std::unordered_map<std::string, std::unique_ptr<File>> files_;
  std::unordered_map<std::string, std::unique_ptr<Object>> builtins_;
  std::vector<GameObject*> templates_;  // asset-space roots owned by the library
  std::vector<std::unique_ptr<Object>> assets_;
};

}  // namespace engine
