// Clip sampling per frame: many players, each blending two clips with a transform
// track and a reflected float track, as the house's doors and hunters do.
#include <benchmark/benchmark.h>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace ash {

static void BM_ClipSampling(benchmark::State& state) {
  World world;
  const int players = int(state.range(0));
  std::vector<Animation*> anims;
  for (int i = 0; i < players; ++i) {
    GameObject* root = world.CreateObject("P" + std::to_string(i));
    world.CreateObject("Head", root);
    root->AddComponent<AudioSource>()->playOnAwake = false;
    auto* anim = root->AddComponent<Animation>();
    for (const char* name : {"Walk", "idle"}) {
      auto clip = std::make_shared<AnimationClip>();
      clip->name = name;
      clip->wrap = WrapMode::Loop;
      clip->AddPositionTrack("Head", {{0, {0, 0, 0}}, {0.5f, {0, 0.05f, 0}}, {1, {0, 0, 0}}});
      clip->AddEulerTrack("Head", {{0, {0, -5, 0}}, {1, {0, 5, 0}}});
      clip->AddFloatTrack("", "AudioSource.volume", {{0, 1}, {1, 0.5f}});
      anim->AddClip(clip);
    }
    anim->Play("idle");
    anim->CrossFade("Walk", 1000);  // keep both clips blending for the whole run
    anims.push_back(anim);
  }
  for (auto _ : state)
    for (Animation* a : anims) a->Sample(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_ClipSampling)->Arg(10)->Arg(100);

}  // namespace ash
