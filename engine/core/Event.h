/*
 * Keeps subscribers in a list that is replaced and not edited. Add, Remove, Clear and Prune put a
 * new vector in place, so an Invoke under way goes on walking the old one. A Delegate pairs the
 * call with an identity, either target and method bytes or a serial number, which Remove uses to
 * find its match. It may also share an object's life flag, by which Invoke skips subscribers whose
 * object is gone and then has them pruned.
 */
#pragma once
// Multicast events with the platform's delegate semantics: subscription order, a snapshot per call,
// duplicates allowed, removal of the last equal entry, equality by (target, method), dead targets skipped.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

template <class... Args>
class Delegate {
public:
    Delegate() = default;

    // A member function of an object; the delegate dies with an engine object.
    template <class T>
    static Delegate Bind(T* target, void (T::*method)(Args...)) {
        Delegate d;
        // The lambda holds a bare pointer and does not keep the target alive. A target that is not
        // an engine object has no life flag, so it must be unsubscribed before it is destroyed.
        d.fn_ = [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); };
        d.SetIdentity(target, method);
        return d;
    }
    template <class T>
    static Delegate Bind(const T* target, void (T::*method)(Args...) const) {
        Delegate d;
        d.fn_ = [target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); };
        d.SetIdentity(target, method);
        return d;
    }
    // A free callable: equal only to its own copies.
    template <class F, std::enable_if_t<std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>,
                                        int> = 0>
    Delegate(F&& f) : fn_(std::forward<F>(f)), serial_(NextSerial()) {}
    // A callable owned by an object: skipped once the object is destroyed.
    template <class F>
    static Delegate Owned(const Object* owner, F&& f) {
        // Goes through the callable constructor and so gets a serial. Equality then ignores the
        // owner, and removal needs a copy of this very delegate.
        Delegate d(std::forward<F>(f));
        if (owner) d.life_ = owner->life();
        d.target_ = owner;
        return d;
    }

    // Without a life flag only an empty function counts as dead. The flag is shared, so it can
    // still be read after the object's memory is freed.
    bool IsDead() const { return (life_ && !life_->alive) || !fn_; }
    void operator()(Args... a) const { fn_(std::forward<Args>(a)...); }
    bool operator==(const Delegate& o) const {
        // Copies share a serial and match, 7 with 7, while two delegates made from the same lambda
        // get 7 and 8 and differ. A bound method has serial 0 and so never equals a free callable.
        if (serial_ || o.serial_) return serial_ == o.serial_;
        return target_ == o.target_ && method_ == o.method_;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const void* target() const { return target_; }

private:
    template <class T, class M>
    void SetIdentity(const T* target, M method) {
        target_ = target;
        static_assert(sizeof(M) <= sizeof(method_), "member pointer too large");
        // Equality compares all 16 bytes, so those past the member pointer must be alike: an
        // 8-byte pointer leaves eight zeros behind it.
        method_.fill(0);
        std::memcpy(method_.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target) life_ = target->life();
        }
    }
    static uint64_t NextSerial() {
        // Numbering starts at 1 because 0 marks a delegate identified by target and method.
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    std::array<unsigned char, 16> method_{};
    uint64_t serial_ = 0;
    std::shared_ptr<engine::detail::Life> life_;
};

template <class... Args>
class Event {
public:
    using DelegateType = Delegate<Args...>;

    void Add(DelegateType d) {
        // Empty delegates are dropped, so they never show up in Count.
        if (!d) return;
        auto next = std::make_shared<std::vector<DelegateType>>(*list_);
        next->push_back(std::move(d));
        list_ = std::move(next);
    }
    template <class T, class M>
    void Add(T* target, M method) {
        Add(DelegateType::Bind(target, method));
    }
    // Removes the last equal entry; absent ones are ignored.
    void Remove(const DelegateType& d) {
        // The decrement sits in the test, so the unsigned index stops cleanly at 0 and an empty
        // list ends at once. Searching from the back turns A, B, A into A, B when A is removed.
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == d) {
                auto next = std::make_shared<std::vector<DelegateType>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }
    template <class T, class M>
    void Remove(T* target, M method) {
        Remove(DelegateType::Bind(target, method));
    }
    Event& operator+=(DelegateType d) {
        Add(std::move(d));
        return *this;
    }
    Event& operator-=(const DelegateType& d) {
        Remove(d);
        return *this;
    }
    void Clear() { list_ = std::make_shared<std::vector<DelegateType>>(); }
    int Count() const { return static_cast<int>(list_->size()); }
    bool Empty() const { return list_->empty(); }

    // Calls every subscriber of the snapshot taken now; an exception stops the call and propagates.
    void Invoke(Args... args) {
        // Copies the pointer, not the vector. A subscriber added during the call waits for the
        // next Invoke; one removed during it is still called unless its object has died.
        auto snapshot = list_;
        bool sawDead = false;
        for (auto& d : *snapshot) {
            if (d.IsDead()) {
                sawDead = true;
                continue;
            }
            // Arguments are passed without forwarding, since moving them into one subscriber would
            // leave the next with emptied values.
            d(args...);
        }
        if (sawDead) Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    void Prune() {
        auto next = std::make_shared<std::vector<DelegateType>>();
        // Filters the current list and not the snapshot, so additions and removals made by
        // subscribers during the call are kept.
        for (auto& d : *list_)
            if (!d.IsDead()) next->push_back(d);
        list_ = std::move(next);
    }
    std::shared_ptr<std::vector<DelegateType>> list_ = std::make_shared<std::vector<DelegateType>>();
};
