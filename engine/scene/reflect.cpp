/*
 * Turns JSON values into typed C++ field values and fits loosely typed call arguments to parameter
 * types. Each FieldCodec load checks the JSON kind and range, then writes the value, or returns
 * false with a short reason in the error text. loadStruct drives nested fields by looking up each
 * key in a TypeInfo and calling that field's own loader, adding the key to the reason as the
 * failure passes outward. Object references are not resolved here: deferObjectRef queues them in
 * the shared LoadContext, along with the object and field they came from.
 */
#include "engine/scene/reflect.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {
// A JSON number that fits a float; one past the float range ("1e39") is refused rather than
// turned into infinity.
bool number(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The range test comes before the cast because converting a double beyond the float range is
    // undefined behaviour. On failure out keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

// A JSON whole number that fits an int.
bool wholeInt(const json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // form is read in its own type. Reading a huge unsigned value as signed could wrap it into the
    // int range.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > unsigned(INT32_MAX)) return false;
        out = int(u);
        return true;
    }
    const auto x = j.get<long long>();
    if (x < INT32_MIN || x > INT32_MAX) return false;
    out = int(x);
    return true;
}

// Accepts either an array of exactly n numbers or an object with the first n of the keys x, y, z,
// w, so n must not exceed 4. out must point to n consecutive floats. Elements are written as they
// are read, so a failure at the third leaves the first two already changed.
bool floats(const json& j, float* out, size_t n, std::string& error, const char* what) {
    if (j.is_array() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) if (!number(j[i], out[i])) { error = std::string("expected ") + what; return false; }
        return true;
    }
    if (j.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        for (size_t i = 0; i < n; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end() || !number(*it, out[i])) { error = std::string("expected ") + what; return false; }
        }
        return true;
    }
    error = std::string("expected ") + what;
    return false;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool FieldCodec<bool>::load(bool& v, const json& j, LoadContext&, std::string& e) {
    if (!j.is_boolean()) { e = "expected true or false"; return false; }
    v = j.get<bool>();
    return true;
}
bool FieldCodec<int>::load(int& v, const json& j, LoadContext&, std::string& e) {
    if (j.is_number_integer()) {
        if (!wholeInt(j, v)) { e = "integer out of range"; return false; }
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A number written with a fraction or exponent is accepted when its value is whole: 3.0
        // and 1e3 load as 3 and 1000, while 3.5 is refused.
        if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) { v = int(d); return true; }
    }
    e = "expected an integer";
    return false;
}
bool FieldCodec<float>::load(float& v, const json& j, LoadContext&, std::string& e) {
    // number() fails for both a wrong type and an excessive value, so the type is tested again to
    // pick the message.
    if (!number(j, v)) { e = j.is_number() ? "number out of range" : "expected a number"; return false; }
    return true;
}
bool FieldCodec<double>::load(double& v, const json& j, LoadContext&, std::string& e) {
    if (!j.is_number()) { e = "expected a number"; return false; }
    v = j.get<double>();
    return true;
}
bool FieldCodec<std::string>::load(std::string& v, const json& j, LoadContext&, std::string& e) {
    if (j.is_null()) { v.clear(); return true; }
    if (!j.is_string()) { e = "expected a text"; return false; }
    v = j.get<std::string>();
    return true;
}
bool FieldCodec<Vec2>::load(Vec2& v, const json& j, LoadContext&, std::string& e) {
    return floats(j, &v.x, 2, e, "[x, y]");
}
bool FieldCodec<Vec3>::load(Vec3& v, const json& j, LoadContext&, std::string& e) {
    return floats(j, &v.x, 3, e, "[x, y, z]");
}
bool FieldCodec<Vec4>::load(Vec4& v, const json& j, LoadContext&, std::string& e) {
    return floats(j, &v.x, 4, e, "[x, y, z, w]");
}
bool FieldCodec<Quat>::load(Quat& v, const json& j, LoadContext&, std::string& e) {
    // The angles go into a temporary first, so a bad value leaves the quaternion as it was.
    Vec3 euler;
    if (!floats(j, &euler.x, 3, e, "Euler angles [x, y, z]")) return false;
    v = math::euler(euler);
    return true;
}
bool FieldCodec<Color>::load(Color& v, const json& j, LoadContext&, std::string& e) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) { e = "expected a colour \"#rrggbb\" or \"#rrggbbaa\""; return false; }
        // Alpha starts at 1, so the six-digit and three-element forms give an opaque colour. For
        // example, "#ff8000" gives 255/255, 128/255 and 0/255, about (1, 0.502, 0, 1).
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size() / 2; ++i) {
            int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) { e = "bad hex digit in colour"; return false; }
            c[i] = float(hi * 16 + lo) / 255.0f;
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) if (!number(j[i], c[i])) { e = "expected colour numbers"; return false; }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    e = "expected a colour [r, g, b(, a)] or \"#rrggbb\"";
    return false;
}
// The JSON spelling decides which type is held: 3 becomes an int and 3.0 a float. The integer test
// must precede the general number test, which also matches integers.
bool FieldCodec<Value>::load(Value& v, const json& j, LoadContext&, std::string& e) {
    if (j.is_null()) v = std::monostate{};
    else if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) {
        int i = 0;
        if (!wholeInt(j, i)) { e = "integer out of range"; return false; }
        v = i;
    } else if (j.is_number()) {
        float f = 0;
        if (!number(j, f)) { e = "number out of range"; return false; }
        v = f;
    } else if (j.is_string()) v = j.get<std::string>();
    else { e = "expected a bool, number or text"; return false; }
    return true;
}

