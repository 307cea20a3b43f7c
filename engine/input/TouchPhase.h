#pragma once

namespace ash {

// What a finger did during the frame; the values are part of the game's contract.
enum class TouchPhase {
  Began = 0,       // touched down this frame
  Moved = 1,       // moved this frame
  Stationary = 2,  // down, not moved this frame
  Ended = 3,       // lifted this frame
  Canceled = 4,    // taken away by the system (focus lost, scene ended the virtual finger)
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace ash
