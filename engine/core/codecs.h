/*
 * Picks, at compile time, one FieldCodec object for a C++ field type, and lets untyped callers
 * work on the field through it. Codec<T> specialisations cover numbers, strings, vectors,
 * rotations, enumerations, references, arrays, events and reflected records, and codecFor<T>()
 * hands out the shared instance. Field pointers arrive as void*, so a codec must be paired with a
 * field of exactly its own type. Arrays and records pass the work on to the codecs of their parts,
 * with LoadContext carrying the position and the failure reports, and CloneContext mapping
 * references while cloning. Separately, ruleCheck turns a declared field rule into a function that
 * tests a loaded value.
 */
#pragma once
// Field codecs: how each supported field type is read from JSON, written back and copied
// while cloning. Included by reflection.h; not meant to be included on its own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json_text.h"

namespace engine {

glm::quat eulerToQuat(const glm::vec3& degrees);
glm::vec3 quatToEuler(const glm::quat& q);

namespace detail {

// The readers go straight on to convert the value after calling this, so it must not return.
[[noreturn]] void failKind(const LoadContext& ctx, std::string_view expected, const Json& got);
std::string describeObject(const Object* o);
void readAuthoredCalls(std::vector<AuthoredCall>& out, const Json& value, LoadContext& ctx);

// These traits keep arrays, references and events out of the catch-all record codec at the end, so
// that one Codec specialisation fits a type. IsRef and IsVector also decide which field rules
// apply.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsEvent : std::false_type {};
template <typename... A>
struct IsEvent<Event<A...>> : std::true_type {};

// Whether an integer JSON value fits the integral type I.
template <typename I>
bool fitsIn(const Json& v) {
  // Kept apart from the signed path because an unsigned value above the std::int64_t maximum would
  // turn negative there. For an 8-bit signed field, 200 is compared with 127 and refused.
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
  const std::int64_t n = v.get<std::int64_t>();
  if constexpr (std::is_signed_v<I>)
    return n >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
           n <= static_cast<std::int64_t>(std::numeric_limits<I>::max());
  else
    return n >= 0 && static_cast<std::uint64_t>(n) <= std::numeric_limits<I>::max();
}

// A JSON number as the floating-point type F; numbers F cannot hold are refused rather than
// read as infinity.
template <typename F>
F readFloat(const Json& v, const LoadContext& ctx) {
  const double number = v.get<double>();
  // The range is tested in double, before narrowing. For float, 1e39 is still finite as a double
  // but lies above the float maximum of about 3.4e38, so it is refused.
  if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<F>::max()))
    ctx.fail("number " + jsonExcerpt(v) + " is out of range");
  return static_cast<F>(number);
}

// The registered name if T is reflected, otherwise the implementation's own typeid name, which may
// be hard to read in a message.
template <typename T>
const char* typeLabel() {
  if (const TypeInfo* t = TypeRegistry::of<T>()) return t->name.c_str();
  return typeid(T).name();
}

}  // namespace detail

// Turns the object a reference names into the T the field wants. A direct match wins. Failing
// that, a component field accepts a game object, or another component on the same game object, and
// takes the T found there. Null passes through as null; an object that leads to no T is an error.
template <typename T>
T* coerceReference(Object* object, const LoadContext& ctx) {
  if (!object) return nullptr;
  if (auto* t = dynamic_cast<T*>(object)) return t;
  if constexpr (std::is_base_of_v<Component, T>) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
      if (auto* c = dynamic_cast<Component*>(object)) go = &c->gameObject();
    if (go)
      if (T* t = go->getComponent<T>()) return t;
  }
  // The opposite direction: a game object field that is given a component takes the component's
  // owner.
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* c = dynamic_cast<Component*>(object)) return &c->gameObject();
  }
  // No return follows, so this relies on fail not coming back.
  ctx.fail(std::string("expected a reference to ") + detail::typeLabel<T>() + ", found " +
           detail::describeObject(object));
}

// Declared without a definition, so a field of an unsupported type, such as a raw pointer, fails
// to compile instead of failing at load.
template <typename T, typename Enable = void>
struct Codec;

