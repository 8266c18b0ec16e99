#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvadine {

template <class E>
struct EnumName {
  E value;
  const char* name;
};

// Specialised next to each enum with `static constexpr std::array<EnumName<E>, N> table`: the one
// place an enumerator's text is written. Stored keys, resource paths and the CLI read it here.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
  EnumNames<E>::table;
};

// The enumerator's name; "" for a value outside the table.
template <NamedEnum E>
constexpr const char* ToString(E value) {
  for (const auto& entry : EnumNames<E>::table) {
    if (entry.value == value) return entry.name;
  }
  return "";
}

template <NamedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
  for (const auto& entry : EnumNames<E>::table) {
    if (name == entry.name) return entry.value;
  }
  return std::nullopt;
}

// Every enumerator in table order.
template <NamedEnum E>
constexpr auto EnumValues() {
  constexpr std::size_t n = EnumNames<E>::table.size();
  std::array<E, n> values{};
  for (std::size_t i = 0; i < n; ++i) values[i] = EnumNames<E>::table[i].value;
  return values;
}

// Hands the table to a type registry so content can name the enumerators.
template <NamedEnum E, class Registry>
void RegisterEnumNames(Registry& registry) {
  std::vector<std::pair<std::string, E>> names;
  for (const auto& entry : EnumNames<E>::table) names.emplace_back(entry.name, entry.value);
  registry.template Enum<E>(std::move(names));
}

}  // namespace korvadine
