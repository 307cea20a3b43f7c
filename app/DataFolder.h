#pragma once
#include <string>

#include "engine/core/Result.h"

namespace ash {

// The folder that holds the game's scenes/ and assets/: the one given (--data DIR),
// else the executable's own folder, else its ../share/ashgrove (an installed copy).
// The folder as an absolute path, or why there is none.
Result<std::string> FindDataFolder(const std::string& given, const std::string& executable);
// The running executable's path (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

}  // namespace ash
