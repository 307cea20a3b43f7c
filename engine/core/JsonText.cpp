#include "engine/core/JsonText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace ash {

namespace {
// The byte at which the nesting first goes beyond the limit, or npos. Brackets inside
// strings do not count; malformed text is the parser's to report.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > JsonText::kMaxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}
}  // namespace

Result<> JsonText::Parse(std::string_view text, nlohmann::json& out) {
  out = nullptr;
  if (size_t at = TooDeepAt(text); at != std::string_view::npos) {
    return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " +
                std::to_string(at + 1));
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.what() quotes the last token read, which may be the whole of a long string.
    out = nullptr;
    return Fail("bad JSON at byte " + std::to_string(e.byte));
  } catch (const nlohmann::json::exception&) {
    // 1e400 and the like: out of range for a double, thrown apart from syntax errors.
    out = nullptr;
    return Fail("bad JSON: a number beyond the range of a double");
  }
  return Ok();
}

Result<> JsonText::ReadFile(const std::string& path, nlohmann::json& out) {
  out = nullptr;
  auto fail = [](std::string why) -> Result<> { return Fail(std::move(why)); };
  // Non-blocking: a pipe in a file's place must not hang the game.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ENOENT ? "file not found"
                                : std::string("cannot be read (") + std::strerror(errno) + ")");
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (size_t(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  }
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    text.append(buffer, size_t(n));
    if (text.size() > kMaxFileBytes) break;
  }
  ::close(fd);
  if (text.size() > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  return Parse(text, out);
}

std::string JsonText::Quote(std::string_view s) {
  constexpr size_t kMax = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  out += '"';
  if (s.size() > kMax) out += "... (" + std::to_string(s.size()) + " characters)";
  return out;
}

}  // namespace ash
