#pragma once
// The application's folders, laid out as on the device (Documents, Library, Library/Caches) under
// one root folder, and the application bundle: the folder of the running executable, beside
// which the player's data folder lies. The root is chosen by SetDeviceRootFolder, else by the command-line
// option
// "-device-root <folder>", else it is "$XDG_DATA_HOME/Skarrow" (or "$HOME/.local/share/Skarrow").
// Tests always set it to a temporary folder. A folder is created (with its parents) when it is
// asked for; a folder that cannot be created is logged and its path still answered.
//
// Thread rules: any thread; setting the root while other threads ask gives them either root.
#include "Runtime/Memory/EngineString.h"

constexpr const char* kDeviceRootOption = "device-root";

void SetDeviceRootFolder(const char* path);
EngineString GetDeviceRootFolder();

EngineString GetDocumentsDirectory();
EngineString GetLibraryDirectory();
EngineString GetCachesDirectory();

// The folder of the running executable (/proc/self/exe), asked once and kept for the process;
// empty when the system does not tell.
EngineString GetMainBundlePath();
