// A bounded queue between two threads of the pipeline. The producer waits while it is full,
// the consumer while it is empty. Close ends it after what it holds; Cancel ends it at once
// and drops what it holds, so a stage that stops early can stop the stages before it.
#ifndef KELVO_OVERLAY_WORK_QUEUE_H_
#define KELVO_OVERLAY_WORK_QUEUE_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace kelvo_overlay {

template <typename Item>
class WorkQueue {
 public:
  explicit WorkQueue(std::size_t capacity) : capacity_(capacity) {}
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Waits for room and adds item. False (item dropped) once the queue is cancelled.
  bool Push(Item item) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return cancelled_ || items_.size() < capacity_; });
    if (cancelled_) {
      return false;
    }
    items_.push_back(std::move(item));
    filled_.notify_one();
    return true;
  }

  // Waits for an item. Nothing once the queue is cancelled, or closed and empty.
  std::optional<Item> Pop() {
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [this] { return cancelled_ || closed_ || !items_.empty(); });
    if (cancelled_ || items_.empty()) {
      return std::nullopt;
    }
    std::optional<Item> item(std::move(items_.front()));
    items_.pop_front();
    room_.notify_one();
    return item;
  }

  // No more items will come; the consumer takes those already here.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    filled_.notify_all();
  }

  // Ends the queue at once: both sides stop waiting, and what it holds is dropped.
  void Cancel() {
    std::deque<Item> dropped;
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
      dropped.swap(items_);
      filled_.notify_all();
      room_.notify_all();
    }
  }

 private:
  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable filled_;
  std::deque<Item> items_;
  bool closed_ = false;
  bool cancelled_ = false;
};

}  // namespace kelvo_overlay

#endif  // KELVO_OVERLAY_WORK_QUEUE_H_
