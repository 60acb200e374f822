#pragma once
// Reflected fields and methods of component types (and of plain data structs inside them).
//
// A component describes itself once:
//
//   class PlayerCar : public engine::Component {
//   public:
//       float maxPos = 3;
//       engine::Ref<engine::Transform> chassis;
//       std::vector<engine::Ref<engine::GameObject>> wheels;
//       void SetSpeed(float s);
//       static void describe(engine::TypeBuilder<PlayerCar>& t) {
//           t.field("maxPos", &PlayerCar::maxPos)
//            .field("chassis", &PlayerCar::chassis)
//            .field("wheels", &PlayerCar::wheels)
//            .method("SetSpeed", &PlayerCar::SetSpeed);
//       }
//   };
//   ENGINE_COMPONENT(PlayerCar)   // in the .cpp
//
// The field table is both the loader of the data files and the documentation of each key.
// Supported field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Color, Quat
// (Euler degrees in data), enums (an int or a registered name), Value, std::vector of any of
// these, Ref<GameObject>, Ref<Transform>, Ref<AnyComponent> (object paths in data), and structs
// with their own static describe(TypeBuilder<S>&).
#include "engine/core/math.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/object.h"
#include "engine/scene/value.h"

#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Transform;

// Maps each object and component of a cloned tree to its copy.
struct CloneMap {
    std::unordered_map<const void*, void*> map;
    template <class T>
    T* lookup(T* p) const {
        auto it = map.find(static_cast<const void*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

// Collects the references of a data file while its tree is built; they are resolved once
// every object exists.
struct LoadContext {
    std::string file;
    std::string objectPath;
    GameObject* root = nullptr;  // paths are relative to it, or absolute with a leading '/'
    struct Pending {
        std::string objectPath;
        std::string field;
        std::string path;
        // Receives the object at the path (never null); returns "" or an error text.
        std::function<std::string(GameObject&)> bind;
        GameObject* owner = nullptr;  // the object whose field holds the reference
    };
    std::vector<Pending> pending;
    std::string currentField;
    GameObject* currentObject = nullptr;
};

struct FieldInfo {
    std::string name;
    // Reads the field from JSON; on failure returns false and fills `error`.
    std::function<bool(void* owner, const nlohmann::json& j, LoadContext& ctx, std::string& error)> load;
    std::function<void(const void* src, void* dst, const CloneMap& map)> copy;
};

struct MethodInfo {
    std::string name;
    // Calls the method with the message argument (converted to the parameter type).
    // Returns false with `error` when the argument does not fit.
    std::function<bool(Component& self, const Value& arg, std::string& error)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // null for plain structs
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MethodInfo> methods;
    // The per-frame hooks the type overrides: the world walks only the components that have
    // them (a race scene holds thousands of components, few of which update). All on when the
    // type is not known to leave them out.
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    bool hasVisibilityHandler = true;   // onBecameVisible or onBecameInvisible
    const FieldInfo* field(const std::string& n) const {
        for (auto& f : fields) if (f.name == n) return &f;
        return nullptr;
    }
    const MethodInfo* method(const std::string& n) const {
        auto it = methods.find(n);
        return it == methods.end() ? nullptr : &it->second;
    }
};

// Names of an enum's values, so data can say "Tank" instead of 5.
template <class E>
struct EnumNames {
    static std::vector<std::string>& names() { static std::vector<std::string> n; return n; }
};
template <class E>
void registerEnumNames(std::vector<std::string> names) { EnumNames<E>::names() = std::move(names); }

namespace detail {
template <class T, class = void> struct HasDescribe : std::false_type {};
template <class T> struct HasDescribe<T, std::void_t<decltype(&T::describe)>> : std::true_type {};
template <class T> const TypeInfo& structInfo();
}

// Per-type loading and copying of one field value.
template <class T, class Enable = void>
struct FieldCodec;

#define ENGINE_DECLARE_CODEC(T)                                                                  \
    template <> struct FieldCodec<T> {                                                           \
        static bool load(T& v, const nlohmann::json& j, LoadContext& ctx, std::string& error);   \
        static void copy(const T& s, T& d, const CloneMap&) { d = s; }                           \
    };
ENGINE_DECLARE_CODEC(bool)
ENGINE_DECLARE_CODEC(int)
ENGINE_DECLARE_CODEC(float)
ENGINE_DECLARE_CODEC(double)
ENGINE_DECLARE_CODEC(std::string)
ENGINE_DECLARE_CODEC(Vec2)
ENGINE_DECLARE_CODEC(Vec3)
ENGINE_DECLARE_CODEC(Vec4)
ENGINE_DECLARE_CODEC(Color)
ENGINE_DECLARE_CODEC(Quat)
ENGINE_DECLARE_CODEC(Value)
#undef ENGINE_DECLARE_CODEC

namespace detail {
bool loadEnum(int& out, const std::vector<std::string>& names, const nlohmann::json& j, std::string& error);
void deferObjectRef(LoadContext& ctx, const nlohmann::json& j, std::function<std::string(GameObject&)> bind, bool& isNull, std::string& error);
Transform* transformOf(GameObject& go);
const char* componentTypeName(const Component& c);
Component* findComponentByType(GameObject& go, const std::function<bool(Component*)>& match);
bool isArray(const nlohmann::json& j);
size_t arraySize(const nlohmann::json& j);
const nlohmann::json& arrayAt(const nlohmann::json& j, size_t i);
bool loadStruct(void* owner, const TypeInfo& info, const nlohmann::json& j, LoadContext& ctx, std::string& error);
void copyStruct(const void* src, void* dst, const TypeInfo& info, const CloneMap& map);
} // namespace detail

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool load(E& v, const nlohmann::json& j, LoadContext&, std::string& error) {
        int i = int(v);
        if (!detail::loadEnum(i, EnumNames<E>::names(), j, error)) return false;
        v = E(i);
        return true;
    }
    static void copy(const E& s, E& d, const CloneMap&) { d = s; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool load(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
        if (!detail::isArray(j)) { error = "expected a list"; return false; }
        size_t n = detail::arraySize(j);
        v.clear();
        v.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if (!FieldCodec<T>::load(v[i], detail::arrayAt(j, i), ctx, error)) {
                error = "[" + std::to_string(i) + "] " + error;
                return false;
            }
        }
        return true;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(s[i], d[i], m);
    }
};

// References to objects, transforms and components: a path in data.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
        Ref<T>* slot = &v;
        bool isNull = false;
        v.reset();
        detail::deferObjectRef(ctx, j, [slot](GameObject& go) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                slot->reset(&go);
            } else if constexpr (std::is_same_v<T, Transform>) {
                slot->reset(detail::transformOf(go));
            } else {
                Component* c = detail::findComponentByType(go, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
                if (!c) return "no component of the referenced type on that object";
                slot->reset(dynamic_cast<T*>(c));
            }
            return "";
        }, isNull, error);
        return error.empty();
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) {
        T* target = s.get();
        if (!target) { d.reset(); return; }
        if constexpr (std::is_same_v<T, Transform>) {
            GameObject* go = &target->gameObject();
            GameObject* mapped = m.lookup(go);
            d.reset(mapped == go ? target : detail::transformOf(*mapped));
        } else {
            d.reset(m.lookup(target));
        }
    }
};

