/*
 * Keeps the table of registered types and uses their field descriptions to read, write, copy and
 * check records and objects. Each operation walks a type and its bases and hands every field's
 * address to that field's codec, which does the work for the value itself. Reading and checking
 * carry a LoadContext whose path grows and shrinks with Scope objects, so a failure deep inside a
 * value throws a ContentError naming the file and the place. The registry is shared by the whole
 * process and takes no lock here. Authored calls are resolved to a target and an operation while
 * loading and run later by invokeAuthoredCall.
 */
#include "engine/core/reflection.h"

#include "engine/core/json_text.h"

#include <map>

#include "engine/core/log.h"

namespace engine {
namespace {

// byType owns the TypeInfo objects and byName points into them. Each sits in its own allocation,
// so those pointers stay valid as the maps grow.
struct Registry {
  std::map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  std::unordered_map<std::string, TypeInfo*> byName;
  struct EnumEntry {
    std::string name;
    std::vector<std::pair<std::string, long long>> values;
  };
  std::map<std::type_index, EnumEntry> enums;
};

Registry& registry() {
  // Built on first use, so a registration made during static initialisation finds it ready
  // whatever the order of the source files.
  static Registry r;
  return r;
}

}  // namespace

// typeid gives the dynamic type, but inside a constructor or destructor that is the class being
// built or torn down, not the final one.
const TypeInfo* Object::typeInfo() const { return TypeRegistry::find(std::type_index(typeid(*this))); }

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
  auto& r = registry();
  auto& slot = r.byType[type];
  // Adding a type again updates its existing TypeInfo, so pointers handed out earlier still hold.
  if (!slot) slot = std::make_unique<TypeInfo>();
  slot->name = name;
  slot->type = type;
  r.byName[std::move(name)] = slot.get();
  return *slot;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto& r = registry();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
  auto& r = registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second.get();
}

void TypeRegistry::registerEnum(std::type_index type, std::string name,
                                std::vector<std::pair<std::string, long long>> values) {
  registry().enums[type] = {std::move(name), std::move(values)};
}

const std::vector<std::pair<std::string, long long>>* TypeRegistry::enumValues(std::type_index type) {
  auto& e = registry().enums;
  auto it = e.find(type);
  return it == e.end() ? nullptr : &it->second.values;
}

std::string TypeRegistry::enumName(std::type_index type) {
  auto& e = registry().enums;
  auto it = e.find(type);
  return it == e.end() ? std::string("enumeration") : it->second.name;
}

const TypeInfo* TypeInfo::base() const {
  // void stands for "no base". A base that was never registered also gives nullptr, which ends
  // every walk up the chain at that point.
  if (baseType == std::type_index(typeid(void))) return nullptr;
  return TypeRegistry::find(baseType);
}

bool TypeInfo::isA(const TypeInfo* other) const {
  // Comparing pointers is enough because the registry keeps one TypeInfo per type. A type counts
  // as being itself; a null other gives false.
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == other) return true;
  return false;
}

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
  // Searches from the derived type upwards, so a derived field hides a base field of the same
  // name.
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view opName) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const OperationInfo& o : t->operations)
      if (o.name == opName) return &o;
  return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (const TypeInfo* b = base()) b->forEachField(fn);
  for (const FieldInfo& f : fields) fn(f);
}

// ---- errors -----------------------------------------------------------------------------

std::string LoadContext::pathText() const {
  std::string text;
  // Index segments attach without a dot: "items", "[2]", "name" become items[2].name.
  for (const std::string& segment : path) {
    if (!text.empty() && segment.front() != '[') text += '.';
    text += segment;
  }
  return text.empty() ? std::string("(top)") : text;
}

void LoadContext::fail(std::string_view reason) const {
  throw ContentError(file + ": " + pathText() + ": " + std::string(reason));
}

