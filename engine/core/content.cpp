/*
 * Builds objects from JSON content files and keeps the results in a cache keyed by normalised
 * path. loadFile parses a file and passes it to buildFile, which works in two steps: buildNode
 * makes the objects, registers ids and queues each component's JSON, and only then are the queued
 * fields read, so a field can refer to an object that appears later in the file.
 * LoadContext::resolve turns a reference string into an object and may load another file, which
 * re-enters loadFile while the first one is still being built. Copies, for template instances and
 * for loadScene, go through a Cloner in a fixed order: copyTree, copyFields, place.
 */
#include "engine/core/content.h"

#include <optional>

#include "engine/core/asset.h"
#include "engine/core/instantiate.h"
#include "engine/core/scene.h"
#include "engine/system/file_io.h"

namespace engine {

// One cached content file. The object pointers in it do not own: the objects belong to templates_
// and assets_, and outlive this entry if the load fails.
struct ContentLibrary::File {
  std::string path;
  // Pending::fields points into this tree, so it must stay unchanged until buildFile has cleared
  // the pending list.
  Json json;
  // Template root or asset; stays null for a scene file.
  Object* main = nullptr;
  std::vector<GameObject*> sceneRoots;
  std::unordered_map<std::string, Object*> ids;
  std::size_t objectCount = 0;  // objects built for the file, copies of templates included
  // True from creation until buildFile succeeds; buildNode tests it to catch a template that
  // contains itself.
  bool building = true;
  // A component or asset whose fields are still to be read, with the error path saved from the
  // moment it was built.
  struct Pending {
    Object* target;
    const Json* fields;
    std::vector<std::string> path;
    bool isAsset;
  };
  std::vector<Pending> pending;
};

namespace {
// The slot is thread_local, so a library is current only on the thread that constructed it or
// called makeCurrent().
ContentLibrary*& currentLibrary() {
  thread_local ContentLibrary* library = nullptr;
  return library;
}
// The largest content file read, and the most objects one file may build: far above what
// the game's content needs, far below what would exhaust memory before a refusal.
constexpr std::size_t kMaxFileBytes = 4 << 20;
constexpr std::size_t kMaxObjectsPerFile = 100000;

// Keys that the loader handles itself, passed along when the remaining keys are read as fields of
// the type.
const std::vector<std::string_view> kComponentKeys = {"type", "id", "enabled"};
const std::vector<std::string_view> kAssetKeys = {"type"};

// "Root/Child/Object", for messages.
std::string objectPath(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}
}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) { currentLibrary() = this; }

ContentLibrary::~ContentLibrary() {
  // Templates are deleted while builtins_ and assets_ still exist, because members are destroyed
  // after this body.
  for (GameObject* t : templates_) delete t;
  if (currentLibrary() == this) currentLibrary() = nullptr;
}

ContentLibrary* ContentLibrary::current() { return currentLibrary(); }
void ContentLibrary::makeCurrent() { currentLibrary() = this; }

// Returns the path in the form used as cache key, or fails. The check is on location only: a
// missing file passes here and is reported by the caller.
std::string ContentLibrary::normalise(std::string_view path, const LoadContext* ctx) const {
  const std::filesystem::path p(path);
  auto fail = [&](const std::string& reason) {
    if (ctx) ctx->fail(reason);
    throw ContentError(std::string(path) + ": " + reason);
  };
  if (path.empty()) fail("empty content path");
  if (p.is_absolute()) fail("content path '" + std::string(path) + "' must be relative to the content folder");
  // "scenes/../ui/hud.json" is "ui/hud.json"; only what still climbs out after that leaves.
  const std::filesystem::path normal = p.lexically_normal();
  // "ui/../../x.json" normalises to "../x.json" and is refused. The empty check above guarantees
  // that begin() has an element to read.
  if (*normal.begin() == "..") fail("content path '" + std::string(path) + "' leaves the content folder");
  // The name may stay inside while a symbolic link on the way leads out: judge where it lands.
  std::error_code rootError, pathError;
  const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root_, rootError);
  const std::filesystem::path real = std::filesystem::weakly_canonical(root_ / normal, pathError);
  // A file below the root gives something like "ui/hud.json", one outside starts with "..", and an
  // empty result means no relative path exists.
  const std::filesystem::path inside = real.lexically_relative(realRoot);
  if (rootError || pathError || inside.empty() || *inside.begin() == "..")
    fail("content path '" + std::string(path) + "' resolves outside the content folder");
  // Forward slashes on every platform, so all spellings of a path share one entry in files_.
  return normal.generic_string();
}

Object* ContentLibrary::load(std::string_view path) { return loadFile(path).main; }

