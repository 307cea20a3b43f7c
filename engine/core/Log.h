#pragma once
#include <functional>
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

// Debug lines are a development aid: drawn by a renderer that installs a sink, else dropped.
struct Vec3;
struct Color;
class DebugDraw {
 public:
  using Sink = std::function<void(const Vec3& from, const Vec3& to, const Color& color, float seconds)>;
  static void Line(const Vec3& from, const Vec3& to, const Color& color, float seconds);
  static void Ray(const Vec3& origin, const Vec3& direction, const Color& color, float seconds);
  static void SetSink(Sink sink);
};

}  // namespace ash