template <class S>
struct FieldCodec<S, std::enable_if_t<detail::HasDescribe<S>::value && !std::is_base_of_v<Component, S>>> {
    static bool load(S& v, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
        return detail::loadStruct(&v, detail::structInfo<S>(), j, ctx, error);
    }
    static void copy(const S& s, S& d, const CloneMap& m) { detail::copyStruct(&s, &d, detail::structInfo<S>(), m); }
};

namespace detail {
template <class A> struct ArgOf { using type = std::decay_t<A>; };
bool convertArg(const Value& v, bool& out, std::string& e);
bool convertArg(const Value& v, int& out, std::string& e);
bool convertArg(const Value& v, float& out, std::string& e);
bool convertArg(const Value& v, std::string& out, std::string& e);
bool convertArg(const Value& v, Value& out, std::string& e);
void startTask(Component& self, Task&& t);
}

// The values a number field can take (both ends included), as a field check.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    template <class F>
    std::string operator()(const F& value) const {
        static_assert(std::is_arithmetic_v<F>, "a range needs a number field");
        const double v = double(value);
        return v >= min && v <= max ? std::string() : describe() + ", not " + formatNumber(v);
    }
    std::string describe() const;  // "must be at least 0", "must be between 0 and 1"
    static std::string formatNumber(double v);
};
inline FieldRange atLeast(double min) { return {min}; }
inline FieldRange between(double min, double max) { return {min, max}; }

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const char* name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.load = [member](void* owner, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
            return FieldCodec<F>::load(static_cast<T*>(owner)->*member, j, ctx, error);
        };
        f.copy = [member](const void* src, void* dst, const CloneMap& m) {
            FieldCodec<F>::copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, m);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field with a check of its loaded value (`check(value)` gives "" or what is wrong):
    // a value that can only be a mistake in the data (a negative life count, a sound clip that
    // does not exist) is a load error naming the field.
    template <class F, class Check>
    TypeBuilder& field(const char* name, F T::*member, Check check) {
        field(name, member);
        FieldInfo& f = info_.fields.back();
        f.load = [load = std::move(f.load), member, check](void* owner, const nlohmann::json& j, LoadContext& ctx,
                                                           std::string& error) {
            if (!load(owner, j, ctx, error)) return false;
            error = check(static_cast<const T*>(owner)->*member);
            return error.empty();
        };
        return *this;
    }

    // A method callable by name (messages, delayed calls, button handlers). It takes no
    // argument or one of bool, int, float, string; one returning Task starts a timed sequence.
    template <class R>
    TypeBuilder& method(const char* name, R (T::*fn)()) {
        info_.methods[name] = MethodInfo{name, [fn](Component& self, const Value&, std::string&) {
            invoke(static_cast<T&>(self), fn);
            return true;
        }};
        return *this;
    }
    template <class R, class A>
    TypeBuilder& method(const char* name, R (T::*fn)(A)) {
        info_.methods[name] = MethodInfo{name, [fn](Component& self, const Value& v, std::string& e) {
            typename detail::ArgOf<A>::type arg{};
            if (!detail::convertArg(v, arg, e)) return false;
            invoke(static_cast<T&>(self), fn, arg);
            return true;
        }};
        return *this;
    }

    // Inherits the fields and methods of a described base type.
    template <class B>
    TypeBuilder& base();

    TypeInfo& info() { return info_; }

