#pragma once
// Weak references to scene objects and components. A destroyed object's slot changes its
// generation, so every Ref to it reads as empty instead of dangling.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace wt {

class Tracked;

// Process-wide slot table; scene objects and components register on construction.
class HandleTable {
 public:
  struct Handle {
    uint32_t slot = 0;  // slot 0 is never used: a zero handle is empty
    uint32_t generation = 0;
  };
  static Handle acquire(Tracked* target);
  static void release(Handle h);
  static Tracked* resolve(Handle h) {
    auto& s = slots();
    if (h.slot == 0 || h.slot >= s.size()) return nullptr;
    const Slot& e = s[h.slot];
    return e.generation == h.generation ? e.target : nullptr;
  }

 private:
  struct Slot {
    Tracked* target = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeSlots();
};

// Base of everything a Ref can point at.
class Tracked {
 public:
  Tracked() : handle_(HandleTable::acquire(this)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { HandleTable::release(handle_); }

  HandleTable::Handle handle() const { return handle_; }
  // False once the owner has destroyed it, even while its storage still exists.
  bool alive() const { return alive_; }

 protected:
  // Called by the runtime when the object or component is destroyed: Refs read empty from now on.
  void markDead() {
    if (!alive_) return;
    alive_ = false;
    HandleTable::release(handle_);
    handle_ = {};
  }

 private:
  HandleTable::Handle handle_;
  bool alive_ = true;
};

// Thrown when code follows an empty or dead reference; the runtime catches it at the
// component boundary, logs which field was missing and ends that operation.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const char* field)
      : std::runtime_error(std::string("missing reference \"") + (field ? field : "?") + "\""),
        field_(field ? field : "") {}
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Tracked*>(target)->handle() : HandleTable::Handle{}) {}

  T* get() const { return static_cast<T*>(HandleTable::resolve(handle_)); }
  T* operator->() const { return require(); }
  T& operator*() const { return *require(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

  // The field name shown when this reference turns out missing.
  void setFieldName(const char* name) { field_ = name; }
  const char* fieldName() const { return field_; }

  T* require() const {
    T* p = get();
    if (!p) throw MissingReference(field_);
    return p;
  }

 private:
  HandleTable::Handle handle_{};
  const char* field_ = nullptr;
};

}  // namespace wt