template <typename T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T>>> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    T& out = *static_cast<T*>(field);
    // bool is an integral type too, so it has to be singled out before the integer branch, or true
    // would be refused and 1 accepted.
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) detail::failKind(ctx, "a boolean", v);
      out = v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      // A floating-point value is refused even when it is whole, such as 3.0; nothing is rounded.
      if (!v.is_number_integer()) detail::failKind(ctx, "an integer", v);
      // Reject values the field cannot hold instead of letting them wrap.
      if (!detail::fitsIn<T>(v)) ctx.fail("integer " + v.dump() + " is out of range");
      out = v.get<T>();
    } else {
      if (!v.is_number()) detail::failKind(ctx, "a number", v);
      // Integers skip the range test, since any 64-bit integer lies within float's range. They can
      // still lose digits: 16777217 becomes 16777216 in a float.
      out = v.is_number_float() ? detail::readFloat<T>(v, ctx) : v.get<T>();
    }
  }
  Json write(const void* field) const override { return *static_cast<const T*>(field); }
  void writeText(const void* field, std::string& out) const override {
    const T value = *static_cast<const T*>(field);
    if constexpr (std::is_same_v<T, bool>)
      out += value ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
      writeJsonFloat(value, out);
    else if constexpr (std::is_signed_v<T>)
      writeJsonInteger(value, out);
    else
      writeJsonUnsigned(value, out);
  }
  void copy(void* dst, const void* src, const CloneContext&) const override {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
  }
};

template <>
struct Codec<std::string> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    if (!v.is_string()) detail::failKind(ctx, "a string", v);
    *static_cast<std::string*>(field) = v.get<std::string>();
  }
  Json write(const void* field) const override { return *static_cast<const std::string*>(field); }
  void writeText(const void* field, std::string& out) const override {
    writeJsonString(*static_cast<const std::string*>(field), out);
  }
  void copy(void* dst, const void* src, const CloneContext&) const override {
    *static_cast<std::string*>(dst) = *static_cast<const std::string*>(src);
  }
};

template <int N>
struct VecCodec : FieldCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    // The length must match exactly; a shorter array is not padded and a longer one is not cut.
    if (!v.is_array() || v.size() != N) detail::failKind(ctx, "an array of " + std::to_string(N) + " numbers", v);
    V& out = *static_cast<V*>(field);
    for (int i = 0; i < N; ++i) {
      if (!v[i].is_number()) detail::failKind(ctx, "an array of " + std::to_string(N) + " numbers", v);
      // Components are stored as they are read, so a failure at the third leaves the first two
      // already replaced.
      out[i] = detail::readFloat<float>(v[i], ctx);
    }
  }
  Json write(const void* field) const override {
    const V& in = *static_cast<const V*>(field);
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(in[i]);
    return a;
  }
  void copy(void* dst, const void* src, const CloneContext&) const override {
    *static_cast<V*>(dst) = *static_cast<const V*>(src);
  }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3> {};
template <>
struct Codec<glm::vec4> : VecCodec<4> {};

// Rotations are written as Euler angles in degrees [x, y, z] or as a quaternion [x, y, z, w].
template <>
struct Codec<glm::quat> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    glm::quat& out = *static_cast<glm::quat*>(field);
    // An empty array passes this test too, but matches neither length below and is refused there.
    const bool numbers = v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
    const auto at = [&](int i) { return detail::readFloat<float>(v[i], ctx); };
    if (numbers && v.size() == 3) {
      out = eulerToQuat({at(0), at(1), at(2)});
    } else if (numbers && v.size() == 4) {
      // glm's constructor takes w first while the JSON has it last: [0, 0, 0, 1] becomes w = 1,
      // the identity. The numbers are stored as given, without normalising.
      out = glm::quat(at(3), at(0), at(1), at(2));
    } else {
      detail::failKind(ctx, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", v);
    }
  }
  Json write(const void* field) const override {
    const glm::quat& q = *static_cast<const glm::quat*>(field);
    // Four numbers come out even if the rotation was authored as Euler angles; read tells the two
    // forms apart by length.
    return Json::array({q.x, q.y, q.z, q.w});
  }
  void copy(void* dst, const void* src, const CloneContext&) const override {
    *static_cast<glm::quat*>(dst) = *static_cast<const glm::quat*>(src);
  }
};

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    E& out = *static_cast<E*>(field);
    const auto* values = TypeRegistry::enumValues(typeid(E));
    if (v.is_number_integer()) {
      // An integer only has to fit the underlying type. It is not matched against the registered
      // names, so a value without a name is accepted.
      if (!detail::fitsIn<std::underlying_type_t<E>>(v))
        ctx.fail(TypeRegistry::enumName(typeid(E)) + " value " + v.dump() + " is out of range");
      out = static_cast<E>(v.get<std::underlying_type_t<E>>());
      return;
    }
    // For an enumeration with no registered names, a string falls through to the general failure
    // below.
    if (v.is_string() && values) {
      for (auto& [name, value] : *values)
        if (name == v.get<std::string>()) {
          out = static_cast<E>(value);
          return;
        }
      ctx.fail("unknown " + TypeRegistry::enumName(typeid(E)) + " value '" + v.get<std::string>() + "'");
    }
    detail::failKind(ctx, "an enumeration name or integer", v);
  }
  // Gives the first registered name with this value, or the bare number if there is none; read
  // accepts both forms.
  Json write(const void* field) const override {
    const long long raw = static_cast<long long>(*static_cast<const E*>(field));
    if (const auto* values = TypeRegistry::enumValues(typeid(E)))
      for (auto& [name, value] : *values)
        if (value == raw) return name;
    return raw;
  }
  // Must choose between name and number as write does, so that both outputs agree.
  void writeText(const void* field, std::string& out) const override {
    const long long raw = static_cast<long long>(*static_cast<const E*>(field));
    if (const auto* values = TypeRegistry::enumValues(typeid(E)))
      for (auto& [name, value] : *values)
        if (value == raw) return writeJsonString(name, out);
    writeJsonInteger(raw, out);
  }
  void copy(void* dst, const void* src, const CloneContext&) const override {
    *static_cast<E*>(dst) = *static_cast<const E*>(src);
  }
};

