/*
 * Resolves a path in two stages: FormFault judges the text alone, then the canonical forms, with
 * links followed, are compared on disk. Each refusal becomes a message quoting the path.
 */
#include "engine/core/AssetPath.h"

#include <filesystem>
#include <system_error>

#include "engine/core/JsonText.h"

namespace ash {

namespace fs = std::filesystem;

namespace {
// Why the text is not a relative path in normal form; empty when it is.
std::string FormFault(std::string_view p) {
  if (p.empty()) return "is empty";
  if (p.front() == '/') return "must be relative to the data folder";
  if (p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
    return "holds a backslash or a NUL";
  // The <= lets a trailing slash show up as an empty last part: for "a/", start reaches 2, equal
  // to the size, and the part is refused.
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return "must be in normal form inside the data folder (no empty, . or .. parts)";
    start = end + 1;
  }
  return {};
}

// Compares whole parts, not characters, so /data2 is not inside /data. A path counts as inside
// itself, which Resolve rules out separately.
bool Inside(const fs::path& p, const fs::path& base) {
  auto b = base.begin(), e = base.end();
  auto it = p.begin();
  for (; b != e; ++b, ++it)
    if (it == p.end() || *it != *b) return false;
  return true;
}
}  // namespace

Result<std::string> AssetPath::Resolve(const std::string& root, std::string_view relative) {
  auto fail = [&](const std::string& why) -> Result<std::string> {
    return Fail("path " + JsonText::Quote(relative) + " " + why);
  };
  if (std::string why = FormFault(relative); !why.empty()) return fail(why);
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return fail("cannot be resolved: the data folder " + root + " is unreadable");
  const fs::path rel(relative);
  // A path of several parts stays inside where its first part leads.
  fs::path base = folder;
  // "a/b.png" has two parts, so its base is wherever a leads; "b.png" has one and keeps the data
  // folder.
  if (std::distance(rel.begin(), rel.end()) > 1) {
    base = fs::weakly_canonical(folder / *rel.begin(), ec);
    if (ec) return fail("cannot be resolved");
  }
  const fs::path resolved = fs::weakly_canonical(folder / rel, ec);
  if (ec) return fail("cannot be resolved");
  if (!Inside(resolved, base)) return fail("leads outside the data folder");
  // Links can still lead here, as when b in "a/b" points back to a.
  if (resolved == base) return fail("names a folder, not a file");
  return resolved.string();
}

}  // namespace ash
