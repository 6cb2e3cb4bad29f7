#include "core/CJPendingErrors.h"

#include <algorithm>

bool CJPendingErrors::Add(const CJError& error) {
  const std::lock_guard lock(lock_);
  if (std::find(waiting_.begin(), waiting_.end(), error) != waiting_.end()) return false;
  waiting_.push_back(error);
  if (presenting_) return false;
  presenting_ = true;
  return true;
}

std::optional<CJError> CJPendingErrors::TakeNext() {
  const std::lock_guard lock(lock_);
  if (waiting_.empty()) {
    presenting_ = false;
    return std::nullopt;
  }
  std::optional<CJError> next(std::move(waiting_.front()));
  waiting_.pop_front();
  return next;
}

bool CJPendingErrors::HandOver() {
  const std::lock_guard lock(lock_);
  presenting_ = !waiting_.empty();
  return presenting_;
}

std::size_t CJPendingErrors::GetCount() const {
  const std::lock_guard lock(lock_);
  return waiting_.size();
}
