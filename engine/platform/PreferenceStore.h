#pragma once
#include <map>
#include <string>
#include <variant>

namespace ash {

// Persistent integers and floats by key, one file per user. Writes are visible at
// once; only Save makes them survive a restart. Saving replaces the file atomically
// (temporary file, flush, rename, folder sync), so a crash at any moment leaves the
// old file or the new one whole. A corrupt file is set aside with a warning.
//
// Only a regular file is ever read, set aside or replaced; a store path that is a
// symbolic link is followed, and the file it leads to is the one read and written.
// Anything else at the path (a folder, a pipe, a device) is reported and left alone,
// and so is a corrupt file that cannot be set aside: the store then lives in memory.
class PreferenceStore {
 public:
  // An empty path keeps everything in memory.
  explicit PreferenceStore(std::string path = {});

  // Reads the file; a missing file is an empty store. Returns false, with a warning,
  // when the file could not be used: corrupt (renamed to <file>.corrupt-<n>, never over
  // an earlier one), not a regular file, or unreadable. The store is empty then, and
  // when the file was left where it is, in memory only.
  bool Load();
  // Returns false (with a logged error) when the file could not be written, and false
  // without writing when the store is in memory only.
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
  // True when Load left a file it could not use in place: nothing is saved over it.
  bool inMemoryOnly() const { return inMemoryOnly_; }
  // $XDG_DATA_HOME/ashgrove/prefs.json when that is absolute, else ~/.local/share/ashgrove/prefs.json.
  static std::string DefaultPath();

 private:
  std::string path_;
  bool inMemoryOnly_ = false;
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
