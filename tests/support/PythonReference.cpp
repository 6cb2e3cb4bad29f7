#include "support/PythonReference.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

constexpr const char* kPython = "/usr/bin/python3";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::filesystem::path& file, const void* bytes, std::size_t numBytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(numBytes));
  if (!out) throw std::runtime_error("PythonReference: cannot write " + file.string());
}

void CheckName(const std::string& name) {
  const bool ok =
      !name.empty() &&
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
          std::string::npos;
  if (!ok) throw std::runtime_error("PythonReference: invalid name '" + name + "'");
}

std::filesystem::path MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelta-pyref-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("PythonReference: cannot create a temporary folder");
  }
  return pattern;
}

// Runs /usr/bin/python3 with the arguments (no shell), its standard output going to outputFile and
// its error output to errorFile (which may be the same); the exit status, or -1 when it could not
// run.
int RunPython(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
              const std::filesystem::path& errorFile) {
  std::vector<char*> argv = {const_cast<char*>(kPython)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string output = outputFile.string();
  const std::string errors = errorFile.string();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (errors == output) {
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
      ADD_FAILURE() << "not a number in the Python output at: "
                    << std::string(p, std::min(end, p + 20));
      return {};
    }
    numbers.push_back(value);
    p = next;
  }
  return numbers;
}

}  // namespace

PythonReference::PythonReference() : workDir_(MakeTemporaryFolder()) {}

PythonReference::~PythonReference() {
  std::error_code ignored;
  std::filesystem::remove_all(workDir_, ignored);
}

void PythonReference::WriteInput(const std::string& name, const char* kind, const void* bytes,
                                 std::size_t numBytes, std::size_t count) {
  CheckName(name);
  WriteBytes(workDir_ / (name + ".bin"), bytes, numBytes);
  inputLines_[name] = name + " " + kind + " " + std::to_string(count) + "\n";
}

void PythonReference::SetInput(const std::string& name, std::span<const double> values) {
  WriteInput(name, "real", values.data(), values.size_bytes(), values.size());
}

void PythonReference::SetInput(const std::string& name, std::span<const float> values) {
  const std::vector<double> wide(values.begin(), values.end());
  SetInput(name, std::span<const double>(wide));
}

void PythonReference::SetInput(const std::string& name,
                               std::span<const std::complex<double>> values) {
  WriteInput(name, "complex", values.data(), values.size_bytes(), values.size());
}

void PythonReference::SetInput(const std::string& name, std::span<const CJComplex> values) {
  std::vector<std::complex<double>> wide;
  wide.reserve(values.size());
  for (const CJComplex& v : values) wide.emplace_back(v.re, v.im);
  SetInput(name, std::span<const std::complex<double>>(wide));
}

void PythonReference::SetScalar(const std::string& name, double value) {
  CheckName(name);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  inputLines_[name] = name + " scalar " + text + "\n";
}

void PythonReference::Run(const std::string& snippet) {
  outputs_.clear();
  std::string listing;
  for (const auto& [name, line] : inputLines_) listing += line;
  WriteBytes(workDir_ / "inputs.txt", listing.data(), listing.size());
  WriteBytes(workDir_ / "snippet.py", snippet.data(), snippet.size());
  std::filesystem::remove(workDir_ / "outputs.txt");

  const int status = RunPython({PELTA_TEST_SUPPORT_DIR "/python_reference.py", workDir_.string(),
                                (workDir_ / "snippet.py").string()},
                               workDir_ / "python.log", workDir_ / "python.log");
  if (status != 0) {
    throw std::runtime_error("PythonReference: the snippet failed:\n" + snippet + "\n" +
                             ReadText(workDir_ / "python.log"));
  }

  std::istringstream emitted(ReadText(workDir_ / "outputs.txt"));
  std::string name;
  std::string kind;
  std::size_t count = 0;
  while (emitted >> name >> kind >> count) outputs_[name] = Output{kind == "complex", count};
}

const PythonReference::Output& PythonReference::FindOutput(const std::string& name) const {
  const auto it = outputs_.find(name);
  if (it == outputs_.end())
    throw std::runtime_error("PythonReference: '" + name + "' was not emitted");
  return it->second;
}

template <typename T>
std::vector<T> PythonReference::ReadOutput(const std::string& name, std::size_t count) const {
  std::vector<T> values(count);
  std::ifstream in(workDir_ / (name + ".bin"), std::ios::binary);
  in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(count * sizeof(T)));
  if (!in) throw std::runtime_error("PythonReference: cannot read '" + name + "'");
  return values;
}

std::vector<double> PythonReference::GetReal(const std::string& name) const {
  const Output& output = FindOutput(name);
  if (output.isComplex) throw std::runtime_error("PythonReference: '" + name + "' is complex");
  return ReadOutput<double>(name, output.count);
}

std::vector<std::complex<double>> PythonReference::GetComplex(const std::string& name) const {
  const Output& output = FindOutput(name);
  if (!output.isComplex) {
    const std::vector<double> real = ReadOutput<double>(name, output.count);
    return {real.begin(), real.end()};
  }
  return ReadOutput<std::complex<double>>(name, output.count);
}

std::vector<double> RunPythonNumbers(const std::string& program) {
  std::filesystem::path folder;
  try {
    folder = MakeTemporaryFolder();
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
    return {};
  }
  const int status = RunPython({"-c", program}, folder / "output.txt", folder / "errors.txt");
  const std::string text = ReadText(folder / "output.txt");
  const std::string errors = ReadText(folder / "errors.txt");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (status != 0) {
    ADD_FAILURE() << "/usr/bin/python3 failed (status " << status << "):\n" << errors;
    return {};
  }
  return ParseNumbers(text);
}