std::string FieldRange::formatNumber(double v) {
    char buf[32];
    // Six significant digits hide float rounding noise: a float 3.2 widened to double still prints
    // as "3.2".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string FieldRange::describe() const {
    if (std::isinf(max)) return "must be at least " + formatNumber(min);
    if (std::isinf(min)) return "must be at most " + formatNumber(max);
    return "must be between " + formatNumber(min) + " and " + formatNumber(max);
}

namespace detail {

// Takes an index or an exact, case-sensitive name. With three names, indices 0 to 2 pass; with an
// empty list any int passes, as there is nothing to check against. out may already hold the
// refused index when this returns false.
bool loadEnum(int& out, const std::vector<std::string>& names, const json& j, std::string& error) {
    if (j.is_number_integer()) {
        if (!wholeInt(j, out) || (!names.empty() && (out < 0 || out >= int(names.size())))) {
            error = "enum value out of range";
            return false;
        }
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i) if (names[i] == s) { out = int(i); return true; }
        error = "unknown enum name \"" + s + "\"";
        return false;
    }
    error = "expected an enum name or number";
    return false;
}

// Outcomes are told apart by the outputs: isNull set for null or empty text, error set for a wrong
// type, and neither touched when the reference was queued. The caller must therefore initialise
// both. Queuing lets a path name an object that has not been built yet.
void deferObjectRef(LoadContext& ctx, const json& j, std::function<std::string(GameObject&)> bind, bool& isNull, std::string& error) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { isNull = true; return; }
    if (!j.is_string()) { error = "expected an object path"; return; }
    ctx.pending.push_back({ctx.objectPath, ctx.currentField, j.get<std::string>(), std::move(bind), ctx.currentObject});
}

Transform* transformOf(GameObject& go) { return &go.transform(); }

const char* componentTypeName(const Component& c) { return c.typeName().c_str(); }

Component* findComponentByType(GameObject& go, const std::function<bool(Component*)>& match) {
    for (auto& c : go.components()) if (match(c.get())) return c.get();
    return nullptr;
}

bool isArray(const json& j) { return j.is_array(); }
size_t arraySize(const json& j) { return j.size(); }
const json& arrayAt(const json& j, size_t i) { return j[i]; }

// Only keys present in the JSON are loaded, so absent fields keep their current values. Fields
// loaded before a failing one stay changed.
bool loadStruct(void* owner, const TypeInfo& info, const json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_object()) { error = "expected an object"; return false; }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        if (!f) { error = "unknown field \"" + it.key() + "\""; return false; }
        std::string saved = ctx.currentField;
        // The path is extended before the load because a deferred reference copies it, and
        // restored even on failure so that sibling fields don't inherit it. Inside "fog", key
        // "start" gives "fog.start".
        ctx.currentField = saved + "." + it.key();
        bool ok = f->load(owner, it.value(), ctx, error);
        ctx.currentField = saved;
        // Each nesting level puts its key in front, giving for example "fog: start: expected a
        // number".
        if (!ok) { error = it.key() + ": " + error; return false; }
    }
    return true;
}

// Both pointers must refer to objects of the type that info describes, since the void pointers
// carry no type to check.
void copyStruct(const void* src, void* dst, const TypeInfo& info, const CloneMap& map) {
    for (auto& f : info.fields) f.copy(src, dst, map);
}

bool convertArg(const Value& v, bool& out, std::string& e) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    if (auto* i = std::get_if<int>(&v)) { out = *i != 0; return true; }
    e = "expects a bool, got " + describe(v);
    return false;
}
bool convertArg(const Value& v, int& out, std::string& e) {
    if (auto* i = std::get_if<int>(&v)) { out = *i; return true; }
    if (auto* f = std::get_if<float>(&v)) {
        // The upper bound is strict because 2147483647 has no exact float form and would round up
        // to 2147483648, which overflows int. The fraction is dropped toward zero, so -2.7 becomes
        // -2.
        if (std::isfinite(*f) && *f >= -2147483648.0f && *f < 2147483648.0f) { out = int(*f); return true; }
    }
    if (auto* b = std::get_if<bool>(&v)) { out = *b ? 1 : 0; return true; }
    e = "expects an int, got " + describe(v);
    return false;
}
bool convertArg(const Value& v, float& out, std::string& e) {
    if (auto* f = std::get_if<float>(&v)) { out = *f; return true; }
    // Ints beyond 2^24 may lose precision: 16777217 becomes 16777216.
    if (auto* i = std::get_if<int>(&v)) { out = float(*i); return true; }
    e = "expects a float, got " + describe(v);
    return false;
}
bool convertArg(const Value& v, std::string& out, std::string& e) {
    if (auto* s = std::get_if<std::string>(&v)) { out = *s; return true; }
    e = "expects a text, got " + describe(v);
    return false;
}
bool convertArg(const Value& v, Value& out, std::string&) {
    out = v;
    return true;
}

void startTask(Component& self, Task&& t) { self.startCoroutine(std::move(t)); }

} // namespace detail

// Neither overload accepts null; Ref::reset tests the pointer first. After kill() the token is
// empty, so a Ref made then reads as null at once.
std::weak_ptr<char> lifeOf(const Object* o) { return o->life(); }
// A transform shares its game object's token, so a Ref to it expires together with that object.
std::weak_ptr<char> lifeOf(const Transform* t) { return t->gameObject().life(); }

} // namespace engine
