#include "support/PythonReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Whitespace-separated numbers, read the same way whatever the process locale.
std::vector<double> ParseNumbers(const std::string& text) {
  std::vector<double> numbers;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
    if (p == end) break;
    double value = 0.0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc()) {
      ADD_FAILURE() << "not a number in the Python output at: " << std::string(p, std::min(end, p + 20));
      return {};
    }
    numbers.push_back(value);
    p = next;
  }
  return numbers;
}

}  // namespace

std::vector<double> RunPythonNumbers(const std::string& program) {
  if (program.find('\'') != std::string::npos) {
    ADD_FAILURE() << "a Python reference program must not contain a single quote";
    return {};
  }
  const std::string command = "/usr/bin/python3 -c '" + program + "'";
  std::FILE* const pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot start /usr/bin/python3";
    return {};
  }
  std::string text;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
  const int status = pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << "/usr/bin/python3 failed (status " << status << ")";
    return {};
  }
  return ParseNumbers(text);
}
