#pragma once
// Every scene object and component carries a life token; a Ref<T> to it turns null once the
// target is destroyed, so no component ever holds a dangling pointer.
#include <memory>

namespace engine {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
    const std::shared_ptr<char>& life() const { return life_; }
    // Marks the object dead for every Ref at once (destruction, or end of scene).
    void kill() { life_.reset(); }
    bool alive() const { return life_ != nullptr; }
private:
    std::shared_ptr<char> life_;
};

class Transform;
std::weak_ptr<char> lifeOf(const Object* o);
std::weak_ptr<char> lifeOf(const Transform* t);

// A weak reference: get() is null when unset or when the target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.lifeToken()) {}
    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? lifeOf(p) : std::weak_ptr<char>();
    }
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    // The pointer as set, alive or not (for remapping during instantiation only).
    T* raw() const { return ptr_; }
    const std::weak_ptr<char>& lifeToken() const { return life_; }
private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

} // namespace engine