// Returns null only for an unknown id; a file that cannot be loaded throws.
Object* ContentLibrary::find(std::string_view path, std::string_view id) {
  File& f = loadFile(path);
  auto it = f.ids.find(std::string(id));
  return it == f.ids.end() ? nullptr : it->second;
}

Object* ContentLibrary::loadResource(std::string_view name) {
  const std::string path = "resources/" + std::string(name) + ".json";
  // A missing resource is an ordinary result, null, whereas one that exists but is invalid throws
  // from load().
  if (!std::filesystem::exists(root_ / path)) return nullptr;
  return load(path);
}

Object* ContentLibrary::addBuiltin(std::string name, std::unique_ptr<Object> asset) {
  Object* raw = asset.get();
  // Adding a name again destroys the earlier asset, so no raw pointer to it may still be in use.
  builtins_[std::move(name)] = std::move(asset);
  return raw;
}

Object* ContentLibrary::builtin(std::string_view name) const {
  auto it = builtins_.find(std::string(name));
  return it == builtins_.end() ? nullptr : it->second.get();
}

// Takes ownership: the destructor deletes every listed root, so a root must be listed once only.
// One made by createTemplate is already listed.
GameObject* ContentLibrary::adoptTemplate(std::string name, GameObject* root) {
  root->setName(std::move(name));
  templates_.push_back(root);
  return root;
}

GameObject* ContentLibrary::createTemplate(std::string name) {
  auto* root = new GameObject(std::move(name), nullptr);
  templates_.push_back(root);
  return root;
}

ContentLibrary::File& ContentLibrary::loadFile(std::string_view rawPath) {
  const std::string path = normalise(rawPath, nullptr);
  // The entry found may still be building. That lets two files refer to each other's objects,
  // since ids and main are set before fields are read.
  if (auto it = files_.find(path); it != files_.end()) return *it->second;
  std::string reason;
  const std::optional<std::string> text = readRegularFile(root_ / path, kMaxFileBytes, reason);
  if (!text) throw ContentError(path + ": cannot read the file (" + reason + ")");
  auto file = std::make_unique<File>();
  file->path = path;
  file->json = parseJson(*text, path);
  File& f = *file;
  // Stored before building so that a nested load of the same path finds it instead of recursing.
  // The unique_ptr keeps f at a fixed address when nested loads grow the map.
  files_[path] = std::move(file);
  LoadContext ctx(this, path);
  ctx.ids = &f.ids;
  try {
    buildFile(f, f.json, ctx);
  } catch (...) {
    // Drops the half-built entry so a later load starts afresh. Objects already made stay in
    // templates_ or assets_ until the library is destroyed.
    files_.erase(path);
    throw;
  }
  return f;
}

