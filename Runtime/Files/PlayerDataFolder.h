#pragma once
// The player's data folder: "-data-folder <folder>" on the command line, else the generated data
// folder "Data" beside the player (the local handler's GetDataPath). The player passes the folder
// to StartEngine as a start option; the start stage that sets it checks it with
// CheckPlayerDataFolder. SetUpPlayerDataFolder does the whole choice at once for a program that
// has called SetupArgv and created the file system, before the first file is opened.
#include "Runtime/Memory/EngineString.h"

constexpr const char* kDataFolderOption = "data-folder";

// The option's folder (a relative one made absolute against the process's working folder), else
// "Data" beside the player. Empty, with the error logged, when the option is given without a
// folder.
EngineString ChoosePlayerDataFolder();
// Whether the folder exists as a folder. Otherwise logs the error "Data folder '%s' not found
// (the game's data is looked for there; give another folder with -data-folder <folder>)" (or
// "... is not a folder ...") and answers false.
bool CheckPlayerDataFolder(const EngineString& folder);
// Chooses and checks the folder and makes it the file system's data folder (relative paths such
// as "level0" resolve against it). False when there is no such folder or no file system; the
// data folder is left as it was then.
bool SetUpPlayerDataFolder();
