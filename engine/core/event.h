// A multicast event: handlers run synchronously in subscription order. Subscribing and
// unsubscribing swap the handler list by compare-and-swap, so a subscription is never lost
// and a handler may (un)subscribe while the event is being raised (the raise in progress
// runs the list it started with).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  SubscriptionId Subscribe(Handler handler) {
    const SubscriptionId id = nextId_.fetch_add(1) + 1;
    Update([&](List& list) { list.push_back({id, handler}); });
    return id;
  }

  // Returns whether the handler was subscribed.
  bool Unsubscribe(SubscriptionId id) {
    bool removed = false;
    Update([&](List& list) {
      removed = false;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
          list.erase(it);
          removed = true;
          break;
        }
    });
    return removed;
  }

  void Invoke(Args... args) const {
    const std::shared_ptr<const List> snapshot = list_.load();
    for (const auto& entry : *snapshot) entry.handler(args...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  std::size_t HandlerCount() const { return list_.load()->size(); }
  void Clear() { list_.store(std::make_shared<const List>()); }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
  };
  using List = std::vector<Entry>;

  template <class Edit>
  void Update(Edit edit) {
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      edit(*next);
      std::shared_ptr<const List> replacement = std::move(next);
      if (list_.compare_exchange_weak(current, replacement)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
  std::atomic<SubscriptionId> nextId_{0};
};

}  // namespace engine
