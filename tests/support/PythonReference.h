#pragma once

#include <complex>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/CJComplex.h"

// Computes reference values with numpy and scipy in /usr/bin/python3, so that a test compares the
// system's results with an independent implementation. Inputs go in by name, the snippet sees them
// as numpy arrays (float64 or complex128) or floats and hands results back with emit(name, value):
//
//   PythonReference ref;
//   ref.SetInput("x", samples);
//   ref.Run("emit('X', np.fft.fft(x, 1024))");
//   const std::vector<std::complex<double>> expected = ref.GetComplex("X");
//
// Values travel as binary files in a private temporary folder, so long vectors keep full precision.
// Each run starts Python anew (numpy alone takes a few tenths of a second): put all of a test's
// references into one snippet. The snippet may also call
// load_scipy_file('signal/windows/_windows.py') to load one scipy file without its package, which
// saves the second that importing scipy.signal costs.
class PythonReference {
 public:
  PythonReference();
  ~PythonReference();
  PythonReference(const PythonReference&) = delete;
  PythonReference& operator=(const PythonReference&) = delete;

  void SetInput(const std::string& name, std::span<const double> values);
  void SetInput(const std::string& name, std::span<const float> values);
  void SetInput(const std::string& name, std::span<const std::complex<double>> values);
  void SetInput(const std::string& name, std::span<const CJComplex> values);
  // A Python float named name.
  void SetScalar(const std::string& name, double value);

  // Runs the snippet with numpy imported as np; throws std::runtime_error carrying Python's error
  // output when the snippet fails. Results of an earlier run are replaced.
  void Run(const std::string& snippet);

  // A value the last run emitted, flattened; throws std::runtime_error when it was not emitted (or,
  // for GetReal, when it is complex).
  [[nodiscard]] std::vector<double> GetReal(const std::string& name) const;
  [[nodiscard]] std::vector<std::complex<double>> GetComplex(const std::string& name) const;

 private:
  struct Output {
    bool isComplex = false;
    std::size_t count = 0;
  };
  void WriteInput(const std::string& name, const char* kind, const void* bytes,
                  std::size_t numBytes, std::size_t count);
  [[nodiscard]] const Output& FindOutput(const std::string& name) const;
  template <typename T>
  [[nodiscard]] std::vector<T> ReadOutput(const std::string& name, std::size_t count) const;

  std::filesystem::path workDir_;
  std::map<std::string, std::string> inputLines_;
  std::map<std::string, Output> outputs_;
};

// Runs a Python program under /usr/bin/python3 (the interpreter with numpy and scipy) and returns
// every number it prints, in order. Fails the current test, returning an empty list, when the
// interpreter cannot run it.
std::vector<double> RunPythonNumbers(const std::string& program);
