#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace korvadine {

// Readable name of a type for error messages: "int", "string", "GameObject", "GameState".
std::string ReadableTypeName(const std::type_info& type);

template <class T>
std::string_view TypeName() {
  if constexpr (std::is_same_v<T, int>)
    return "int";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, double>)
    return "double";
  else if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else {
    static const std::string name = ReadableTypeName(typeid(T));
    return name;
  }
}

}  // namespace korvadine
