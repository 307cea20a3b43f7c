#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ash {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The engine log: standard error, an optional file, and an optional capture for tests.
class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Appends to this file as well as standard error; an empty path closes it.
  static bool OpenFile(const std::string& path);
  // Writing to standard error can be silenced (benchmarks, noisy tests).
  static void SetEchoToStderr(bool echo);
  static bool EchoToStderr();

  static const char* LevelName(LogLevel level);
};

// Records every message written while it lives; nests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  std::vector<std::string> Messages(LogLevel level) const;
  size_t Count(LogLevel level) const;
  // Whether any entry of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> entries_;
  LogCapture* previous_;
};

// Concatenates anything that streams into a string: Str("a=", 3, " b=", 1.5f).
template <typename... Args>
std::string Str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

}  // namespace ash
