#pragma once
#include <map>
#include <string>
#include <variant>

namespace ash {

// Persistent integers and floats by key, one file per user. Writes are visible at
// once; only Save makes them survive a restart. Saving replaces the file atomically
// (temporary file, flush, rename, folder sync), so a crash at any moment leaves the
// old file or the new one whole. A corrupt file is set aside with a warning.
class PreferenceStore {
 public:
  // An empty path keeps everything in memory.
  explicit PreferenceStore(std::string path = {});

  // Reads the file; a missing file is an empty store. Returns false when the file was
  // corrupt (it has then been renamed to <path>.corrupt-<n> and the store is empty).
  bool Load();
  // Returns false (with a logged error) when the file could not be written.
  bool Save();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void SetInt(const std::string& key, int value) { Set(key, value); }
  void SetFloat(const std::string& key, float value) { Set(key, value); }
  // The stored value with its type; null when the key is absent.
  const std::variant<int, float>* Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  // A value has changed since the last successful Load or Save (an in-memory store
  // counts a Save as done).
  bool unsaved() const { return unsaved_; }

  const std::string& path() const { return path_; }
  // $XDG_DATA_HOME/ashgrove/prefs.json when that is absolute, else ~/.local/share/ashgrove/prefs.json.
  static std::string DefaultPath();

 private:
  std::string path_;
  std::map<std::string, std::variant<int, float>> values_;
  bool unsaved_ = false;

  void Set(const std::string& key, std::variant<int, float> value) {
    auto [it, added] = values_.try_emplace(key, value);
    if (!added && it->second == value) return;
    it->second = value;
    unsaved_ = true;
  }
};

}  // namespace ash
