#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace ash {

// Every JSON file and script the game reads is untrusted: it is parsed here, with one
// nesting limit, so that no later step (the scene loader's recursion, copies, messages)
// can run out of stack on it. Messages quote none of the text.
class JsonText {
 public:
  static constexpr int kMaxDepth = 64;                       // arrays and objects; the scenes use 15
  static constexpr size_t kMaxFileBytes = size_t(32) << 20;  // the house is 0.1 MB

  // Parses text into out. On failure returns false with error set to a short reason
  // ("bad JSON at byte 12", "nested deeper than 64 levels at byte 640").
  static bool Parse(std::string_view text, nlohmann::json& out, std::string* error);
  // Reads a regular file by path and parses it; reasons as Parse, or why it cannot be read.
  static bool ReadFile(const std::string& path, nlohmann::json& out, std::string* error);
  // An untrusted string for a message: quoted, at most 40 characters, controls escaped.
  static std::string Quote(std::string_view untrusted);
};

}  // namespace ash
