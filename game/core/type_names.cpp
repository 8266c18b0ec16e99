#include "game/core/type_names.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace korvadine {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && raw ? raw.get() : type.name();
  // Scene objects and components travel as pointers; the name is the class's own.
  while (!name.empty() && (name.back() == '*' || name.back() == ' ')) name.pop_back();
  if (name.starts_with("const ")) name.erase(0, 6);
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace korvadine
