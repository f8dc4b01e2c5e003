// Typed events, double-buffered.
//
// `Events<E>` is a resource holding the events sent this frame and last frame.
// `update()` (run once per frame, at the very start) drops the older buffer, so
// an event lives for two frames: every reader that runs at least once a frame
// sees it exactly once, oldest first, in send order. Each reader — each system
// instance — keeps its own cursor, so two instances of one system both see
// every event. Register with `App::add_event<E>()` (idempotent).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace engine::ecs {

template <typename E>
class Events {
 public:
  void send(const E& event) {
    current_.push_back(event);
    ++next_id_;
  }
  void send(E&& event) {
    current_.push_back(std::move(event));
    ++next_id_;
  }
  // Drops the events of the frame before last.
  void update() {
    previous_.swap(current_);
    current_.clear();
    previous_start_ = current_start_;
    current_start_ = next_id_;
  }
  void clear() {
    previous_.clear();
    current_.clear();
    previous_start_ = current_start_ = next_id_;
  }
  std::size_t next_id() const noexcept { return next_id_; }
  std::size_t oldest_id() const noexcept { return previous_start_; }
  std::size_t size() const noexcept { return previous_.size() + current_.size(); }

  // Calls f(event) for each event with id >= *cursor and advances the cursor.
  template <typename F>
  void read_from(std::size_t& cursor, F&& f) const {
    if (cursor < previous_start_) cursor = previous_start_;
    for (std::size_t id = cursor; id < next_id_; ++id) {
      const E& e = id < current_start_ ? previous_[id - previous_start_] : current_[id - current_start_];
      f(e);
    }
    cursor = next_id_;
  }
  std::size_t unread(std::size_t cursor) const noexcept {
    if (cursor < previous_start_) cursor = previous_start_;
    return next_id_ - cursor;
  }

 private:
  std::vector<E> previous_;
  std::vector<E> current_;
  std::size_t previous_start_ = 0;
  std::size_t current_start_ = 0;
  std::size_t next_id_ = 0;
};

// A system parameter that reads events through its own cursor.
template <typename E>
class EventReader {
 public:
  EventReader(const Events<E>& events, std::size_t& cursor) : events_(&events), cursor_(&cursor) {}
  // The unread events, oldest first; marks them read.
  std::vector<E> read() {
    std::vector<E> out;
    events_->read_from(*cursor_, [&](const E& e) { out.push_back(e); });
    return out;
  }
  template <typename F>
  void for_each(F&& f) {
    events_->read_from(*cursor_, std::forward<F>(f));
  }
  // The oldest unread event alone, marked read; the others stay unread.
  std::optional<E> next() {
    std::optional<E> out;
    if (empty()) return out;
    const std::size_t first = *cursor_ < events_->oldest_id() ? events_->oldest_id() : *cursor_;
    std::size_t probe = first;
    events_->read_from(probe, [&](const E& e) {
      if (!out) out = e;
    });
    *cursor_ = first + 1;
    return out;
  }
  std::size_t len() const noexcept { return events_->unread(*cursor_); }
  bool empty() const noexcept { return len() == 0; }
  void clear() { *cursor_ = events_->next_id(); }

 private:
  const Events<E>* events_;
  std::size_t* cursor_;
};

template <typename E>
class EventWriter {
 public:
  explicit EventWriter(Events<E>& events) : events_(&events) {}
  void send(const E& event) { events_->send(event); }
  void send(E&& event) { events_->send(std::move(event)); }

 private:
  Events<E>* events_;
};

}  // namespace engine::ecs
