// Rc<T>: a shared, non-atomic, intrusive reference to a heap object.
//
// Engine values, expressions and their payloads are used only by the thread
// that made them, so their counts are plain integers (no atomic traffic on the
// hot paths). An Rc must never be copied or dropped on another thread; debug
// builds check this with the owner thread recorded in each object.
//
// Copying and dropping an Rc<T> needs only RcBase, so a holder can keep an
// Rc<T> of a type that is incomplete where the holder is declared.
#pragma once

#include <cassert>
#include <cstdint>
#include <thread>
#include <utility>

namespace vn {

class RcBase {
  public:
    RcBase() = default;
    RcBase(const RcBase&) : refs_(0) {}
    RcBase& operator=(const RcBase&) { return *this; }
    virtual ~RcBase() = default;

    std::uint32_t ref_count() const { return refs_; }

  private:
    template <class T>
    friend class Rc;
    void retain() const {
        check_thread();
        ++refs_;
    }
    void release() const {
        check_thread();
        if (--refs_ == 0) delete this;
    }
    void check_thread() const {
#ifndef NDEBUG
        assert(owner_ == std::this_thread::get_id() && "engine values must not cross threads");
#endif
    }

    mutable std::uint32_t refs_ = 0;
#ifndef NDEBUG
    std::thread::id owner_ = std::this_thread::get_id();
#endif
};

template <class T>
class Rc {
  public:
    Rc() = default;
    // Takes a fresh object (count 0) or shares an existing one.
    explicit Rc(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Rc(const Rc& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    Rc(Rc&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Rc& operator=(const Rc& o) {
        if (o.p_) o.p_->retain();
        if (p_) p_->release();
        p_ = o.p_;
        return *this;
    }
    Rc& operator=(Rc&& o) noexcept {
        if (this != &o) {
            if (p_) p_->release();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    ~Rc() {
        if (p_) p_->release();
    }

    T* get() const { return static_cast<T*>(const_cast<RcBase*>(p_)); }
    T& operator*() const { return *get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return p_ != nullptr; }
    // Whether this is the only reference (a holder may then mutate in place).
    bool unique() const { return p_ && p_->refs_ == 1; }
    bool same(const Rc& o) const { return p_ == o.p_; }

  private:
    const RcBase* p_ = nullptr;
};

template <class T, class... A>
Rc<T> make_rc(A&&... a) {
    return Rc<T>(new T(std::forward<A>(a)...));
}

}  // namespace vn