private:
    template <class R, class... A, class... P>
    static void invoke(T& self, R (T::*fn)(A...), P&&... args) {
        if constexpr (std::is_same_v<R, Task>) detail::startTask(self, (self.*fn)(std::forward<P>(args)...));
        else (self.*fn)(std::forward<P>(args)...);
    }
    TypeInfo& info_;
};

namespace detail {
template <class T>
const TypeInfo& structInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        TypeBuilder<T> b(i);
        T::describe(b);
        return i;
    }();
    return info;
}
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    TypeInfo tmp;
    TypeBuilder<B> b(tmp);
    B::describe(b);
    // The base's field accessors take a B*; T* converts by a plain cast since B is a base.
    for (auto& f : tmp.fields) {
        FieldInfo g;
        g.name = f.name;
        auto load = f.load;
        auto copy = f.copy;
        g.load = [load](void* owner, const nlohmann::json& j, LoadContext& ctx, std::string& e) {
            return load(static_cast<B*>(static_cast<T*>(owner)), j, ctx, e);
        };
        g.copy = [copy](const void* s, void* d, const CloneMap& m) {
            copy(static_cast<const B*>(static_cast<const T*>(s)), static_cast<B*>(static_cast<T*>(d)), m);
        };
        info_.fields.push_back(std::move(g));
    }
    for (auto& [n, m] : tmp.methods) info_.methods.emplace(n, m);
    return *this;
}

} // namespace engine