template <typename T>
struct Codec<Ref<T>> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    Ref<T>& out = *static_cast<Ref<T>*>(field);
    // Null and an empty string both clear the reference, without asking the context to resolve
    // anything.
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out.reset();
      return;
    }
    if (!v.is_string()) detail::failKind(ctx, "a reference (a string)", v);
    out = Ref<T>(coerceReference<T>(ctx.resolve(v.get<std::string>()), ctx));
  }
  // The target is not written: the output is null whatever the reference points to, and reading it
  // back leaves the reference unset.
  Json write(const void*) const override { return nullptr; }
  void writeText(const void*, std::string& out) const override { out += "null"; }
  void copy(void* dst, const void* src, const CloneContext& ctx) const override {
    T* original = static_cast<const Ref<T>*>(src)->get();
    // The cast to T is unchecked, so remap must return either null or an object that really is a
    // T.
    Object* mapped = ctx.remap(original);
    *static_cast<Ref<T>*>(dst) = Ref<T>(mapped ? static_cast<T*>(mapped) : nullptr);
  }
};

template <typename T, typename A>
struct Codec<std::vector<T, A>> final : FieldCodec {
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    if (!v.is_array()) detail::failKind(ctx, "an array", v);
    auto& out = *static_cast<std::vector<T, A>*>(field);
    // Clearing before resizing makes all elements new, so none keeps values from the array's
    // earlier contents.
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Adds the index, such as "[2]", to the context's position while this element is read.
      LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
      codecFor<T>()->read(&out[i], v[i], ctx);
    }
  }
  Json write(const void* field) const override {
    const auto& in = *static_cast<const std::vector<T, A>*>(field);
    Json a = Json::array();
    for (const T& e : in) a.push_back(codecFor<T>()->write(&e));
    return a;
  }
  void writeText(const void* field, std::string& out) const override {
    const auto& in = *static_cast<const std::vector<T, A>*>(field);
    out += '[';
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (i) out += ',';
      codecFor<T>()->writeText(&in[i], out);
    }
    out += ']';
  }
  void copy(void* dst, const void* src, const CloneContext& ctx) const override {
    auto& out = *static_cast<std::vector<T, A>*>(dst);
    const auto& in = *static_cast<const std::vector<T, A>*>(src);
    // dst and src must be different arrays: clearing the destination first would otherwise empty
    // the source.
    out.clear();
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) codecFor<T>()->copy(&out[i], &in[i], ctx);
  }
  void check(const void* field, LoadContext& ctx) const override {
    // Numbers, enumerations and references are skipped. Records and nested arrays are descended
    // into, so a record deep inside an array still gets its own check.
    if constexpr (std::is_class_v<T> && !detail::IsRef<T>::value) {
      const auto& in = *static_cast<const std::vector<T, A>*>(field);
      for (std::size_t i = 0; i < in.size(); ++i) {
        LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
        codecFor<T>()->check(&in[i], ctx);
      }
    }
  }
};

