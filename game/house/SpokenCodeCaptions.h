#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class Text;
}

// Captions for the spoken code: while the "Captions" preference is 1, each digit shows
// as the disc player speaks it, and the line hides holdSeconds after the last one.
// Off by default; the speech itself is unchanged.
class SpokenCodeCaptions : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<SpokenCodeCaptions>& t);

  static constexpr const char* kPreference = "Captions";  // int: 1 on, else off

  // A new reading of the code starts: clears the line.
  void Begin();
  // The digit is being spoken now.
  void Show(int digit);
  ash::Sequence HideLater();

  // Fields, in declaration order.
  ash::Ref<ash::Text> Caption;  // on a child object, shown while captions run
  float holdSeconds = 3;        // scaled seconds after the last digit

 private:
  bool Enabled();
  std::string line_;
  int shown_ = 0;  // digits shown so far: a later one cancels an earlier hide
};