// The first of "template", "scene" and "type" that is present decides the kind of file.
void ContentLibrary::buildFile(File& f, const Json& json, LoadContext& ctx) {
  if (!json.is_object()) ctx.fail("expected an object with \"template\", \"scene\" or \"type\"");
  if (json.contains("template")) {
    LoadContext::Scope scope(ctx, "template");
    f.main = buildNode(f, json["template"], nullptr, ctx);
  } else if (json.contains("scene")) {
    LoadContext::Scope scope(ctx, "scene");
    if (!json["scene"].is_array()) detail::failKind(ctx, "an array of objects", json["scene"]);
    for (std::size_t i = 0; i < json["scene"].size(); ++i) {
      LoadContext::Scope item(ctx, "[" + std::to_string(i) + "]");
      f.sceneRoots.push_back(buildNode(f, json["scene"][i], nullptr, ctx));
    }
  } else if (json.contains("type")) {
    if (!json["type"].is_string()) detail::failKind(ctx, "a type name", json["type"]);
    const std::string typeName = json["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->create) ctx.fail("unknown asset type '" + typeName + "'");
    std::unique_ptr<Object> made = type->create();
    if (!dynamic_cast<Asset*>(made.get())) ctx.fail("type '" + typeName + "' is not an asset type");
    // "defs/core.json" gives an asset named "core".
    made->setName(std::filesystem::path(f.path).stem().string());
    f.main = made.get();
    assets_.push_back(std::move(made));
    f.pending.push_back({f.main, &json, {}, true});
  } else {
    ctx.fail("expected an object with \"template\", \"scene\" or \"type\"");
  }
  // Reading a field can load other files, but each has its own File and context, so this list does
  // not grow during the loop.
  for (const File::Pending& p : f.pending) {
    ctx.path = p.path;
    readObjectFields(p.target, *p.fields, ctx, p.isAsset ? kAssetKeys : kComponentKeys);
  }
  // Every reference of the file is resolved now: check what the game cannot run without.
  for (const File::Pending& p : f.pending) {
    // An asset has an empty path, so back() is used only for components, whose last element
    // buildNode ended with ")".
    ctx.path = p.path;
    // "[1](CoreController)" becomes "[1](CoreController on 'Game/Core')".
    if (auto* component = dynamic_cast<const Component*>(p.target))
      ctx.path.back().insert(ctx.path.back().size() - 1, " on '" + objectPath(component->gameObject()) + "'");
    checkObjectFields(p.target, ctx);
  }
  ctx.path.clear();
  f.pending.clear();
  f.building = false;
}

namespace {
// Objects and components share one id space per file. The ids inside an instanced template are not
// added; only the id written on the instance node is.
void registerId(std::unordered_map<std::string, Object*>& ids, const Json& node, Object* object, LoadContext& ctx) {
  if (!node.contains("id")) return;
  LoadContext::Scope scope(ctx, "id");
  if (!node["id"].is_string()) detail::failKind(ctx, "a string id", node["id"]);
  if (!ids.emplace(node["id"].get<std::string>(), object).second)
    ctx.fail("duplicate id '" + node["id"].get<std::string>() + "'");
}
}  // namespace

// A key that is absent leaves the value alone: the default for a new object, the template's own
// value for an instance.
void ContentLibrary::readNodeTransform(GameObject& go, const Json& node, LoadContext& ctx) {
  Transform& t = go.transform();
  if (node.contains("position")) {
    LoadContext::Scope s(ctx, "position");
    glm::vec3 p;
    codecFor<glm::vec3>()->read(&p, node["position"], ctx);
    t.setLocalPosition(p);
  }
  if (node.contains("rotation")) {
    LoadContext::Scope s(ctx, "rotation");
    glm::quat q;
    codecFor<glm::quat>()->read(&q, node["rotation"], ctx);
    t.setLocalRotation(q);
  }
  if (node.contains("scale")) {
    LoadContext::Scope s(ctx, "scale");
    glm::vec3 v(1.0f);
    // A single number scales uniformly: 2 means (2, 2, 2).
    if (node["scale"].is_number())
      v = glm::vec3(node["scale"].get<float>());
    else
      codecFor<glm::vec3>()->read(&v, node["scale"], ctx);
    t.setLocalScale(v);
  }
  if (node.contains("active")) {
    LoadContext::Scope s(ctx, "active");
    bool active = true;
    codecFor<bool>()->read(&active, node["active"], ctx);
    go.activeSelf_ = active;
  }
  if (node.contains("name")) {
    LoadContext::Scope s(ctx, "name");
    std::string name;
    codecFor<std::string>()->read(&name, node["name"], ctx);
    go.setName(name);
    go.transform().setName(name);
  }
}

// Counts before building, so that templates nesting copies of copies are refused before
// their objects take the memory.
void ContentLibrary::countObjects(File& f, std::size_t count, LoadContext& ctx) {
  // objectCount never passes the limit, so the subtraction cannot wrap, while a sum could
  // overflow. With 99,990 counted, 10 more are accepted and 11 refused.
  if (count > kMaxObjectsPerFile - f.objectCount)
    ctx.fail("the file would make more than " + std::to_string(kMaxObjectsPerFile) + " objects");
  f.objectCount += count;
}

// Builds a node and, depth first, its children. Errors part-way leave nothing unowned, because the
// object is linked or listed before its keys are read.
GameObject* ContentLibrary::buildNode(File& f, const Json& node, GameObject* parent, LoadContext& ctx) {
  if (!node.is_object()) detail::failKind(ctx, "an object node", node);
  GameObject* go = nullptr;
  if (node.contains("instance")) {
    LoadContext::Scope s(ctx, "instance");
    for (auto& [key, _] : node.items())
      if (key != "instance" && key != "name" && key != "id" && key != "active" && key != "position" &&
          key != "rotation" && key != "scale")
        ctx.fail("unknown key '" + key + "' of a template instance");
    if (!node["instance"].is_string()) detail::failKind(ctx, "a template path", node["instance"]);
    // The source is normally complete on return, with its fields read, so the copy below takes
    // finished values.
    File& source = loadFile(normalise(node["instance"].get<std::string>(), &ctx));
    // Catches indirect loops too: if a instances b and b instances a, the inner load finds a still
    // building.
    if (source.building) ctx.fail("template '" + source.path + "' contains itself");
    auto* tmpl = dynamic_cast<GameObject*>(source.main);
    if (!tmpl) ctx.fail("'" + source.path + "' is not a template");
    // Counts nested copies as well: three instances of a ten-object template add 30. Components
    // are not counted.
    countObjects(f, source.objectCount, ctx);
    Cloner cloner(nullptr);
    go = cloner.copyTree(*tmpl);
    cloner.copyFields();
    cloner.place(go, nullptr);
  } else {
    for (auto& [key, _] : node.items())
      if (key != "name" && key != "id" && key != "active" && key != "position" && key != "rotation" && key != "scale" &&
          key != "components" && key != "children")
        ctx.fail("unknown key '" + key + "' of an object");
    countObjects(f, 1, ctx);
    go = new GameObject("GameObject", nullptr);
  }
  if (parent) {
    go->transform_->linkUnder(parent->transform_);
  } else {
    // Only roots are listed for deletion; a child is reached through its parent.
    templates_.push_back(go);
  }
  readNodeTransform(*go, node, ctx);
  registerId(f.ids, node, go, ctx);
  if (node.contains("components")) {
    LoadContext::Scope s(ctx, "components");
    const Json& list = node["components"];
    if (!list.is_array()) detail::failKind(ctx, "an array of components", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& cj = list[i];
      std::string label = "[" + std::to_string(i) + "]";
      LoadContext::Scope item(ctx, label);
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        detail::failKind(ctx, "a component with a \"type\"", cj);
      const std::string typeName = cj["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::find(typeName);
      // Transform is refused because every object already has one.
      if (!type || !type->create || typeName == "Transform") ctx.fail("unknown component type '" + typeName + "'");
      std::unique_ptr<Object> made = type->create();
      auto* component = dynamic_cast<Component*>(made.get());
      if (!component) ctx.fail("type '" + typeName + "' is not a component");
      // Until here made frees the object if a check fails; it lets go before the new unique_ptr
      // takes over, so there is one owner at a time.
      made.release();
      go->addComponent(std::unique_ptr<Component>(component));
      if (cj.contains("enabled")) {
        LoadContext::Scope e(ctx, "enabled");
        bool enabled = true;
        codecFor<bool>()->read(&enabled, cj["enabled"], ctx);
        // Set directly, without going through setEnabled().
        component->enabled_ = enabled;
      }
      registerId(f.ids, cj, component, ctx);
      // Turns "[1]" into "[1](CoreController)" before the path is saved for later messages.
      ctx.path.back() = label + "(" + typeName + ")";
      f.pending.push_back({component, &cj, ctx.path, false});
    }
  }
  if (node.contains("children")) {
    LoadContext::Scope s(ctx, "children");
    const Json& list = node["children"];
    if (!list.is_array()) detail::failKind(ctx, "an array of objects", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      LoadContext::Scope item(ctx, "[" + std::to_string(i) + "]");
      buildNode(f, list[i], go, ctx);
    }
  }
  return go;
}

std::vector<GameObject*> ContentLibrary::loadScene(std::string_view path, Scene& scene) {
  File& f = loadFile(path);
  // An empty "scene" array has neither roots nor main, so it passes and yields no objects.
  if (f.sceneRoots.empty() && f.main) throw ContentError(f.path + ": (top): not a scene file");
  Cloner cloner(&scene);
  std::vector<GameObject*> copies;
  // All roots are copied before copyFields runs, so the copies of every root exist by then. The
  // cached roots remain, and the scene can be loaded again.
  for (GameObject* root : f.sceneRoots) copies.push_back(cloner.copyTree(*root));
  cloner.copyFields();
  std::vector<std::pair<GameObject*, Transform*>> placement;
  for (GameObject* c : copies) placement.emplace_back(c, nullptr);
  cloner.place(placement);
  return copies;
}

// Tries "#id" in this file, then a built-in name, then a content path, so a built-in hides a file
// of the same name. The reference must not be empty, since front() needs a character.
Object* LoadContext::resolve(std::string_view reference) const {
  const std::string ref(reference);
  if (ref.front() == '#') {
    const std::string id = ref.substr(1);
    if (ids)
      if (auto it = ids->find(id); it != ids->end()) return it->second;
    fail("dangling reference '" + ref + "': no object or component with id '" + id + "' in this file");
  }
  if (Object* b = library->builtin(ref)) return b;
  const auto hash = ref.find('#');
  // Without a "#", hash is npos and substr returns the whole string.
  const std::string filePart = ref.substr(0, hash);
  const std::string path = library->normalise(filePart, this);
  // Checked here so that the error names the reference and where it was written, not just an
  // unreadable file.
  if (!std::filesystem::exists(library->root() / path)) fail("dangling reference '" + ref + "': no such content file");
  ContentLibrary::File& other = library->loadFile(path);
  if (hash == std::string::npos) {
    if (!other.main) fail("reference '" + ref + "' names a scene file");
    return other.main;
  }
  const std::string id = ref.substr(hash + 1);
  if (auto it = other.ids.find(id); it != other.ids.end()) return it->second;
  fail("dangling reference '" + ref + "': no id '" + id + "' in " + other.path);
}

}  // namespace engine
