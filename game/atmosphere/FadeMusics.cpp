/*
 * Moves two volumes in opposite directions according to ChaseOn, which Update asks afresh each
 * frame. Start sets the quiet balance. loaded and loaded2 mark which side has been switched on:
 * each side sets its own flag and clears the other's, so SetActive(true) runs once per change of
 * side. Both flags default to false, so the first Update switches its side on too.
 */
#include "game/atmosphere/FadeMusics.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/enemies/EnemyAIMom.h"
#include "game/enemies/EnemyAIVorna.h"

using namespace ash;

void FadeMusics::Describe(ash::TypeBuilder<FadeMusics>& t) {
  t.Field("huntingMusic", &FadeMusics::huntingMusic);
  t.Field("normalMusic", &FadeMusics::normalMusic);
  t.Field("normalMusicParent", &FadeMusics::normalMusicParent);
  t.Field("Mom", &FadeMusics::Mom);
  t.Field("Vorna", &FadeMusics::Vorna);
  t.Field("see", &FadeMusics::see);
  t.Field("loaded", &FadeMusics::loaded);
  t.Field("loaded2", &FadeMusics::loaded2);
}

namespace {
constexpr float kFadePerSecond = 0.3f;

// Names the scene field in the errors below; the fallback is there because FieldName can be null.
std::string FieldOf(const Ref<GameObject>& object) {
  return object.FieldName() ? object.FieldName() : "(unnamed reference)";
}

AudioSource& SourceOn(const Ref<GameObject>& object) {
  AudioSource* s = object->GetComponent<AudioSource>();
  if (!s) throw MissingReferenceError(FieldOf(object) + " (no AudioSource)");
  return *s;
}

// A hunter whose object is gone (the ending destroys them) chases nobody; an unset
// reference or a missing component is still an error.
template <typename Hunter>
const Hunter* HunterOn(const Ref<GameObject>& object) {
  if (object.RawHandle() && !object) return nullptr;
  const Hunter* h = object->GetComponent<Hunter>();
  if (!h) throw MissingReferenceError(FieldOf(object) + " (no hunter on it)");
  return h;
}
}  // namespace

void FadeMusics::Start() {
  SourceOn(huntingMusic).volume = 0;
  SourceOn(normalMusic).volume = 1;
}

bool FadeMusics::ChaseOn() const {
  // If Mom sees the player, Vorna is not looked up, so an error in that reference shows only while
  // Mom does not.
  if (const auto* mom = HunterOn<EnemyAIMom>(Mom); mom && mom->seeplayer) return true;
  const auto* vorna = HunterOn<EnemyAIVorna>(Vorna);
  return vorna && vorna->seeplayer4;
}

void FadeMusics::Update() {
  AudioSource& hunting = SourceOn(huntingMusic);
  AudioSource& normal = SourceOn(normalMusic);
  // A full swing takes 1 / 0.3, about 3.3 scaled seconds, or about 6.7 real ones at half time
  // scale. A frame of 0.02 s moves each volume by 0.006.
  const float step = kFadePerSecond * DeltaTime();
  if (ChaseOn()) {
    if (!loaded) {
      huntingMusic->SetActive(true);
      loaded = true;
      loaded2 = false;
    }
    if (hunting.volume < 1) hunting.volume += step;
    if (normal.volume > 0)
      normal.volume -= step;
    else if (normal.volume < 0)  // never with volumes kept within 0..1
      normalMusicParent->SetActive(false);
  } else {
    if (!loaded2) {
      normalMusicParent->SetActive(true);
      loaded = false;
      loaded2 = true;
    }
    if (hunting.volume > 0)
      hunting.volume -= step;
    else if (hunting.volume < 0)
      huntingMusic->SetActive(false);
    if (normal.volume < 1) normal.volume += step;
  }
}