void LoadContext::failAt(std::string_view relative, std::string_view reason) const {
  // Tests path itself because pathText would return "(top)" for an empty one, and that must not be
  // joined to relative. With a path present, relative must not be empty, as its first character is
  // read.
  std::string text = path.empty() ? std::string() : pathText();
  if (!text.empty() && relative.front() != '[') text += '.';
  text += relative;
  throw ContentError(file + ": " + text + ": " + std::string(reason));
}

// ---- JSON text ----------------------------------------------------------------------------

namespace {

constexpr std::size_t kExcerptLength = 40;
constexpr std::size_t kParseReasonLength = 160;

// The byte offset where nesting first goes beyond the limit, or npos.
std::size_t tooDeepAt(std::string_view text) {
  // Brackets inside strings do not count, hence the tracking of quotes and backslashes. With a
  // limit of 256, a text of 257 opening brackets returns 256, the offset of the last one.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      // Unmatched closing brackets can take depth below zero; the parser rejects such text
      // afterwards.
      --depth;
    }
  }
  return std::string_view::npos;
}

// Writes at most about `budget` characters of the value, never descending further than
// the text it has room for.
void appendExcerpt(const Json& value, std::string& out, std::size_t budget) {
  // budget limits the whole of out, not this value's share. Each nested level has added at least
  // one bracket, so with a budget of 40 the recursion stops by the fortieth level, however deep
  // the value goes.
  if (out.size() >= budget) return;
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    out += Json(s.substr(0, budget - out.size() + 1)).dump();
  } else if (value.is_array() || value.is_object()) {
    out += value.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it) {
      if (!first) out += ", ";
      first = false;
      if (value.is_object()) out += Json(it.key()).dump() + ": ";
      appendExcerpt(*it, out, budget);
    }
    out += value.is_array() ? ']' : '}';
  } else {
    out += value.dump();
  }
}

}  // namespace

Json parseJson(std::string_view text, const std::string& source) {
  // Checked before parsing, so that text nested too deep never becomes a value that recursive
  // walks have to visit.
  if (const std::size_t at = tooDeepAt(text); at != std::string_view::npos)
    throw ContentError(source + ": not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                       " levels at byte " + std::to_string(at));
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    std::string reason = e.what();
    // A reason of 200 characters keeps its first 157 and gains three dots, 160 in all.
    if (reason.size() > kParseReasonLength) reason = reason.substr(0, kParseReasonLength - 3) + "...";
    throw ContentError(source + ": not valid JSON: " + reason);
  }
}

std::string jsonExcerpt(const Json& value) {
  std::string shown;
  appendExcerpt(value, shown, kExcerptLength);
  // The excerpt may overshoot its budget, by closing brackets or a long key for instance, so the
  // final cut is made here.
  if (shown.size() > kExcerptLength) shown = shown.substr(0, kExcerptLength - 3) + "...";
  return shown;
}

