#pragma once
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace ash {

// The one way from a path named in a scene, asset file or script to a file on disk,
// for every kind of asset (scenes, meshes, textures, materials, sprites, sounds,
// clips, fonts). Paths from files are untrusted, so a path is accepted only when
//  - it is relative and in normal form: parts separated by single '/', none of them
//    empty, "." or "..", no '\' and no NUL ("assets/x..y.png" is fine);
//  - the file it names, with every symbolic link followed, lies inside the data
//    folder: inside the target of its first part (scenes/ and assets/ may themselves
//    be links, as in the build tree), or in the folder itself for a bare file name.
class AssetPath {
 public:
  // The absolute path of relative under root, or why the path is refused. A path
  // that is fine but names no file resolves; opening it fails.
  static Result<std::string> Resolve(const std::string& root, std::string_view relative);
};

}  // namespace ash
