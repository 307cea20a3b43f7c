#pragma once

namespace ash {

// The app's own registration: the components of the runner's test scene and the
// script event kinds. Call after RegisterEngine, once.
void RegisterApp();

// The script event kinds, by the file that plays them.
void AddCoreScriptEvents();   // call, set, pref
void AddInputScriptEvents();  // touch, drag, press, slider
void AddKeyScriptEvents();    // key
void AddRouteScriptEvent();   // route (RoutePilot.h)

}  // namespace ash
