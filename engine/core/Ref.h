#pragma once
// Generation-checked references to scene objects and components.
//
// Every Referable (Object, Component) owns a slot in one process-wide handle table. A Ref stores the
// slot index and the generation it was taken at; once the referable is freed the slot's generation
// moves on, so the Ref reads as none instead of dangling.
#include <cstdint>
#include <type_traits>

namespace engine {

struct HandleId {
    uint32_t index = 0;  // 0 is never a valid slot
    uint32_t generation = 0;
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

class Referable {
  public:
    Referable();
    Referable(const Referable&) = delete;
    Referable& operator=(const Referable&) = delete;
    virtual ~Referable();

    HandleId Handle() const { return _handle; }
    // The live referable at a handle, or nullptr once it has been freed.
    static Referable* Resolve(HandleId id);
    // Number of live referables (for leak checks in tests).
    static std::size_t LiveCount();

  private:
    HandleId _handle;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _id(p ? static_cast<const Referable*>(p)->Handle() : HandleId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Referable* r = Referable::Resolve(_id);
        return r ? static_cast<T*>(r) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { _id = {}; }
    HandleId Id() const { return _id; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    HandleId _id;
};

}  // namespace engine
