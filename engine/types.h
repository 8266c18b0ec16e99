#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/template.h"

namespace engine {

// Maps each object and component of a copied tree to its counterpart in the copy.
using ObjectRemap = std::unordered_map<const Object*, Object*>;

// A field value that could not be loaded. `where` is the place inside the value ("damage",
// "spawns[2]"), empty at the value itself; callers prepend their own part.
class FieldError : public std::runtime_error {
 public:
  FieldError(std::string place, const std::string& message) : std::runtime_error(message), where(std::move(place)) {}
  std::string where;
};

// What a field loader may reach while reading a value.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // nullptr when there is no asset of that kind at `path`.
  virtual const Asset* LoadAsset(AssetKind kind, std::string_view path) = 0;
  // The object at reference path `path` in the tree being built; nullptr while only checking.
  // Throws FieldError when the path names nothing (or references are not allowed here).
  virtual GameObject* ResolveObject(std::string_view path) = 0;
};

struct FieldInfo {
  std::string name;
  std::type_index type = typeid(void);  // the member's C++ type
  // `self` points at an object of the registered type that owns this field.
  std::function<void(void* self, const nlohmann::json&, FieldContext&)> load;
  // Loads into a scratch value: checks the JSON (and references) without an object.
  std::function<void(const nlohmann::json&, FieldContext&)> check;
  std::function<void(void* dst, const void* src, const ObjectRemap&)> copy;
  std::function<nlohmann::json(const void* self)> dump;
};

struct TypeInfo {
  enum class Kind { Component, Record };

  std::string name;
  std::type_index type = typeid(void);
  Kind kind = Kind::Component;
  // Empty for abstract types, which exist only as bases.
  std::function<std::unique_ptr<Component>()> newComponent;
  std::function<std::unique_ptr<Record>()> newRecord;
  std::vector<FieldInfo> fields;  // own fields, in registration order
  std::optional<std::type_index> baseType;
  void* (*toBase)(void*) = nullptr;
  void* (*fromComponent)(Component*) = nullptr;
  void* (*fromRecord)(Record*) = nullptr;

  // The registered base type, if any (looked up now, so registration order does not matter).
  const TypeInfo* base() const;
  // Own fields first, then the base chain. `self`, when given, is moved to the declaring type.
  const FieldInfo* FindField(std::string_view field, void** self = nullptr) const;
  std::vector<std::string> FieldNames() const;

  // Throw FieldError with `where` starting at the field name (unknown field included).
  void LoadField(void* self, std::string_view field, const nlohmann::json& value, FieldContext& ctx) const;
  void CheckField(std::string_view field, const nlohmann::json& value, FieldContext& ctx) const;
  void CopyFields(void* dst, const void* src, const ObjectRemap& remap) const;
  nlohmann::json DumpFields(const void* self) const;

  void* Self(Component& c) const { return fromComponent(&c); }
  const void* Self(const Component& c) const { return fromComponent(const_cast<Component*>(&c)); }
  void* Self(Record& r) const { return fromRecord(&r); }
  const void* Self(const Record& r) const { return fromRecord(const_cast<Record*>(&r)); }
};

