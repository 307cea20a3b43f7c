#pragma once
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Result.h"
#include "engine/core/Vec3.h"

namespace ash {

class World;

// What happens when playback passes the last key.
enum class WrapMode {
  Once,   // the last key's pose stays; the clip stops (IsPlaying turns false)
  Loop,   // starts over from 0
  Clamp,  // holds the last key and keeps playing until stopped
};

// Keyframed tracks on transforms below an Animation's object and on float fields of
// their components. Immutable once shared with players.
//
// Clip file (JSON, usually assets/clips/<name>.json):
//   { "name": "lodaUt",                 // optional: defaults to the file name without .json
//     "wrap": "once",                   // "once" (default), "loop" or "clamp"
//     "tracks": [
//       { "path": "Hinge", "property": "rotation",
//         "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1.2, "v": [0, 95, 0]} ] },
//       { "path": "", "property": "position", "keys": [ {"t": 0, "v": [0, 1.6, 0]} ] },
//       { "path": "", "property": "AudioSource.volume", "keys": [ {"t": 0, "v": 1}, {"t": 2, "v": 0} ] } ] }
// "path" is relative to the player's object ("" is the object itself, "A/B" a grandchild).
// "property": "position", "scale" (local, [x, y, z]); "rotation" (local) with Euler
// degrees [x, y, z], interpolated per axis so that 0 -> 360 turns once around, or a
// quaternion [x, y, z, w], interpolated along the shortest arc; "Type.field" for any
// float field of a registered component type on that object.
// Keys are sorted by "t" (seconds, >= 0); values interpolate linearly between keys
// and hold before the first and after the last.
class AnimationClip {
 public:
  enum class Property { Position, EulerRotation, QuatRotation, Scale, Float };
  struct Key {
    float time = 0;
    std::array<float, 4> value{};  // Vec3 in x, y, z; quaternion x, y, z, w; a float in [0]
  };
  struct Track {
    std::string path;
    Property property = Property::Position;
    std::string component;  // Float tracks: registered component type name
    std::string field;      // Float tracks: field name
    std::vector<Key> keys;  // sorted by time

    // Value at time t, linearly interpolated (quaternions: slerp).
    std::array<float, 4> Sample(float t) const;
  };

  std::string name;
  WrapMode wrap = WrapMode::Once;
  std::vector<Track> tracks;
  std::string file;  // asset path it was loaded from; empty for inline and code clips

  // Time of the last key over all tracks, in seconds; 0 for an empty clip.
  float length() const;

  // Building in code; keys are (time, value) pairs in any order.
  Track& AddPositionTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
  Track& AddEulerTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
  Track& AddRotationTrack(std::string path, std::vector<std::pair<float, Quat>> keys);
  Track& AddScaleTrack(std::string path, std::vector<std::pair<float, Vec3>> keys);
  // property: "Type.field", e.g. "AudioSource.volume".
  Track& AddFloatTrack(std::string path, const std::string& property,
                       std::vector<std::pair<float, float>> keys);

  // Parses a clip; file names the source in messages ("assets/clips/door.json").
  // A fault reads "file: tracks[1].keys[0]: ...".
  static Result<std::shared_ptr<AnimationClip>> FromJson(const nlohmann::json& json, const std::string& file);
  // Loads a clip file relative to the data root, shared through the world's assets.
  static Result<std::shared_ptr<AnimationClip>> Load(World& world, const std::string& relativePath);
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace ash
