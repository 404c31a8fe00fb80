// Three slots handed from one writer to one reader without a lock: the
// writer fills the slot it owns and swaps it with the middle one; the
// reader swaps its own with the middle one when that is newer. Neither
// side ever waits for the other, and the writer's side is safe inside a
// signal handler (one lock-free atomic exchange).
#ifndef LIVE_TRIPLE_H
#define LIVE_TRIPLE_H

#include <atomic>

template <typename Slot>
class TripleBuffer {
public:
  // The writer's slot: fill it, then Publish.
  Slot& Back() { return slot_[back_]; }
  void Publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }

  // The reader: Take makes the newest published slot its own (true when
  // there was a newer one); Front is that slot, the reader's until its
  // next Take.
  bool Take() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
    return true;
  }
  const Slot& Front() const { return slot_[front_]; }

  // Each of the three, for setting them up before either side runs and
  // tearing them down after.
  Slot& SlotAt(int i) { return slot_[i]; }

private:
  static constexpr unsigned kIndex = 3, kFresh = 4;
  static_assert(std::atomic<unsigned>::is_always_lock_free, "the writer runs in a signal handler");
  Slot slot_[3] = {};
  unsigned back_ = 0, front_ = 1;
  std::atomic<unsigned> middle_{2};
};

#endif