namespace detail {

[[noreturn]] void ThrowExpected(std::string_view what, const nlohmann::json& got);
// The registered name of a type, else its demangled C++ name.
std::string TypeNameOf(std::type_index type);
long long LoadEnumValue(std::type_index type, const nlohmann::json& j);
nlohmann::json DumpEnumValue(std::type_index type, long long value);
const Asset* LoadAssetField(AssetKind kind, const nlohmann::json& j, FieldContext& ctx);
[[noreturn]] void ThrowWrongRecord(const Asset& found, std::type_index wanted);
[[noreturn]] void ThrowMissingComponent(std::string_view path, std::type_index wanted);
// "Root/Body/Muzzle" from the scene root down.
std::string ObjectPath(const GameObject* object);
Object* Remapped(Object* target, const ObjectRemap& remap);

// How one C++ type is read from JSON, copied with remapping and written back out. Only the
// kinds specialised below can be fields.
template <class X>
struct Codec;

template <class X>
struct PlainCopy {
  static void Copy(X& dst, const X& src, const ObjectRemap&) { dst = src; }
};

#define KORVADINE_PLAIN_CODEC(X)                                      \
  template <>                                                         \
  struct Codec<X> : PlainCopy<X> {                                    \
    static void Load(const nlohmann::json& j, X& out, FieldContext&); \
    static nlohmann::json Dump(const X& value);                       \
  }
KORVADINE_PLAIN_CODEC(int);
// Bit sets such as layer masks: an integer 0..0xFFFFFFFF or a hex string "0xD067B3EB".
KORVADINE_PLAIN_CODEC(std::uint32_t);
KORVADINE_PLAIN_CODEC(float);
KORVADINE_PLAIN_CODEC(double);
KORVADINE_PLAIN_CODEC(bool);
KORVADINE_PLAIN_CODEC(std::string);
KORVADINE_PLAIN_CODEC(Color);
KORVADINE_PLAIN_CODEC(Vec2);
KORVADINE_PLAIN_CODEC(Vec3);
KORVADINE_PLAIN_CODEC(Vec4);
KORVADINE_PLAIN_CODEC(Quat);
#undef KORVADINE_PLAIN_CODEC

template <class E>
requires std::is_enum_v<E>
struct Codec<E> : PlainCopy<E> {
  static void Load(const nlohmann::json& j, E& out, FieldContext&) {
    out = static_cast<E>(LoadEnumValue(typeid(E), j));
  }
  static nlohmann::json Dump(const E& value) { return DumpEnumValue(typeid(E), static_cast<long long>(value)); }
};

template <class X>
struct Codec<std::vector<X>> {
  static void Load(const nlohmann::json& j, std::vector<X>& out, FieldContext& ctx) {
    if (!j.is_array()) ThrowExpected("an array", j);
    std::vector<X> values;
    values.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      X v{};
      try {
        Codec<X>::Load(j[i], v, ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]" + e.where, e.what());
      }
      values.push_back(std::move(v));
    }
    out = std::move(values);
  }
  static void Copy(std::vector<X>& dst, const std::vector<X>& src, const ObjectRemap& remap) {
    std::vector<X> values;
    values.reserve(src.size());
    for (const auto& s : src) {
      X v{};
      Codec<X>::Copy(v, s, remap);
      values.push_back(std::move(v));
    }
    dst = std::move(values);
  }
  static nlohmann::json Dump(const std::vector<X>& value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : value) out.push_back(Codec<X>::Dump(v));
    return out;
  }
};

template <>
struct Codec<Ref<GameObject>> {
  static void Load(const nlohmann::json& j, Ref<GameObject>& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ThrowExpected("a reference path or null", j);
    out = ctx.ResolveObject(j.get_ref<const std::string&>());
  }
  static void Copy(Ref<GameObject>& dst, const Ref<GameObject>& src, const ObjectRemap& remap) {
    dst = static_cast<GameObject*>(Remapped(src.get(), remap));
  }
  static nlohmann::json Dump(const Ref<GameObject>& value) {
    return value ? nlohmann::json(ObjectPath(value.get())) : nlohmann::json(nullptr);
  }
};

template <class C>
requires std::is_base_of_v<Component, C>
struct Codec<Ref<C>> {
  static void Load(const nlohmann::json& j, Ref<C>& out, FieldContext& ctx) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) ThrowExpected("a reference path or null", j);
    const std::string& path = j.get_ref<const std::string&>();
    GameObject* go = ctx.ResolveObject(path);
    if (!go) {  // only checking: whether the component is there is known once the tree exists
      out = nullptr;
      return;
    }
    C* c = go->GetComponent<C>();
    if (!c) ThrowMissingComponent(path, typeid(C));
    out = c;
  }
  static void Copy(Ref<C>& dst, const Ref<C>& src, const ObjectRemap& remap) {
    dst = static_cast<C*>(Remapped(src.get(), remap));
  }
  static nlohmann::json Dump(const Ref<C>& value) {
    if (!value) return nullptr;
    return ObjectPath(&value->gameObject()) + " (" + TypeNameOf(typeid(*value.get())) + ")";
  }
};

