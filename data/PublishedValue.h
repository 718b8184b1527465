#pragma once
// A value that several threads read and one owner replaces as a whole: the
// readers take the current copy (an immutable snapshot) and keep it as long
// as they like; the lock is held only to copy or swap the pointer, never
// while a value is read or built. change() runs copy, change and publish
// under a second lock, so two changes on different threads never lose one
// another.
//
//   PublishedValue<ShopAccount> account;
//   const std::shared_ptr<const ShopAccount> now = account.current();
//   account.publish(next);
//   account.change([](ShopAccount &a) { a.pwd.clear(); });

#include <functional>
#include <memory>
#include <mutex>

template <typename T> class PublishedValue {
public:
  PublishedValue() : value_(std::make_shared<const T>()) {}
  PublishedValue(const PublishedValue &) = delete;
  PublishedValue &operator=(const PublishedValue &) = delete;

  std::shared_ptr<const T> current() const {
    std::lock_guard lock(pointerLock_);
    return value_;
  }

  void publish(T value) {
    auto next = std::make_shared<const T>(std::move(value));
    std::lock_guard lock(pointerLock_);
    value_.swap(next);
    // next now holds the old value: it goes after the unlock.
  }

  void change(const std::function<void(T &)> &change) {
    std::lock_guard lock(changeLock_);
    T next = *current();
    change(next);
    publish(std::move(next));
  }

private:
  mutable std::mutex pointerLock_;
  std::mutex changeLock_;
  std::shared_ptr<const T> value_;
};
