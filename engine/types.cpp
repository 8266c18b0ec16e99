/*
 * Moves values between JSON and the fields of registered C++ types, guided by the descriptions the
 * registry holds. LoadField and CheckField find a field by name along the base chain and pass the
 * value to that field's own functions; DumpFields and CopyFields walk the same chain for whole
 * objects. The codecs refuse bad input by throwing FieldError with an empty or element-level
 * location, and callers on the way up put their own part in front, so the message points at the
 * exact value. An enum must be registered before a value of it is loaded.
 */
#include "engine/types.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include <fmt/format.h>

namespace engine {

using nlohmann::json;

std::string_view KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template: return "template";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::SpriteHolder: return "sprite holder";
    case AssetKind::AudioClip: return "audio clip";
    case AssetKind::TextAsset: return "text asset";
    case AssetKind::Texture: return "texture";
    case AssetKind::RenderTexture: return "render texture";
    case AssetKind::Record: return "record";
  }
  return "asset";
}

// ---- TypeInfo ----

const TypeInfo* TypeInfo::base() const { return baseType ? TypeRegistry::Get().Find(*baseType) : nullptr; }

// The most derived type is searched first, so its field hides a base field of the same name. When
// self is given, toBase moves it at each step, and it ends at the subobject that declares the
// field, which may lie at another address than the whole object. After a failed search it may
// already have moved, so use it only with a non-null result.
const FieldInfo* TypeInfo::FindField(std::string_view field, void** self) const {
  // Bounded walk: a base chain that loops (a registration mistake) must not hang.
  const TypeInfo* info = this;
  for (int depth = 0; info && depth < 64; ++depth) {
    for (const FieldInfo& f : info->fields) {
      if (f.name == field) return &f;
    }
    if (!info->baseType) break;
    if (self && *self) *self = info->toBase(*self);
    info = info->base();
  }
  return nullptr;
}

std::vector<std::string> TypeInfo::FieldNames() const {
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seen;
  const TypeInfo* info = this;
  for (int depth = 0; info && depth < 64; ++depth, info = info->base()) {
    for (const FieldInfo& f : info->fields) {
      if (seen.insert(f.name).second) names.push_back(f.name);
    }
  }
  return names;
}

namespace {
[[noreturn]] void ThrowUnknownField(const TypeInfo& info, std::string_view field) {
  throw FieldError(std::string(field), fmt::format("unknown field of {}", info.name));
}

// Puts the outer name before the inner location: field color with an error at [2] gives color[2].
FieldError Prefixed(std::string_view field, const FieldError& e) {
  return FieldError(std::string(field) + e.where, e.what());
}
}  // namespace

void TypeInfo::LoadField(void* self, std::string_view field, const json& value, FieldContext& ctx) const {
  void* target = self;
  const FieldInfo* f = FindField(field, &target);
  if (!f) ThrowUnknownField(*this, field);
  try {
    f->load(target, value, ctx);
  } catch (const FieldError& e) {
    throw Prefixed(field, e);
  }
}

// Works without an object, so a value can be checked before an instance exists.
void TypeInfo::CheckField(std::string_view field, const json& value, FieldContext& ctx) const {
  const FieldInfo* f = FindField(field);
  if (!f) ThrowUnknownField(*this, field);
  try {
    f->check(value, ctx);
  } catch (const FieldError& e) {
    throw Prefixed(field, e);
  }
}

// Both pointers step to the base together, so they stay on matching subobjects. Unlike DumpFields,
// this does not skip a base field that a derived one hides.
void TypeInfo::CopyFields(void* dst, const void* src, const ObjectRemap& remap) const {
  const TypeInfo* info = this;
  void* d = dst;
  void* s = const_cast<void*>(src);
  for (int depth = 0; info && depth < 64; ++depth) {
    for (const FieldInfo& f : info->fields) f.copy(d, s, remap);
    if (!info->baseType) break;
    d = info->toBase(d);
    s = info->toBase(s);
    info = info->base();
  }
}

