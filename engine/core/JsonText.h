#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace ash {

// Every JSON file and script the game reads is untrusted: it is parsed here, with one
// nesting limit, so that no later step (the scene loader's recursion, copies, messages)
// can run out of stack on it. Messages quote none of the text.
class JsonText {
 public:
  static constexpr int kMaxDepth = 64;                       // arrays and objects; the scenes use 15
  static constexpr size_t kMaxFileBytes = size_t(32) << 20;  // the house is 0.1 MB

  // Parses text into out, or fails with a short reason ("bad JSON at byte 12",
  // "nested deeper than 64 levels at byte 640").
  static Result<> Parse(std::string_view text, nlohmann::json& out);
  // Reads a regular file by path and parses it; reasons as Parse, or why it cannot be read.
  static Result<> ReadFile(const std::string& path, nlohmann::json& out);
  // An untrusted string for a message: quoted, at most 40 characters, controls escaped.
  static std::string Quote(std::string_view untrusted);
};

}  // namespace ash
