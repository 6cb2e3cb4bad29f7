#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/NumberText.h"

// One enumerated word of a remote command and the code it stands for.
struct RemoteWord {
  std::string_view name;
  int code;
};

// The code of the first word that begins token (the parser's prefix rule: "DVB-S2" is "DVB-S"); none
// when no word does.
inline std::optional<int> MatchRemoteWord(std::string_view token, std::span<const RemoteWord> words) {
  for (const RemoteWord& word : words) {
    if (token.starts_with(word.name)) return word.code;
  }
  return std::nullopt;
}

// The answer of a query whose state no word of its command names.
inline constexpr std::string_view kUnknownReply = "UNKNOWN";

// The word of code; fallback for a code that no word stands for.
inline std::string_view RemoteWordOf(int code, std::span<const RemoteWord> words, std::string_view fallback) {
  for (const RemoteWord& word : words) {
    if (word.code == code) return word.name;
  }
  return fallback;
}

// A number as a reply gives it: fixed point with the decimals, whole however long ("%.1f" of 1e300 has
// 302 characters), in no locale's form, and never "-0.0".
inline std::string RemoteNumberText(int decimals, double value) { return FormatFixed(value, decimals); }