json TypeInfo::DumpFields(const void* self) const {
  json out = json::object();
  const TypeInfo* info = this;
  void* p = const_cast<void*>(self);
  for (int depth = 0; info && depth < 64; ++depth) {
    for (const FieldInfo& f : info->fields) {
      // The walk runs from derived to base, so the value kept under a name is the one FindField
      // would resolve to.
      if (!out.contains(f.name)) out[f.name] = f.dump(p);
    }
    if (!info->baseType) break;
    p = info->toBase(p);
    info = info->base();
  }
  return out;
}

// ---- TypeRegistry ----

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

// Registering a name again reuses the TypeInfo at its old address, so pointers handed out by Find
// stay valid and see the new contents.
TypeInfo& TypeRegistry::Slot(std::string name, std::type_index type, TypeInfo::Kind kind) {
  auto it = byName_.find(name);
  if (it == byName_.end()) it = byName_.emplace(name, std::make_unique<TypeInfo>()).first;
  TypeInfo& info = *it->second;
  // The name now stands for another C++ type, so the old type's entry must go. It is erased only
  // while it still points here, because that type may since have been registered under another
  // name.
  if (info.type != typeid(void) && info.type != type) {
    auto old = byType_.find(info.type);
    if (old != byType_.end() && old->second == &info) byType_.erase(old);
  }
  // Drops the fields and base of an earlier registration, so nothing ends up listed twice.
  info = TypeInfo{};
  info.name = std::move(name);
  info.type = type;
  info.kind = kind;
  byType_[type] = &info;
  return info;
}

void TypeRegistry::SetEnum(std::type_index type, std::vector<std::pair<std::string, long long>> values) {
  enums_[type] = std::move(values);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const std::vector<std::pair<std::string, long long>>* TypeRegistry::EnumValues(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

// The lookup uses the object's dynamic type, so fields of the derived class are included. An
// unregistered type gives JSON null.
json DumpComponent(const Component& component) {
  const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(component)));
  if (!info || info->kind != TypeInfo::Kind::Component) return nullptr;
  return json{
      {"type", info->name}, {"enabled", component.enabled()}, {"fields", info->DumpFields(info->Self(component))}};
}

// ---- codecs ----

namespace detail {

// The value is shown only for scalars; for arrays, objects and null the type name has to do. Text
// over 40 characters is cut to 37 plus three dots, which makes 40 again.
void ThrowExpected(std::string_view what, const json& got) {
  std::string shown;
  if (got.is_primitive() && !got.is_null()) {
    shown = got.dump();
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    shown = " " + shown;
  }
  throw FieldError("", fmt::format("expected {}, got {}{}", what, got.type_name(), shown));
}

std::string TypeNameOf(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Get().Find(type)) return info->name;
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer or null, so the text is copied before std::free,
  // which accepts null.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return out;
}

// The names passed over during the search build up the list that the error shows.
long long LoadEnumValue(std::type_index type, const json& j) {
  const auto* values = TypeRegistry::Get().EnumValues(type);
  if (!values) throw FieldError("", fmt::format("enum {} is not registered", TypeNameOf(type)));
  if (!j.is_string()) ThrowExpected("an enumerator name", j);
  const auto& name = j.get_ref<const std::string&>();
  std::string known;
  for (const auto& [n, v] : *values) {
    if (n == name) return v;
    known += (known.empty() ? "" : ", ") + n;
  }
  throw FieldError("", fmt::format("unknown enumerator '{}' (expected one of {})", name, known));
}

// If two names share a value, the first registered is written. A value with no name, or of an
// unregistered enum, comes out as its number.
json DumpEnumValue(std::type_index type, long long value) {
  if (const auto* values = TypeRegistry::Get().EnumValues(type)) {
    for (const auto& [n, v] : *values) {
      if (v == value) return n;
    }
  }
  return value;
}

