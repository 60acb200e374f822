/*
 * Turns a message argument into readable text; strings come out in quotes, so "5" as text differs
 * from the number 5, and no argument reads "(none)".
 */
#include "engine/scene/value.h"

namespace engine {

std::string describe(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(V{}, v);
}

} // namespace engine
