#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ash {
class RectTransform;
class Text;
}  // namespace ash

// While the loading screen is up, its bar and its figure follow the scene load's
// progress, frame by frame as the load lets the window draw.
class LoadingProgress : public ash::Behaviour {
 public:
  static void Describe(ash::TypeBuilder<LoadingProgress>& t);
  void Start() override;
  void OnDestroy() override;

  // Fields, in declaration order.
  ash::Ref<ash::GameObject> Screen;   // the loading screen
  ash::Ref<ash::RectTransform> Fill;  // the bar's fill, stretched from the left by its anchor
  ash::Ref<ash::Text> Percent;        // "Loading the house... 42%"

 private:
  void Show(float fraction);
  int listener_ = 0;
};
