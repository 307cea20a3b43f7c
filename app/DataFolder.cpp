/*
 * Finds the folder the game reads its data from, by testing candidates for the two subfolders it
 * must have. A folder given by the user is final: if it fails the test, no other place is tried.
 */
#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace ash {

namespace fs = std::filesystem;

namespace {
bool HoldsData(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "scenes", ec) && fs::is_directory(dir / "assets", ec);
}
std::string Absolute(const fs::path& dir) {
  // With an error code the filesystem calls report instead of throwing; if the path cannot be
  // resolved, it is returned as it came.
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  return (ec ? dir : p).string();
}
}  // namespace

Result<std::string> FindDataFolder(const std::string& given, const std::string& executable) {
  if (!given.empty()) {
    if (HoldsData(given)) return Absolute(given);
    return Fail("--data " + given + " is not a folder with scenes/ and assets/");
  }
  const fs::path bin = fs::path(executable).parent_path();
  // With an empty executable path bin is empty too, and the candidates would be relative to the
  // working directory; the test in the loop prevents that. For /opt/bin/ashgrove they are /opt/bin
  // and /opt/share/ashgrove.
  for (const fs::path& candidate : {bin, bin / ".." / "share" / "ashgrove"})
    if (!executable.empty() && HoldsData(candidate)) return Absolute(candidate);
  return Fail("no game data (scenes/ and assets/) next to the executable" +
              (executable.empty() ? std::string() : " in " + bin.string()) +
              " or in ../share/ashgrove; give the folder with --data DIR");
}

std::string ExecutablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace ash
