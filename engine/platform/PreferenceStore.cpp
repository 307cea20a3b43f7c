#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (!doc.is_object()) return "not a JSON object";
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || version->get<int>() != 1)
    return "missing or unknown version";
  for (auto& [key, _] : doc.items())
    if (key != "version" && key != "int" && key != "float") return "unknown key \"" + key + "\"";
  if (auto it = doc.find("int"); it != doc.end()) {
    if (!it->is_object()) return "\"int\" is not an object";
    for (auto& [k, v] : it->items()) {
      if (!v.is_number_integer()) return "integer \"" + k + "\" is not an integer";
      long long n = v.get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) return "integer \"" + k + "\" is out of range";
      out[k] = int(n);
    }
  }
  if (auto it = doc.find("float"); it != doc.end()) {
    if (!it->is_object()) return "\"float\" is not an object";
    for (auto& [k, v] : it->items()) {
      if (!v.is_number()) return "float \"" + k + "\" is not a number";
      if (out.count(k)) return "key \"" + k + "\" is stored twice";
      out[k] = v.get<float>();
    }
  }
  return {};
}

}  // namespace

bool PreferenceStore::Load() {
  values_.clear();
  unsaved_ = false;
  if (path_.empty()) return true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return true;  // a fresh install
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::variant<int, float>> parsed;
  std::string err = Parse(text.str(), parsed);
  if (err.empty()) {
    values_ = std::move(parsed);
    return true;
  }
  std::string aside;
  for (int n = 1; n < 1000; ++n) {
    aside = path_ + ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside)) break;
  }
  std::error_code ec;
  fs::rename(path_, aside, ec);
  Log::Warning(Str("preference file ", path_, " is corrupt (", err, "); set aside as ", aside,
                   " and starting from defaults"));
  return false;
}

bool PreferenceStore::Save() {
  if (path_.empty()) {
    unsaved_ = false;
    return true;
  }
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

  fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path_ + ".tmp." + std::to_string(getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
  if (::rename(tmp.c_str(), path_.c_str()) != 0) {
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