namespace detail {

void failKind(const LoadContext& ctx, std::string_view expected, const Json& got) {
  // fail throws, so callers rely on failKind not returning and go on as if the value had the
  // expected kind.
  ctx.fail("expected " + std::string(expected) + ", got " + jsonExcerpt(got));
}

std::string describeObject(const Object* o) {
  const TypeInfo* t = o->typeInfo();
  return "'" + o->name() + "' (" + (t ? t->name : std::string("unregistered type")) + ")";
}

void readAuthoredCalls(std::vector<AuthoredCall>& out, const Json& value, LoadContext& ctx) {
  if (!value.is_array()) failKind(ctx, "an array of listeners", value);
  // Cleared only once value is known to be an array. A later failure leaves the entries read so
  // far in out.
  out.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
    const Json& entry = value[i];
    if (!entry.is_object() || !entry.contains("target") || !entry.contains("call") || !entry["target"].is_string() ||
        !entry["call"].is_string())
      failKind(ctx, "a listener {\"target\": reference, \"call\": operation}", entry);
    // Unknown keys are errors, so a misspelt "arg" is reported instead of silently turning into a
    // call without an argument.
    for (auto& [key, _] : entry.items())
      if (key != "target" && key != "call" && key != "arg") ctx.fail("unknown listener key '" + key + "'");
    Object* target = ctx.resolve(entry["target"].get<std::string>());
    const std::string op = entry["call"].get<std::string>();
    const OperationInfo* operation = nullptr;
    // A reference to an object may name an operation of any of its components.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      // The first component in list order that has the operation wins, and target moves to it
      // because the call must run on that component. The object's own type is tried only when no
      // component matches.
      for (auto& c : go->components()) {
        const TypeInfo* t = c->typeInfo();
        if (t && (operation = t->findOperation(op))) {
          target = c.get();
          break;
        }
      }
      if (!operation)
        if (const TypeInfo* t = go->typeInfo()) operation = t->findOperation(op);
    } else if (const TypeInfo* t = target->typeInfo()) {
      operation = t->findOperation(op);
    }
    if (!operation) ctx.fail("no operation '" + op + "' on " + describeObject(target));
    AuthoredCall call{Ref<Object>(target), operation, {}};
    if (entry.contains("arg")) {
      const Json& a = entry["arg"];
      // Integers are tested before numbers in general, since is_number is true for both: 3 is
      // stored as long long, 3.0 as double. Without "arg" the argument stays monostate, which
      // invokeAuthoredCall reads as "use the event's argument".
      if (a.is_boolean())
        call.argument = a.get<bool>();
      else if (a.is_number_integer())
        call.argument = a.get<long long>();
      else if (a.is_number())
        call.argument = a.get<double>();
      else if (a.is_string())
        call.argument = a.get<std::string>();
      else
        failKind(ctx, "a boolean, number or string argument", a);
    }
    out.push_back(std::move(call));
  }
}

}  // namespace detail

void invokeAuthoredCall(const AuthoredCall& call, const AuthoredArg& eventArgument) {
  Object* target = call.target.get();
  // The target may have been destroyed since loading; the call is then dropped without a message.
  if (!target || !call.operation) return;
  // An authored argument takes precedence over the one the event passes, even when it is false, 0
  // or an empty string.
  const bool constant = !std::holds_alternative<std::monostate>(call.argument);
  call.operation->call(target, constant ? call.argument : eventArgument);
}

// ---- records and objects ----------------------------------------------------------------

void readRecord(const TypeInfo& type, void* instance, const Json& value, LoadContext& ctx) {
  if (!value.is_object()) detail::failKind(ctx, "an object (" + type.name + ")", value);
  for (auto& [key, fieldValue] : value.items()) {
    const FieldInfo* field = type.findField(key);
    // Tested before the scope is opened, so a skipped key leaves no trace in the path.
    if (!field && ctx.skipUnknownFields) continue;
    LoadContext::Scope scope(ctx, key);
    if (!field) ctx.fail("unknown field of " + type.name);
    field->codec->read(field->address(instance), fieldValue, ctx);
  }
  // Runs after all keys are read. Fields that value does not mention still hold what instance had
  // before.
  if (type.afterRead) type.afterRead(instance, ctx);
}

Json writeRecord(const TypeInfo& type, const void* instance) {
  Json out = Json::object();
  type.forEachField([&](const FieldInfo& f) { out[f.name] = f.codec->write(f.address(const_cast<void*>(instance))); });
  return out;
}

// Goes through the codec's Json value, so the text equals what writeRecord's result would dump for
// this field.
void FieldCodec::writeText(const void* field, std::string& out) const { out += write(field).dump(); }

namespace {
// Base fields first, as forEachField walks them; a plain walk, which allocates nothing.
template <typename Visit>
void walkFields(const TypeInfo& type, const Visit& visit) {
  if (const TypeInfo* b = type.base()) walkFields(*b, visit);
  for (const FieldInfo& f : type.fields) visit(f);
}

// A name given twice (a base's field shadowed) keeps the first place and the last value
// in writeRecord's object: such records are written through it.
bool namesRepeat(const TypeInfo& type) {
  bool repeated = false;
  walkFields(type, [&](const FieldInfo& f) {
    int seen = 0;
    // The inner walk also meets f itself, so a unique name gives 1 and only a repeated one gives
    // more. The cost grows with the square of the field count.
    walkFields(type, [&](const FieldInfo& g) { seen += g.name == f.name ? 1 : 0; });
    repeated = repeated || seen > 1;
  });
  return repeated;
}
}  // namespace

