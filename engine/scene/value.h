#pragma once
// The one optional argument of a named message or a button handler.
#include <string>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

inline bool hasValue(const Value& v) { return !std::holds_alternative<std::monostate>(v); }
std::string describe(const Value& v);

} // namespace engine
