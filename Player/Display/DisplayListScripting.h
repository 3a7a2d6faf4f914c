#pragma once
// The script API's display list over the shell's screens: the list VexelEngine.Display keeps is
// rebuilt (VexelEngine.Display.RecreateDisplayList with one native handle per available screen, in
// screen order) whenever the shell's screens change, and the next frame's platform-events phase
// fires VexelEngine.Display.FireDisplaysUpdated (EngineServices::displaysUpdated), which calls the
// scripts' onDisplaysUpdated handler.
//
// Without script classes (no script runtime, script assemblies that are not open, or no
// VexelEngine.Display) nothing is called: the list is kept and handed to the scripts just before
// the next displays-updated event that finds the classes, so a list made before the scripts were
// loaded reaches them. An empty list is not handed to the scripts: they keep their last list (the
// first display is the main one).
//
// Thread rules: main thread.
#include <vector>

struct ShellScreen;

// Rebuilds the scripts' list; false when nothing was called (no classes: the list is kept; an
// empty list).
bool RecreateScriptDisplayList(const std::vector<const ShellScreen*>& available);
// A list is kept for the scripts.
bool HasPendingScriptDisplayList();
// Hands over a kept list, then calls VexelEngine.Display.FireDisplaysUpdated (the handler of
// EngineServices::displaysUpdated).
void FireScriptDisplaysUpdated();
