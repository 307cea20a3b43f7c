// What the house sounds like: a reverb zone per room, the room tone, wind at the
// windows, creaks and far knocks, the player's heartbeat, the hunters' voices as
// random takes, and footsteps that ring in the room.
#include <string>
#include <utility>

#include "ScenePart.h"
#include "Widgets.h"

namespace scenegen {

namespace {

Json Spatial(Json fields, float minDistance, float maxDistance) {
  fields["spatial"] = true;
  fields["minDistance"] = minDistance;
  fields["maxDistance"] = maxDistance;
  return fields;
}

Json Clips(const std::string& stem, int count) {
  Json list = Json::array();
  for (int i = 1; i <= count; ++i) list.push_back("assets/sounds/" + stem + "_" + std::to_string(i) + ".wav");
  return list;
}

// A hunter's looping voice becomes a chain of takes on the same source, so its
// object's activation still starts and stops it.
void Takes(SceneGraph& graph, const std::string& path, const std::string& stem, int count,
           float pitchSpread) {
  Node* node = graph.Find(path);
  if (!node) return;
  if (ComponentSpec* source = node->Find("AudioSource")) {
    source->fields["clip"] = "assets/sounds/" + stem + "_1.wav";
    source->fields["loop"] = false;
    source->fields["playOnAwake"] = false;
  }
  node->Add("SoundTakes", {{"takes", Clips(stem, count)}, {"pitchSpread", pitchSpread}});
}

}  // namespace

void BuildScene1Sound(SceneContext& ctx) {
  const FloorPlan& plan = *ctx.plan;

  Node& zones = ctx.graph.Root("ReverbZones");
  for (const Room& r : plan.rooms) {
    const float h = r.ceilingY - r.floorY;
    zones.Child(r.name)
        .At({r.area.cx(), r.floorY + h / 2, r.area.cz()})
        .Add("ReverbZone",
             {{"preset", r.reverb}, {"size", Json::array({r.area.width(), h, r.area.depth()})}});
  }

  Node& ambience = ctx.graph.Root("Ambience");
  // Never digital silence: the house's own hum, everywhere, straight to the ears.
  ambience.Child("RoomTone")
      .Add("AudioSource", {{"clip", "assets/sounds/room_tone.wav"}, {"loop", true}, {"volume", 0.06f}});
  // Wind at three window frames in the outer walls.
  struct Window {
    const char* name;
    V3 at;
  };
  const Window windows[] = {{"WindLiving", {9.85f, 1.6f, 3.0f}},
                            {"WindBedroom", {-9.85f, 4.6f, 2.5f}},
                            {"WindBackHall", {5.5f, 2.0f, 13.85f}}};
  for (const Window& w : windows)
    ambience.Child(w.name).At(w.at).Add(
        "AudioSource",
        Spatial({{"clip", "assets/sounds/wind.wav"}, {"loop", true}, {"volume", 0.35f}}, 1.0f, 12.0f));

  // Boards that creak a few metres from the player, in the next room or the floor above
  // or below (the walls muffle those), the first within seconds of waking; knocks from
  // the far corners. From fixed spots the creaks were mostly a floor away and 35 dB
  // under the rest, never heard.
  Node& creaks = ambience.Child("Creaks");
  Node& knocks = ambience.Child("Knocks");
  Json knockSpots = Json::array();
  const V3 knockAt[] = {{-9.8f, 1.2f, 13.8f}, {9.8f, 4.4f, 13.8f}, {0.2f, -1.8f, 13.8f}, {9.8f, 1.2f, 0.2f}};
  int i = 0;
  for (const V3& p : knockAt) knockSpots.push_back(knocks.Child("Spot" + std::to_string(++i)).At(p).Path());
  creaks.Add("AudioSource", Spatial({{"playOnAwake", false}}, 1.0f, 14.0f));
  creaks.Add("AmbientSounds", {{"clips", Clips("creak", 4)},
                               {"nearMin", 3.0f},
                               {"nearMax", 8.0f},
                               {"nearRise", 2.5f},
                               {"firstDelay", 7.0f},
                               {"minInterval", 6.0f},
                               {"maxInterval", 18.0f},
                               {"minVolume", 0.6f},
                               {"maxVolume", 1.0f}});
  knocks.Add("AudioSource", Spatial({{"playOnAwake", false}}, 2.0f, 22.0f));
  knocks.Add("AmbientSounds", {{"clips", Clips("knock", 3)},
                               {"spots", knockSpots},
                               {"minInterval", 14.0f},
                               {"maxInterval", 40.0f},
                               {"minVolume", 0.5f},
                               {"maxVolume", 1.0f}});

  // The heart, inside the player's head: no room, no walls.
  Node& heart = ctx.graph.Find("/Player/CameraHolder/Camera")->Child("Heartbeat");
  // Under the chase: at full level it stood 5 dB over everything else.
  heart.Add("AudioSource", {{"clip", "assets/sounds/heartbeat.wav"},
                            {"playOnAwake", false},
                            {"loop", true},
                            {"volume", 0.0f},
                            {"mixGain", 0.5f}});
  heart.Add("Heartbeat", {{"Mom", "/Mom#EnemyAIMom"}, {"Vorna", "/Vorna#EnemyAIVorna"}});

  // The hunters' voices: breath while she walks, growl while she hunts, the old
  // woman's whisper while she chases, and her breath all the time.
  Takes(ctx.graph, "/Mom/Head/MomWalk", "hunter_breath", 4, 0.06f);
  Takes(ctx.graph, "/Mom/Head/MomHunting", "hunter_growl", 3, 0.08f);
  Takes(ctx.graph, "/Vorna/Arrow", "vorna_whisper", 3, 0.07f);
  Node& breath = ctx.graph.Find("/Vorna/Head")->Child("Breath");
  breath.Add(
      "AudioSource",
      Spatial({{"clip", "assets/sounds/vorna_breath_1.wav"}, {"playOnAwake", false}, {"volume", 0.45f}}, 1.5f,
              16.0f));
  breath.Add("SoundTakes", {{"takes", Clips("vorna_breath", 3)}, {"pitchSpread", 0.06f}});

  // Music sits under the house: the fades of the game move `volume`, this is the mix.
  // It steps back while the disc speaks the code, whose digits must be understood over
  // it (its strings share their band with the voice).
  // The chase music stands higher: under the hunter's growl, her blows and the heart it
  // was 18 dB below the rest.
  for (auto [path, gain] :
       {std::pair{"/Music/NormalMusicParent/NormalMusic", 0.2f}, {"/Music/HuntingMusic", 0.35f}})
    if (Node* music = ctx.graph.Find(path))
      if (ComponentSpec* source = music->Find("AudioSource")) {
        source->fields["mixGain"] = gain;
        source->fields["ducked"] = true;
      }
  if (Node* speaker = ctx.graph.Find("/DiscPlayer/Speaker"))
    if (ComponentSpec* source = speaker->Find("AudioSource")) source->fields["duck"] = 0.3f;

  // The master volume on the pause screen too, with the menu's slider behaviour.
  if (Node* pause = ctx.graph.Find("/Canvas/StopMenu")) {
    Label(pause->Child("VolumeLabel"), "Volume", 40, {480, 20}, {640, 60});
    Node& volume = pause->Child("VolumeSlider");
    SliderWidget(volume, {480, -80}, {640, kTouchTarget}, 0, 1, 1);
    volume.Add("VolumeSlider", {{"slider", volume.Ref("Slider")}});
    // Head-related rendering forced on or off, under the volume.
    Node& hrtf = pause->Child("Hrtf");
    ToggleWidget(hrtf, "3D sound for headphones", {480, -280}, {640, kTouchTarget}, false);
    hrtf.Add("HrtfToggle", {{"toggle", hrtf.Ref("Toggle")}});
  }

  // A nightmare's slow motion drags the house's own sounds down with it: the music, the
  // air, the boards, the hunters' voices and the generator; the player's steps, heart and the controls
  // keep their pitch.
  for (const char* path :
       {"/Music/NormalMusicParent/NormalMusic", "/Music/HuntingMusic", "/Ambience/RoomTone",
        "/Ambience/WindLiving", "/Ambience/WindBedroom", "/Ambience/WindBackHall", "/Ambience/Creaks",
        "/Ambience/Knocks", "/Mom/Head/MomWalk", "/Mom/Head/MomHunting", "/Vorna/Arrow", "/Vorna/Head/Breath",
        "/Generator/StartUp", "/Generator/Hum"})
    if (Node* node = ctx.graph.Find(path))
      if (ComponentSpec* source = node->Find("AudioSource")) source->fields["slows"] = true;

  // Steps are heard at the feet, in stereo, and ring in the room.
  if (Node* steps = ctx.graph.Find("/Player/Footsteps"))
    if (ComponentSpec* source = steps->Find("AudioSource")) source->fields["reverb"] = true;
}

void BuildMenuSound(SceneContext& ctx) {
  if (Node* music = ctx.graph.Find("/MenuMusic"))
    if (ComponentSpec* source = music->Find("AudioSource")) source->fields["mixGain"] = 0.3f;
}

}  // namespace scenegen