template <class A>
requires std::is_base_of_v<Asset, A>
struct Codec<const A*> : PlainCopy<const A*> {
  static void Load(const nlohmann::json& j, const A*& out, FieldContext& ctx) {
    const Asset* found = LoadAssetField(AssetKindOf<A>::value, j, ctx);
    if constexpr (std::is_base_of_v<Record, A>) {
      out = dynamic_cast<const A*>(found);
      if (found && !out) ThrowWrongRecord(*found, typeid(A));
    } else {
      out = static_cast<const A*>(found);
    }
  }
  static nlohmann::json Dump(const A* value) { return value ? nlohmann::json(value->path) : nlohmann::json(nullptr); }
};

template <class T, class C, class X>
FieldInfo MakeField(std::string name, X C::*member) {
  FieldInfo f;
  f.name = std::move(name);
  f.type = typeid(X);
  f.load = [member](void* self, const nlohmann::json& j, FieldContext& ctx) {
    Codec<X>::Load(j, static_cast<T*>(self)->*member, ctx);
  };
  f.check = [](const nlohmann::json& j, FieldContext& ctx) {
    X scratch{};
    Codec<X>::Load(j, scratch, ctx);
  };
  f.copy = [member](void* dst, const void* src, const ObjectRemap& remap) {
    Codec<X>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, remap);
  };
  f.dump = [member](const void* self) { return Codec<X>::Dump(static_cast<const T*>(self)->*member); };
  return f;
}

}  // namespace detail

// Adds fields (and a base) to one registered type.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  // `member` may belong to T or to one of its bases. A second field of the same name replaces.
  template <class C, class X>
  TypeBuilder& Field(std::string name, X C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the registered type or a base");
    FieldInfo f = detail::MakeField<T>(std::move(name), member);
    for (auto& existing : info_->fields) {
      if (existing.name == f.name) {
        existing = std::move(f);
        return *this;
      }
    }
    info_->fields.push_back(std::move(f));
    return *this;
  }

  // B's registered fields become fields of T.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base of T");
    info_->baseType = std::type_index(typeid(B));
    info_->toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
    return *this;
  }

 private:
  TypeInfo* info_;
};

// Every component, record and enum type that content may name. Process-global, filled by
// explicit registration calls; registering a name again replaces that type (in place, so
// parsed content keeps valid pointers).
class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class T>
  TypeBuilder<T> Component(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "T must derive engine::Component");
    TypeInfo& info = Slot(std::move(name), typeid(T), TypeInfo::Kind::Component);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.newComponent = [] { return std::unique_ptr<engine::Component>(engine::NewComponent<T>()); };
    }
    info.fromComponent = [](engine::Component* c) -> void* { return static_cast<T*>(c); };
    return TypeBuilder<T>(info);
  }

  template <class T>
  TypeBuilder<T> Record(std::string name) {
    static_assert(std::is_base_of_v<engine::Record, T>, "T must derive engine::Record");
    TypeInfo& info = Slot(std::move(name), typeid(T), TypeInfo::Kind::Record);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.newRecord = [] { return std::unique_ptr<engine::Record>(std::make_unique<T>()); };
    }
    info.fromRecord = [](engine::Record* r) -> void* { return static_cast<T*>(r); };
    return TypeBuilder<T>(info);
  }

  template <class E>
  void Enum(std::vector<std::pair<std::string, E>> names) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<std::string, long long>> values;
    for (auto& [n, v] : names) values.emplace_back(std::move(n), static_cast<long long>(v));
    SetEnum(typeid(E), std::move(values));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // Names and values of a registered enum; nullptr if it is not registered.
  const std::vector<std::pair<std::string, long long>>* EnumValues(std::type_index type) const;

 private:
  TypeRegistry() = default;
  TypeInfo& Slot(std::string name, std::type_index type, TypeInfo::Kind kind);
  void SetEnum(std::type_index type, std::vector<std::pair<std::string, long long>> values);

  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, std::vector<std::pair<std::string, long long>>> enums_;
};

// {"type", "enabled", "fields"} of a live component, for debugging and presenters; null when
// its type is not registered.
nlohmann::json DumpComponent(const Component& component);

}  // namespace engine
