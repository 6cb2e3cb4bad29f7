#pragma once

#include <cstddef>
#include <initializer_list>

// Whether the codes of rows (the member code of each), together with others, are exactly the codes
// from first to last, each once: a table and the bound that checks numbers against it agree.
template <class Rows, class Row>
constexpr bool CoversCodeRange(const Rows& rows, int Row::*code, int first, int last,
                               std::initializer_list<int> others = {}) {
  std::size_t count = others.size();
  for (const Row& row : rows) {
    if (row.*code < first || row.*code > last) return false;
    ++count;
  }
  for (const int other : others) {
    if (other < first || other > last) return false;
  }
  if (last < first || count != static_cast<std::size_t>(last - first + 1)) return false;
  for (int wanted = first; wanted <= last; ++wanted) {
    bool found = false;
    for (const Row& row : rows) found = found || row.*code == wanted;
    for (const int other : others) found = found || other == wanted;
    if (!found) return false;
  }
  return true;
}

// The largest code among rows; fallback when there are none.
template <class Rows, class Row>
constexpr int LargestCode(const Rows& rows, int Row::*code, int fallback = 0) {
  int largest = fallback;
  for (const Row& row : rows) largest = row.*code > largest ? row.*code : largest;
  return largest;
}
