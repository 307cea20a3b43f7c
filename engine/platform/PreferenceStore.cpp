#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace ash {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// File layout: {"version": 1, "int": {"Difficulty": 2}, "float": {"Sen": 65.0}}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

std::string PreferenceStore::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  // A relative XDG_DATA_HOME is invalid and ignored, or the file would move with the working folder.
  if (xdg && fs::path(xdg).is_absolute())
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    base = ".";
  return (base / "ashgrove" / "prefs.json").string();
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

namespace {

// Parses the file text; returns an error message, empty on success.
std::string Parse(const std::string& text, std::map<std::string, std::variant<int, float>>& out) {
  Json doc;
  if (Result<> parsed = JsonText::Parse(text, doc); !parsed) return parsed.error();
  if (!doc.is_object()) return "not a JSON object";
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || version->get<int>() != 1)
    return "missing or unknown version";
  for (auto& [key, _] : doc.items())
    if (key != "version" && key != "int" && key != "float") return "unknown key " + JsonText::Quote(key);
  if (auto it = doc.find("int"); it != doc.end()) {
    if (!it->is_object()) return "\"int\" is not an object";
    for (auto& [k, v] : it->items()) {
      if (!v.is_number_integer()) return "integer " + JsonText::Quote(k) + " is not an integer";
      // Above INT64_MAX the value is unsigned, and reading it as signed would wrap it.
      if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                                 : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        return "integer " + JsonText::Quote(k) + " is out of range";
      long long n = v.get<long long>();
      out[k] = int(n);
    }
  }
  if (auto it = doc.find("float"); it != doc.end()) {
    if (!it->is_object()) return "\"float\" is not an object";
    for (auto& [k, v] : it->items()) {
      if (!v.is_number()) return "float " + JsonText::Quote(k) + " is not a number";
      if (out.count(k)) return "key " + JsonText::Quote(k) + " is stored twice";
      double d = v.get<double>();
      if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        return "float " + JsonText::Quote(k) + " is out of range";
      out[k] = float(d);
    }
  }
  return {};
}

std::string Reason() { return std::strerror(errno); }

// The path with every symbolic link along its last component followed: the file that
// is really read and replaced. A loop leaves a link, which is then not a regular file.
std::string FollowLinks(const std::string& path) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.string();
}

// Renames file to <file>.corrupt-<n> with the first n that is free, never over an
// existing copy. Returns the new name, or empty with why set.
std::string SetAside(const std::string& file, std::string& why) {
  for (int n = 1; n <= 100000; ++n) {
    std::string aside = file + ".corrupt-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // A file system without no-replace renames: a hard link cannot overwrite either.
    if (::link(file.c_str(), aside.c_str()) == 0) {
      if (::unlink(file.c_str()) == 0) return aside;
      int e = errno;
      ::unlink(aside.c_str());
      errno = e;
      break;
    }
    if (errno != EEXIST) break;
  }
  why = errno == EEXIST ? "every set-aside name is taken" : Reason();
  return {};
}

// Removes <file>.tmp.<pid> files that a save killed midway left behind, once their
// process is gone; a live process may be saving right now.
void RemoveStaleTemporaries(const std::string& file) {
  fs::path p(file);
  const std::string prefix = p.filename().string() + ".tmp.";
  std::error_code ec;
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
        name.compare(0, prefix.size(), prefix))
      continue;
    std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = pid_t(std::stol(digits));
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(e.path().c_str());
  }
}

constexpr off_t kMaxFileSize = 1 << 20;  // a few hundred bytes in use

}  // namespace

bool PreferenceStore::Load() {
  values_.clear();
  unsaved_ = false;
  inMemoryOnly_ = false;
  if (path_.empty()) return true;
  const std::string file = FollowLinks(path_);
  auto leave = [&](const std::string& what) {
    Log::Error(Str("preference file ", path_, " ", what,
                   "; it is left untouched, and settings live in memory only for this run"));
    inMemoryOnly_ = true;
    return false;
  };
  // Non-blocking, so that a pipe put in its place cannot hang the start.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // a fresh install
    if (errno == ELOOP) return leave("is not a regular file (a loop of links)");
    return leave("cannot be read (" + Reason() + ")");
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return leave("is not a regular file");
  }
  std::string text;
  std::string err;
  if (st.st_size > kMaxFileSize) {
    err = "larger than " + std::to_string(kMaxFileSize) + " bytes";
  } else {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return leave("cannot be read (" + Reason() + ")");
      }
      text.append(buffer, size_t(n));
      if (text.size() > size_t(kMaxFileSize)) break;
    }
  }
  ::close(fd);
  std::map<std::string, std::variant<int, float>> parsed;
  if (err.empty()) err = text.size() > size_t(kMaxFileSize) ? "too large" : Parse(text, parsed);
  if (err.empty()) {
    values_ = std::move(parsed);
    return true;
  }
  std::string why;
  std::string aside = SetAside(file, why);
  if (aside.empty()) return leave("is corrupt (" + err + ") and could not be set aside (" + why + ")");
  Log::Warning(Str("preference file ", path_, " is corrupt (", err, "); set aside as ", aside,
                   " and starting from defaults"));
  return false;
}

bool PreferenceStore::Save() {
  if (path_.empty()) {
    unsaved_ = false;
    return true;
  }
  if (inMemoryOnly_) return false;  // reported when the file was loaded
  Json doc = {{"version", 1}, {"int", Json::object()}, {"float", Json::object()}};
  for (auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) {
      doc["int"][k] = *i;
    } else if (float f = std::get<float>(v); std::isfinite(f)) {
      doc["float"][k] = double(f);
    } else {
      // JSON has no NaN or infinity: written as null it would make the whole file corrupt.
      Log::Warning(Str("preference \"", k, "\" is not a finite number and is not saved"));
    }
  }
  std::string text = doc.dump(2) + "\n";

  // Through a link to the file it names, so the link stays and its target is current.
  const std::string file = FollowLinks(path_);
  fs::path target(file);
  struct stat st;
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Log::Error(Str("preference file ", path_, " is not a regular file and is not replaced"));
    return false;
  }
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  RemoveStaleTemporaries(file);
  std::string tmp = file + ".tmp." + std::to_string(getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Error(Str("cannot write preference file ", tmp));
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::Error(Str("cannot write preference file ", tmp));
      return false;
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    Log::Error(Str("cannot flush preference file ", tmp));
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::Error(Str("cannot replace preference file ", path_));
    return false;
  }
  std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  unsaved_ = false;
  return true;
}

}  // namespace ash
