#pragma once
// Reflection: every component type, asset type and plain record registers its fields (and
// its named operations) once, in its own .cpp, next to its declaration:
//
//   namespace {
//   const engine::Reflect<Player, CoreBehaviour> reflectPlayer{"Player", [](auto& r) {
//     r.field("speed", &Player::speed)
//      .field("weapons", &Player::weapons)
//      .operation("Go", &Player::Go);
//   }};
//   }
//
// The registry serves three uses: loading content from JSON (content.h), cloning a
// template (instantiate.h), and binding authored event listeners (event.h).
//
// Supported field types: bool, integers, float, double, std::string, glm vec2/3/4 and
// quat, registered enums (reflectEnum), Ref<T> to any object, std::vector of any supported
// type, Event<...> (authored listeners), and any registered record type (by value).
// Fields that are not registered are not loaded and not copied by cloning: they start
// from the type's constructor in every copy, as runtime state should.
//
// A field may carry a rule the game cannot run without, declared beside it:
//   r.field("def", &CoreController::def, engine::FieldRule::Required)
//    .field("initCount", &SwarmGroup::initCount, engine::FieldRule::NonNegative)
// and a type may add checks across its fields (validate). Rules and checks run once a
// whole file is loaded (every reference resolved), over every field, authored or not.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::ordered_json;

class ContentLibrary;
class GameObject;
class Component;

// Broken content: the message names the file, the field path and the reason.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every JSON text the engine reads goes through here: nesting deeper than kMaxJsonDepth
// is refused before parsing, and the reason is one bounded line starting with `source`.
// Throws ContentError.
inline constexpr int kMaxJsonDepth = 256;
Json parseJson(std::string_view text, const std::string& source);
// A short, bounded rendering of a value for error messages.
std::string jsonExcerpt(const Json& value);

// The loader's position, for references and error messages.
class LoadContext {
 public:
  LoadContext(ContentLibrary* library, std::string file) : library(library), file(std::move(file)) {}

  [[noreturn]] void fail(std::string_view reason) const;
  // Fails at `relative` (for example "levels[2].sectionCount") below the current path.
  [[noreturn]] void failAt(std::string_view relative, std::string_view reason) const;
  std::string pathText() const;
  // "#id" (inside this file), "dir/file.json" (the file's main object), "dir/file.json#id",
  // or the name of a built-in asset. Throws ContentError when it does not resolve.
  Object* resolve(std::string_view reference) const;

  struct Scope {
    Scope(LoadContext& c, std::string segment) : ctx(c) { ctx.path.push_back(std::move(segment)); }
    ~Scope() { ctx.path.pop_back(); }
    LoadContext& ctx;
  };

  ContentLibrary* library;
  std::string file;
  std::vector<std::string> path;
  std::unordered_map<std::string, Object*>* ids = nullptr;
  // Stored data written by another build may carry fields this one does not know.
  bool skipUnknownFields = false;
};

// Maps originals to copies while cloning; references outside the copied set stay as they are.
class CloneContext {
 public:
  Object* remap(Object* original) const {
    auto it = map.find(original);
    return it == map.end() ? original : it->second;
  }
  std::unordered_map<const Object*, Object*> map;
};

struct FieldCodec {
  virtual ~FieldCodec() = default;
  virtual void read(void* field, const Json& value, LoadContext& ctx) const = 0;
  virtual Json write(const void* field) const = 0;
  // The compact text of write(field), appended to out; the types of saved records write
  // it directly, without building the value (the others through write).
  virtual void writeText(const void* field, std::string& out) const;
  virtual void copy(void* dst, const void* src, const CloneContext& ctx) const = 0;
  // Runs the rules of embedded records (and of records in lists); nothing for other types.
  virtual void check(const void*, LoadContext&) const {}
};

enum class FieldRule {
  Required,     // a reference that is set; a list that is not empty and holds no unset reference
  NonNegative,  // a number that is zero or more
};

// The reason a field breaks its rule, or empty.
using FieldCheck = std::string (*)(const void* field);

struct FieldInfo {
  std::string name;
  const FieldCodec* codec;
  std::function<void*(void*)> address;  // instance pointer (Object* for objects) -> field
  FieldCheck check = nullptr;
};