void writeRecordText(const TypeInfo& type, const void* instance, std::string& out) {
  if (namesRepeat(type)) {
    out += writeRecord(type, instance).dump();
    return;
  }
  out += '{';
  bool first = true;
  walkFields(type, [&](const FieldInfo& f) {
    // The comma goes before each field except the first, so a type without fields gives {}.
    if (!first) out += ',';
    first = false;
    writeJsonString(f.name, out);
    out += ':';
    f.codec->writeText(f.address(const_cast<void*>(instance)), out);
  });
  out += '}';
}

namespace {
// Base fields first; a plain walk, so that copying allocates nothing of its own.
void copyFields(const TypeInfo& type, void* dst, void* src, const CloneContext& ctx) {
  if (const TypeInfo* b = type.base()) copyFields(*b, dst, src, ctx);
  for (const FieldInfo& f : type.fields) f.codec->copy(f.address(dst), f.address(src), ctx);
}
}  // namespace

void copyRecord(const TypeInfo& type, void* dst, const void* src, const CloneContext& ctx) {
  copyFields(type, dst, const_cast<void*>(src), ctx);
}

void readObjectFields(Object* object, const Json& value, LoadContext& ctx,
                      const std::vector<std::string_view>& reserved) {
  const TypeInfo* type = object->typeInfo();
  for (auto& [key, fieldValue] : value.items()) {
    // Reserved keys are left for the caller to handle. Any other key must be a field, even when
    // ctx.skipUnknownFields is set, and an object of an unregistered type accepts none.
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    LoadContext::Scope scope(ctx, key);
    const FieldInfo* field = type ? type->findField(key) : nullptr;
    if (!field) ctx.fail("unknown field of " + (type ? type->name : std::string("an unregistered type")));
    field->codec->read(field->address(TypeRegistry::instancePointer(object)), fieldValue, ctx);
  }
  if (type && type->afterRead) type->afterRead(TypeRegistry::instancePointer(object), ctx);
}

void copyObjectFields(Object* dst, const Object* src, const CloneContext& ctx) {
  // The type comes from src and its field addresses are applied to dst as well, so both must have
  // the same dynamic type. An unregistered type copies nothing.
  const TypeInfo* type = src->typeInfo();
  if (!type) return;
  copyFields(*type, TypeRegistry::instancePointer(dst), TypeRegistry::instancePointer(const_cast<Object*>(src)), ctx);
}

void checkRecord(const TypeInfo& type, const void* instance, LoadContext& ctx) {
  void* address = const_cast<void*>(instance);
  type.forEachField([&](const FieldInfo& f) {
    LoadContext::Scope scope(ctx, f.name);
    const void* field = f.address(address);
    // The field's own check runs before its codec's, and an empty reason means that it passed.
    if (f.check)
      if (const std::string reason = f.check(field); !reason.empty()) ctx.fail(reason);
    f.codec->check(field, ctx);
  });
  std::vector<const TypeInfo*> chain;
  // Inserting at the front turns the derived-to-base walk round: for B derived from A the chain is
  // A, B. The validators therefore run base first, and only after the fields have been checked.
  for (const TypeInfo* t = &type; t; t = t->base()) chain.insert(chain.begin(), t);
  for (const TypeInfo* t : chain)
    if (t->validate) t->validate(instance, ctx);
}

void checkObjectFields(const Object* object, LoadContext& ctx) {
  // An object of an unregistered type has no described fields, so it passes unchecked.
  if (const TypeInfo* type = object->typeInfo())
    checkRecord(*type, TypeRegistry::instancePointer(const_cast<Object*>(object)), ctx);
}

}  // namespace engine
