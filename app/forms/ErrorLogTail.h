#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// A line of the error log longer than this many bytes shows as several list lines, each of this many
// bytes but the last: the pieces that a reader with a 1024-byte line buffer takes.
inline constexpr std::size_t kErrorLogPieceBytes = 1023;
// The list shows the newest lines only.
inline constexpr std::size_t kErrorLogListLines = 200;

// The last maxLines list lines of the error log, oldest first, without their line ends (UTF-8 as
// written; a piece may end inside a character). The file is read from its end, so a long log costs no
// more than its last lines. No file, or one that cannot be read, gives no lines.
std::vector<std::string> ReadErrorLogTail(const std::filesystem::path& file,
                                          std::size_t maxLines = kErrorLogListLines);