// Null is a valid empty reference, but a path that finds nothing is an error, so a mistyped path
// does not pass for null.
const Asset* LoadAssetField(AssetKind kind, const json& j, FieldContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) ThrowExpected("a resource path or null", j);
  const auto& path = j.get_ref<const std::string&>();
  const Asset* found = ctx.LoadAsset(kind, path);
  if (!found) throw FieldError("", fmt::format("no {} at '{}'", KindName(kind), path));
  return found;
}

void ThrowWrongRecord(const Asset& found, std::type_index wanted) {
  const auto* record = dynamic_cast<const Record*>(&found);
  const std::string has = record && record->type ? record->type->name : std::string("another");
  throw FieldError("", fmt::format("'{}' is a {} record, not a {}", found.path, has, TypeNameOf(wanted)));
}

void ThrowMissingComponent(std::string_view path, std::type_index wanted) {
  const std::string where = path.empty() ? std::string("the root") : fmt::format("'{}'", path);
  throw FieldError("", fmt::format("{} has no {} component", where, TypeNameOf(wanted)));
}

// Climbs the parents and puts each name in front: Title under Panel under Canvas gives
// Canvas/Panel/Title. The object must not be null.
std::string ObjectPath(const GameObject* object) {
  std::string path = object->name();
  for (const Transform* t = object->transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name() + "/" + path;
  }
  return path;
}

// A target absent from the map is returned as it is, so references to objects outside the remapped
// set keep pointing at them.
Object* Remapped(Object* target, const ObjectRemap& remap) {
  if (!target) return nullptr;
  auto it = remap.find(target);
  return it == remap.end() ? target : it->second;
}

namespace {
float Number(const json& j, std::string_view what) {
  if (!j.is_number()) ThrowExpected(what, j);
  return j.get<float>();
}

// The array must have exactly N elements. A bad element is rethrown with its index, so an error in
// the second one is located at [1].
template <int N>
glm::vec<N, float> Vector(const json& j) {
  static const std::string what = fmt::format("an array of {} numbers", N);
  if (!j.is_array() || j.size() != N) ThrowExpected(what, j);
  glm::vec<N, float> v;
  for (int i = 0; i < N; ++i) {
    try {
      v[i] = Number(j[static_cast<std::size_t>(i)], "a number");
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("[{}]", i), e.what());
    }
  }
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A missing alpha stays at 1. For #FF8000 the pairs are 255, 128 and 0, giving about (1, 0.502, 0,
// 1).
Color ColorFromHex(std::string_view text) {
  std::string_view hex = text;
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) {
    throw FieldError("", fmt::format("bad colour '{}' (expected #RRGGBB or #RRGGBBAA)", text));
  }
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int hi = HexDigit(hex[2 * i]);
    const int lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw FieldError("", fmt::format("bad colour '{}' (not hexadecimal)", text));
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}
}  // namespace

void Codec<int>::Load(const json& j, int& out, FieldContext&) {
  if (j.is_number_integer()) {
    // Both signed and unsigned JSON integers land here; keep only what fits an int.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) throw FieldError("", fmt::format("{} does not fit an int", j.dump()));
    out = static_cast<int>(j.get<std::int64_t>());
    return;
  }
  ThrowExpected("an integer", j);
}
json Codec<int>::Dump(const int& value) { return value; }

void Codec<std::uint32_t>::Load(const json& j, std::uint32_t& out, FieldContext&) {
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Unsigned JSON integers beyond int64 read as negative here and are refused with the rest.
  if (j.is_number_integer() && j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= kMax) {
    out = static_cast<std::uint32_t>(j.get<std::int64_t>());
    return;
  }
  if (j.is_string()) {
    std::string_view text = j.get_ref<const std::string&>();
    if (text.starts_with("0x") || text.starts_with("0X")) {
      text.remove_prefix(2);
      std::uint32_t value = 0;
      // from_chars accepts no 0x prefix, so it was removed above. Checking end refuses trailing
      // text such as 0x12G, and ec refuses values beyond 32 bits such as 0x100000000.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
      if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) {
        out = value;
        return;
      }
    }
  }
  ThrowExpected("an integer from 0 to 4294967295 or a hex string such as \"0xD067B3EB\"", j);
}
json Codec<std::uint32_t>::Dump(const std::uint32_t& value) { return fmt::format("0x{:08X}", value); }

