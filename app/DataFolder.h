#pragma once
#include <string>

namespace ash {

// The folder that holds the game's scenes/ and assets/: the one given (--data DIR),
// else the executable's own folder, else its ../share/ashgrove (an installed copy).
// Returns the folder as an absolute path, or empty with error set.
std::string FindDataFolder(const std::string& given, const std::string& executable, std::string* error);
// The running executable's path (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();

}  // namespace ash
