#pragma once
// The player's graphics start-up, the player module's graphics-level stage; the render device (if
// the platform set one up) exists by then:
//
//   "Initialize engine version: <version> (<revision>)\n" is printed on the console: the engine's
//   version text (kEngineVersionText, Version.h) and the 12 hexadecimal digits of the source
//   revision it was built from ("000000000000" when the build could not tell);
//   when the graphics capabilities give a reason why the GPU cannot run this build (the device's
//   own, else that of GraphicsCaps::CheckProjectSupport),
//   "PlayerInitEngineGraphics: GPU not supported; <reason>\n" is printed and the start fails.
//
// Thread rules: main thread.

// The source revision: 12 lower-case hexadecimal digits.
const char* GetEngineRevision();
bool StartPlayerGraphics();