template <typename... Args>
struct Codec<Event<Args...>> final : FieldCodec {
  // Only the authored calls are read, written into the event's own list.
  void read(void* field, const Json& v, LoadContext& ctx) const override {
    detail::readAuthoredCalls(static_cast<Event<Args...>*>(field)->authored, v, ctx);
  }
  Json write(const void*) const override { return Json::array(); }
  void writeText(const void*, std::string& out) const override { out += "[]"; }
  void copy(void* dst, const void* src, const CloneContext& ctx) const override {
    auto& out = static_cast<Event<Args...>*>(dst)->authored;
    out = static_cast<const Event<Args...>*>(src)->authored;
    // The copied calls still point at the original's targets, so each target is remapped for the
    // clone. The other parts of a call stay as copied.
    for (AuthoredCall& call : out) call.target = Ref<Object>(ctx.remap(call.target.get()));
  }
};

// Any other class type is a registered record, embedded by value.
template <typename T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !detail::IsVector<T>::value && !detail::IsRef<T>::value &&
                                 !detail::IsEvent<T>::value && !std::is_same_v<T, std::string> &&
                                 !std::is_same_v<T, glm::vec2> && !std::is_same_v<T, glm::vec3> &&
                                 !std::is_same_v<T, glm::vec4> && !std::is_same_v<T, glm::quat>>>
    final : FieldCodec {
  // Looks the type up at each use and not when the codec is created, so a record may be registered
  // after a type that embeds it. With a context the failure is reported through it; without one,
  // as when writing or copying, a ContentError is thrown.
  static const TypeInfo& info(const LoadContext* ctx) {
    const TypeInfo* t = TypeRegistry::of<T>();
    if (!t) {
      if (ctx) ctx->fail(std::string("record type ") + typeid(T).name() + " is not reflected");
      throw ContentError(std::string("record type ") + typeid(T).name() + " is not reflected");
    }
    return *t;
  }
  void read(void* field, const Json& v, LoadContext& ctx) const override { readRecord(info(&ctx), field, v, ctx); }
  Json write(const void* field) const override { return writeRecord(info(nullptr), field); }
  void writeText(const void* field, std::string& out) const override { writeRecordText(info(nullptr), field, out); }
  void copy(void* dst, const void* src, const CloneContext& ctx) const override {
    copyRecord(info(nullptr), dst, src, ctx);
  }
  void check(const void* field, LoadContext& ctx) const override { checkRecord(info(&ctx), field, ctx); }
};

// One codec per type, created on the first call and kept until exit, so callers may hold on to the
// pointer. Sharing it works because the codecs have no data members.
template <typename T>
const FieldCodec* codecFor() {
  static const Codec<T> codec;
  return &codec;
}

namespace detail {

// An empty result means the rule holds; any other text is the complaint. An array must have at
// least one entry, and an array of references must have all of them set: with only the middle of
// three unset, the result is "entry [1] is not set".
template <typename M>
std::string checkRequired(const void* field) {
  const M& value = *static_cast<const M*>(field);
  if constexpr (IsRef<M>::value) {
    return value ? std::string() : std::string("a required reference is not set");
  } else {
    if (value.empty()) return "must not be empty";
    if constexpr (IsRef<typename M::value_type>::value)
      for (std::size_t i = 0; i < value.size(); ++i)
        if (!value[i]) return "entry [" + std::to_string(i) + "] is not set";
    return {};
  }
}

template <typename M>
std::string checkNonNegative(const void* field) {
  const M value = *static_cast<const M*>(field);
  // Written as a negation, so NaN passes, as does -0.0. A value of -2 gives "must not be negative,
  // got -2".
  if (!(value < 0)) return {};
  return "must not be negative, got " + Json(value).dump();
}

}  // namespace detail

// Chooses the check by field type first and rule second. if constexpr keeps checkRequired from
// being instantiated for types without empty(), such as numbers.
template <typename M>
FieldCheck ruleCheck(FieldRule rule) {
  // A rule on a field type it cannot apply to is a registration mistake, found at start.
  if constexpr (detail::IsRef<M>::value || detail::IsVector<M>::value) {
    // Strings are neither references nor arrays here, so Required on a std::string field ends in
    // the exception below.
    if (rule == FieldRule::Required) return &detail::checkRequired<M>;
  } else if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
    if (rule == FieldRule::NonNegative) return &detail::checkNonNegative<M>;
  }
  // Reached when the type has no matching rule, for example NonNegative on a bool or Required on a
  // float.
  throw std::logic_error("field rule does not apply to this field type");
}

}  // namespace engine
