/*
 * Converts sample texts between wide strings and UTF-8 in both directions, then checks what broken
 * input turns into.
 */
#include "platform/TextConversion.h"

#include <gtest/gtest.h>

TEST(TextConversion, Utf8BothWays) {
  const struct { std::wstring wide; std::string utf8; } cases[] = {
      {L"", ""},
      {L"plain text", "plain text"},
      {L"2.5 \u00B5sec", "2.5 \xC2\xB5sec"},
      {L"\u20AC 5", "\xE2\x82\xAC 5"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToMultiByte(c.wide), c.utf8);
    EXPECT_EQ(MultiByteToWide(c.utf8), c.wide);
  }
  EXPECT_EQ(MultiByteToWide("\xC2\xB5").size(), 1u);
}

TEST(TextConversion, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(MultiByteToWide("a\xC2"), L"a\uFFFD");              // cut short
  // Each byte that cannot be part of a valid sequence gets its own replacement character, so two
  // bytes give two.
  EXPECT_EQ(MultiByteToWide("\xC0\xAF"), L"\uFFFD\uFFFD");      // overlong "/"
  EXPECT_EQ(MultiByteToWide("\xED\xA0\x80"), L"\uFFFD\uFFFD\uFFFD");  // surrogate
  // The literal is split because b is a hex digit and would join the escape.
  EXPECT_EQ(MultiByteToWide("\xFF" "b"), L"\uFFFD" L"b");
  // 0x110000 is one past the last code point, 0x10FFFF.
  EXPECT_EQ(WideToMultiByte(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
}
