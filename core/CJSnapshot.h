#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

// Finished blocks and result sets that several threads read (the engine's block to the windows and
// the remote thread, a window's latest frame to its widget) travel as snapshots: made once by the
// producer, never written again, freed by the last reader. Const access gives const data, so no
// reader can change what the others read, and no lock is needed to read one.
template <typename T>
using CJSnapshot = std::shared_ptr<const T>;

// Seals an object that the producer built on the heap: ownership moves in, nothing is copied.
template <typename T>
CJSnapshot<T> MakeSnapshot(std::unique_ptr<T> finished) {
  return CJSnapshot<T>(std::move(finished));
}

// Seals a finished movable object (a record, a results set): its contents move in, samples are not
// copied. An lvalue does not bind, so a copy can never be made by accident.
template <typename T>
  requires(!std::is_lvalue_reference_v<T> && std::move_constructible<T>)
CJSnapshot<T> MakeSnapshot(T&& finished) {
  return std::make_shared<const T>(std::move(finished));
}

// The latest snapshot of a stream, handed from its producer to readers on other threads. Publishing
// replaces the latest; a reader keeps what it took for as long as it likes, however often the
// producer publishes after it.
template <typename T>
class CJSnapshotSlot {
 public:
  void Publish(CJSnapshot<T> snapshot) {
    const std::lock_guard hold(lock_);
    latest_.swap(snapshot);  // the old one is released outside the lock, when snapshot goes
  }
  // The latest snapshot, null before the first Publish.
  [[nodiscard]] CJSnapshot<T> Latest() const {
    const std::lock_guard hold(lock_);
    return latest_;
  }

 private:
  mutable std::mutex lock_;
  CJSnapshot<T> latest_;
};
