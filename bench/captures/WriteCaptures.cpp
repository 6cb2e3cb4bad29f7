// Writes the bench corpus of captures (CaptureCorpus.h) into a folder, each file only when it is
// not there yet, and prints one line for each file it writes: its name, rate, length and what it
// carries.
//
// Usage: pelta-write-captures FOLDER [NAME ...]   the named captures (all of them when none is named)
//        pelta-write-captures --list              the names and what they carry; nothing is written
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "captures/CaptureCorpus.h"
#include "core/CJError.h"

namespace {

const CaptureEntry* FindCapture(const std::string& name) {
  for (const CaptureEntry& entry : CaptureCorpus()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void PrintCapture(const CaptureEntry& entry, const CaptureSignal& signal) {
  std::printf("%s: %.6g MS/s, %d samples, %s\n", std::string(entry.name).c_str(), signal.sampleRateHz / 1e6,
              signal.numSamples, signal.description.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::fprintf(stderr, "usage: %s FOLDER [NAME ...] | --list\n", argv[0]);
    return 2;
  }
  try {
    if (arguments[0] == "--list") {
      for (const CaptureEntry& entry : CaptureCorpus()) PrintCapture(entry, entry.make());
      return 0;
    }
    const std::filesystem::path folder(arguments[0]);
    std::filesystem::create_directories(folder);
    std::vector<const CaptureEntry*> chosen;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const CaptureEntry* entry = FindCapture(arguments[i]);
      if (entry == nullptr) {
        std::fprintf(stderr, "no capture named %s\n", arguments[i].c_str());
        return 2;
      }
      chosen.push_back(entry);
    }
    if (chosen.empty()) {
      for (const CaptureEntry& entry : CaptureCorpus()) chosen.push_back(&entry);
    }
    for (const CaptureEntry* entry : chosen) {
      const std::filesystem::path path = folder / (std::string(entry->name) + ".iqbin");
      if (std::filesystem::exists(path)) continue;
      const CaptureSignal signal = entry->make();
      WriteCapture(signal, entry->noiseSeed, path.string());
      PrintCapture(*entry, signal);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const CJError& error) {
    std::fprintf(stderr, "%s\n", error.GetMessage().c_str());
    return 1;
  }
  return 0;
}
