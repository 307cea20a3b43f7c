/*
 * Sends each message to standard error, to an optional file and to the innermost LogCapture. The
 * outputs are shared globals, and Write holds one mutex throughout so that lines from different
 * threads do not mix. Captures form a stack linked through previous_.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

namespace ash {

namespace {
std::mutex gMutex;
FILE* gFile = nullptr;
bool gEcho = true;
LogCapture* gCapture = nullptr;
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(gMutex);
  // The explicit length is needed because a string_view may not end in a null byte.
  if (gEcho) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
  if (gFile) {
    std::fprintf(gFile, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
    // Flushed per message so the file keeps the last lines if the process crashes.
    std::fflush(gFile);
  }
  if (gCapture) gCapture->entries_.push_back({level, std::string(message)});
}

// The old file is closed first, so a failed open leaves no log file at all.
bool Log::OpenFile(const std::string& path) {
  std::lock_guard lock(gMutex);
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  if (path.empty()) return true;
  gFile = std::fopen(path.c_str(), "a");
  return gFile != nullptr;
}

void Log::SetEchoToStderr(bool echo) { gEcho = echo; }
bool Log::EchoToStderr() { return gEcho; }

LogCapture::LogCapture() {
  std::lock_guard lock(gMutex);
  previous_ = gCapture;
  gCapture = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(gMutex);
  // Captures must end in reverse order of creation, or gCapture would point at one already
  // destroyed.
  gCapture = previous_;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : entries_)
    if (e.level == level) out.push_back(e.message);
  return out;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace ash