struct OperationInfo {
  std::string name;
  std::function<void(Object*, const AuthoredArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::type_index baseType{typeid(void)};
  bool isObject = false;
  std::function<std::unique_ptr<Object>()> create;  // empty for abstract or non-object types
  std::vector<FieldInfo> fields;                    // own fields, in declaration order
  std::vector<OperationInfo> operations;
  // Runs after the fields were read from content (instance pointer as for fields).
  std::function<void(void*, LoadContext&)> afterRead;
  // Runs once the file is loaded, after the field rules; fails through the context.
  std::function<void(const void*, LoadContext&)> validate;

  const TypeInfo* base() const;
  bool isA(const TypeInfo* other) const;
  const FieldInfo* findField(std::string_view name) const;
  const OperationInfo* findOperation(std::string_view name) const;
  // Base fields first, then own fields.
  void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

class TypeRegistry {
 public:
  static TypeInfo& add(std::string name, std::type_index type);
  static const TypeInfo* find(std::string_view name);
  static const TypeInfo* find(std::type_index type);
  template <typename T>
  static const TypeInfo* of() {
    return find(std::type_index(typeid(T)));
  }
  // Instance pointer convention for fields: objects pass their Object*.
  static void* instancePointer(Object* o) { return static_cast<void*>(o); }

  static void registerEnum(std::type_index type, std::string name,
                           std::vector<std::pair<std::string, long long>> values);
  static const std::vector<std::pair<std::string, long long>>* enumValues(std::type_index type);
  static std::string enumName(std::type_index type);
};

// Reads a whole record (fields of its type) from a JSON object; throws on unknown fields
// unless the context skips them.
void readRecord(const TypeInfo& type, void* instance, const Json& value, LoadContext& ctx);
Json writeRecord(const TypeInfo& type, const void* instance);
// writeRecord's compact text (as its dump() reads), appended to out.
void writeRecordText(const TypeInfo& type, const void* instance, std::string& out);
void copyRecord(const TypeInfo& type, void* dst, const void* src, const CloneContext& ctx);
// Same for the registered fields of an object, keyed by name, skipping reserved keys.
void readObjectFields(Object* object, const Json& value, LoadContext& ctx,
                      const std::vector<std::string_view>& reserved);
void copyObjectFields(Object* dst, const Object* src, const CloneContext& ctx);
// Field rules and validate checks of a record or an object (base types first).
void checkRecord(const TypeInfo& type, const void* instance, LoadContext& ctx);
void checkObjectFields(const Object* object, LoadContext& ctx);

// Resolves a reference for a Ref<T> field (component of a referenced object, object of a
// referenced component, ...). Defined in codecs.h.
template <typename T>
T* coerceReference(Object* object, const LoadContext& ctx);

template <typename T>
const FieldCodec* codecFor();

// The check for a rule on a field of type M. Defined in codecs.h.
template <typename M>
FieldCheck ruleCheck(FieldRule rule);

template <typename... Args>
AuthoredArg authoredArgFor(const AuthoredArg& a);

template <typename T, typename Base = void>
class Reflect {
 public:
  template <typename Fn>
  Reflect(std::string name, Fn&& body) : info_(TypeRegistry::add(std::move(name), typeid(T))) {
    if constexpr (!std::is_void_v<Base>) info_.baseType = typeid(Base);
    if constexpr (std::is_base_of_v<Object, T>) {
      info_.isObject = true;
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info_.create = [] { return std::unique_ptr<Object>(Component::withFrameCallbacks(new T())); };
    }
    body(*this);
  }

  template <typename M, typename Owner>
  Reflect& field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T> || std::is_same_v<Owner, T>);
    info_.fields.push_back({std::move(name), codecFor<M>(), [member](void* instance) -> void* {
                              return static_cast<void*>(&(cast(instance)->*member));
                            }});
    return *this;
  }
  template <typename M, typename Owner>
  Reflect& field(std::string name, M Owner::*member, FieldRule rule) {
    field(std::move(name), member);
    info_.fields.back().check = ruleCheck<M>(rule);
    return *this;
  }

  // A hook run after content filled the fields; the second form may refuse what was read.
  Reflect& afterRead(void (*hook)(T&)) {
    info_.afterRead = [hook](void* instance, LoadContext&) { hook(*cast(instance)); };
    return *this;
  }
  Reflect& afterRead(void (*hook)(T&, LoadContext&)) {
    info_.afterRead = [hook](void* instance, LoadContext& ctx) { hook(*cast(instance), ctx); };
    return *this;
  }
  // Checks across fields, run with the field rules once the file is loaded.
  Reflect& validate(void (*hook)(const T&, LoadContext&)) {
    info_.validate = [hook](const void* instance, LoadContext& ctx) { hook(*cast(const_cast<void*>(instance)), ctx); };
    return *this;
  }

  template <typename Owner>
  Reflect& operation(std::string name, void (Owner::*fn)()) {
    info_.operations.push_back({std::move(name), [fn](Object* o, const AuthoredArg&) { (static_cast<T*>(o)->*fn)(); }});
    return *this;
  }
  template <typename Owner, typename A>
  Reflect& operation(std::string name, void (Owner::*fn)(A)) {
    info_.operations.push_back({std::move(name), [fn](Object* o, const AuthoredArg& a) {
                                  (static_cast<T*>(o)->*fn)(fromAuthored<std::decay_t<A>>(a));
                                }});
    return *this;
  }

 private:
  static T* cast(void* instance) {
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(static_cast<Object*>(instance));
    else
      return static_cast<T*>(instance);
  }
  template <typename A>
  static A fromAuthored(const AuthoredArg& a) {
    return std::visit(
        [](const auto& v) -> A {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>)
            return A{};
          else if constexpr (std::is_same_v<V, std::string>) {
            if constexpr (std::is_constructible_v<A, std::string>)
              return A(v);
            else
              return A{};
          } else if constexpr (std::is_arithmetic_v<A> || std::is_enum_v<A>)
            return static_cast<A>(v);
          else
            return A{};
        },
        a);
  }
  TypeInfo& info_;
};

template <typename E>
void reflectEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
  std::vector<std::pair<std::string, long long>> raw;
  for (auto& [n, v] : values) raw.emplace_back(n, static_cast<long long>(v));
  TypeRegistry::registerEnum(typeid(E), std::move(name), std::move(raw));
}

}  // namespace engine

#include "engine/core/codecs.h"