void Codec<float>::Load(const json& j, float& out, FieldContext&) { out = Number(j, "a number"); }
json Codec<float>::Dump(const float& value) { return value; }

void Codec<double>::Load(const json& j, double& out, FieldContext&) {
  if (!j.is_number()) ThrowExpected("a number", j);
  out = j.get<double>();
}
json Codec<double>::Dump(const double& value) { return value; }

void Codec<bool>::Load(const json& j, bool& out, FieldContext&) {
  if (!j.is_boolean()) ThrowExpected("true or false", j);
  out = j.get<bool>();
}
json Codec<bool>::Dump(const bool& value) { return value; }

void Codec<std::string>::Load(const json& j, std::string& out, FieldContext&) {
  if (!j.is_string()) ThrowExpected("a string", j);
  out = j.get<std::string>();
}
json Codec<std::string>::Dump(const std::string& value) { return value; }

void Codec<Color>::Load(const json& j, Color& out, FieldContext&) {
  if (j.is_string()) {
    out = ColorFromHex(j.get_ref<const std::string&>());
    return;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) ThrowExpected("a colour (\"#RRGGBB\" or [r, g, b(, a)])", j);
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < j.size(); ++i) {
    try {
      parts[i] = Number(j[i], "a number");
      // Thrown inside the try so that a range error gets its index too: [0, 2, 0] reports [1].
      if (parts[i] < 0 || parts[i] > 1) throw FieldError("", fmt::format("{} is outside 0..1", j[i].dump()));
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("[{}]", i), e.what());
    }
  }
  // Assigned only after every element has passed, so a failed load leaves out unchanged.
  out = {parts[0], parts[1], parts[2], parts[3]};
}
// Alpha is always written. Components are clamped and rounded to a byte, which loses precision:
// 0.5 becomes 127.5, then 128, written as 80.
json Codec<Color>::Dump(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void Codec<Vec2>::Load(const json& j, Vec2& out, FieldContext&) { out = Vector<2>(j); }
json Codec<Vec2>::Dump(const Vec2& v) { return json::array({v.x, v.y}); }
void Codec<Vec3>::Load(const json& j, Vec3& out, FieldContext&) { out = Vector<3>(j); }
json Codec<Vec3>::Dump(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
void Codec<Vec4>::Load(const json& j, Vec4& out, FieldContext&) { out = Vector<4>(j); }
json Codec<Vec4>::Dump(const Vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }

void Codec<Quat>::Load(const json& j, Quat& out, FieldContext&) {
  if (j.is_array() && j.size() == 3) {
    out = QuatFromEuler(Vector<3>(j));
    return;
  }
  if (!j.is_array() || j.size() != 4) ThrowExpected("[x, y, z, w] or 3 Euler angles in degrees", j);
  const Vec4 v = Vector<4>(j);
  // JSON holds x, y, z, w, but this constructor takes w first.
  const Quat q(v.w, v.x, v.y, v.z);
  // Normalising divides by the length, so a length near zero is refused first. [0, 0, 0, 2] loads
  // as [0, 0, 0, 1].
  if (glm::length(q) < 1e-6f) throw FieldError("", "a rotation quaternion must not be zero");
  out = glm::normalize(q);
}
// Four numbers make Load take the quaternion branch, not the Euler one.
json Codec<Quat>::Dump(const Quat& q) { return json::array({q.x, q.y, q.z, q.w}); }

}  // namespace detail

}  // namespace engine
