#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct CJRect;

// The settings store: writes and reads the text settings files. A file starts with the line
// "Settings File v1", then holds one "key = value" line per value in the order the values were set;
// keys are a class prefix ending in a colon and a name ("PSKRcvr:Symbol rate"). Lines end in LF (CR LF
// reads too). Numbers keep full precision and never depend on the process locale.
//
// One store serves the whole process (gAppSettings); the save and recall chain hands it from thread to
// thread, so one thread uses it at a time. A save calls ResetContents, then SetValue per value. A recall
// calls ExtractSection with the class's prefix, SetUseSection(true), GetValue per value (a member
// changes only when its key was found) and SetUseSection(false), also when an error passes.
//
// Errors are CJError with the store's messages, for example "Error opening settings file.".
class CJAppSettings {
 public:
  static constexpr std::string_view kFirstLine = "Settings File v1";
  static constexpr char kOpenFailedMessage[] = "Error opening settings file.";

  // Points the store at a file; an empty path is ignored.
  void SetFileName(const std::filesystem::path& fileName);
  // The current file, empty until a name is set.
  [[nodiscard]] std::filesystem::path GetFileName() const;
  // Creates or truncates the file so that it holds only the first line: the first step of a save.
  void ResetContents();

  // Appends one "key = value" line (one open, append and close per call). Doubles are written "%.16e",
  // floats "%.8e", bools 0 or 1, a rectangle as top, left, bottom, right, a text between double quotes.
  void SetValue(std::string_view key, bool value);
  void SetValue(std::string_view key, int value);
  void SetValue(std::string_view key, float value);
  void SetValue(std::string_view key, double value);
  // A text holding a line break is refused; a null text writes nothing.
  void SetValue(std::string_view key, std::string_view text);
  void SetValue(std::string_view key, const char* text) {
    if (text != nullptr) SetValue(key, std::string_view(text));
  }
  void SetValue(std::string_view key, const CJRect& rect);

  // Reads the value of the line that starts with key + " = ", from the section cache while it is in use,
  // else from the file. True when the key was found and its value parsed; otherwise false and the value
  // unchanged. A text reads back whole up to the last double quote on its line.
  bool GetValue(std::string_view key, bool& value);
  bool GetValue(std::string_view key, int& value);
  bool GetValue(std::string_view key, float& value);
  bool GetValue(std::string_view key, double& value);
  bool GetValue(std::string_view key, std::string& text);
  bool GetValue(std::string_view key, CJRect& rect);

  // Caches every line of the file that contains the prefix (an empty prefix only empties the cache).
  void ExtractSection(std::string_view prefix);
  // Switches GetValue between the section cache (true) and the file (false).
  void SetUseSection(bool useSection) { useSection_ = useSection; }
  // The frame of a recall: extracts the section of prefix and makes GetValue search it until the
  // object goes, also when an error passes.
  class ScopedSection {
   public:
    ScopedSection(CJAppSettings& settings, std::string_view prefix) : settings_(settings) {
      settings_.ExtractSection(prefix);
      settings_.SetUseSection(true);
    }
    ~ScopedSection() { settings_.SetUseSection(false); }
    ScopedSection(const ScopedSection&) = delete;
    ScopedSection& operator=(const ScopedSection&) = delete;

   private:
    CJAppSettings& settings_;
  };
  // The text after key + " = " on the first line that starts with it; false when no line does.
  bool FindValueString(std::string_view key, std::string& valuePart);

  // Serialise whole save or recall passes that run outside the settings chain (the instrument
  // settings); waits without time-out.
  void Lock() { passLock_.lock(); }
  void Unlock() { passLock_.unlock(); }
  // Holds the pass lock for one whole save or recall, also when an error passes.
  class ScopedPassLock {
   public:
    explicit ScopedPassLock(CJAppSettings& settings) : settings_(settings) { settings_.Lock(); }
    ~ScopedPassLock() { settings_.Unlock(); }
    ScopedPassLock(const ScopedPassLock&) = delete;
    ScopedPassLock& operator=(const ScopedPassLock&) = delete;

   private:
    CJAppSettings& settings_;
  };

 private:
  void AppendLine(std::string_view key, std::string_view value);
  template <typename T>
  bool GetNumber(std::string_view key, T& value);
  void CheckReadable(std::string_view key) const;

  std::filesystem::path fileName_;
  bool useSection_ = false;
  std::vector<std::string> section_;
  std::mutex passLock_;
};

// The settings store of the process.
extern CJAppSettings gAppSettings;
