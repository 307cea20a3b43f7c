#pragma once
#include <cstdint>

// Which axes a joystick is meant for; JoystickScript reports both axes whatever it says.
enum class JoystickDirection : int32_t { Horizontal = 0, Vertical = 1, Both = 2 };
