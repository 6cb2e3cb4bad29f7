#pragma once

#include <gtest/gtest.h>

#include <functional>

// One part of an instrument settings record: how a sender marks it, and what a receiver of the
// record must take over from it.
template <typename Settings>
struct SettingsPartCase {
  const char* part;
  std::function<void(Settings&)> mark;
  std::function<void(Settings&, const Settings&)> takeOver;
};

// Applies source, with only the case's part marked, to target: target must change by exactly what
// the case takes over, its own change flags included.
template <typename Settings>
void ExpectApplyChangedTakesOver(const SettingsPartCase<Settings>& c, const Settings& target,
                                 const Settings& source) {
  Settings marked = source;
  c.mark(marked);
  Settings expected = target;
  c.takeOver(expected, marked);
  Settings applied = target;
  applied.ApplyChanged(marked);
  EXPECT_EQ(applied, expected) << c.part;
}
