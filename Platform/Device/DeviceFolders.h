#pragma once
// The application's folders, laid out as on the device (Documents, Library, Library/Caches) under
// one root folder, and the application bundle: the folder of the running executable, beside
// which the player's data folder lies. The root is chosen by SetDeviceRootFolder (the engine's
// start option deviceRoot), else by the command-line option "-device-root <folder>", else it is
// "$XDG_DATA_HOME/Skarrow" (or "$HOME/.local/share/Skarrow"). Tests always set it to a temporary
// folder. Setting a root makes its three folders (with their parents); a folder is also made when
// it is asked for. A folder that cannot be made is logged and its path still answered.
//
// Thread rules: any thread; setting the root while other threads ask gives them either root.
#include "Runtime/Memory/EngineString.h"

constexpr const char* kDeviceRootOption = "device-root";

// Chooses the root and makes Documents, Library and Library/Caches under it; false (each failure
// logged) when one of them cannot be made. Null or "" goes back to the default choice and makes
// nothing.
bool SetDeviceRootFolder(const char* path);
EngineString GetDeviceRootFolder();

EngineString GetDocumentsDirectory();
EngineString GetLibraryDirectory();
EngineString GetCachesDirectory();

// The folder of the running executable (/proc/self/exe), asked once and kept for the process;
// empty when the system does not tell.
EngineString GetMainBundlePath();
