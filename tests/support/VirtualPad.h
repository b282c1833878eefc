// VirtualPadDesc: the descriptor of the SDL virtual game controller the gamepad tests attach:
// every axis and button of a standard controller, under `name` (none when null). Callers add
// their own userdata and rumble callback.
#pragma once

#include <SDL.h>

inline SDL_VirtualJoystickDesc VirtualPadDesc(const char* name = nullptr) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return desc;
}
