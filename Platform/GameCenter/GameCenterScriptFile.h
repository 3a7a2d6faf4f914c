#pragma once
// The Game Center stand-in's configuration file: a JSON object whose keys are the fields of
// GameCenterScript, each optional (a missing key keeps the script's default answer):
//
//   {"localPlayer": {"alias": "Ann", "id": "G:1", "underage": false, "photoFails": false},
//    "friends": [{"alias": "Bo", "id": "G:2"}],
//    "descriptions": [{"id": "first", "title": "First", "points": 10}],
//    "achievements": [{"id": "first", "percentCompleted": 50}],
//    "boards": [{"id": "laps", "title": "Laps", "maxRange": 100,
//                "scores": [{"category": "laps", "value": 12, "playerID": "G:2", "rank": 1}],
//                "localPlayerScore": {"category": "laps", "value": 9, "rank": 2}}],
//    "supported": true, "authenticationSucceeds": true, "authenticationError": "...",
//    "signInShowsView": false, "users": [...], "descriptionsError": "", "achievementsError": "",
//    "reportsSucceed": true, "scoresError": "", "resetSucceeds": true, "holdAnswers": false,
//    "answerOnThreads": false, "answerDelay": 0.0}
//
// Players have "alias", "id", "underage", "photoFails"; descriptions "id", "title",
// "achievedText", "unachievedText", "hidden", "points", "imageFails"; achievements "id",
// "percentCompleted", "completed", "hidden", "lastReportedDate"; scores "category", "value",
// "date", "formattedValue", "playerID", "rank". Dates are seconds since 1970-01-01 UTC.
//
// An unknown key, a value of the wrong kind (a text for a number, a fraction for a whole number,
// a number out of its field's range, a negative delay) or text that is not JSON refuses the whole
// file: nothing of it is taken. The file's path is a setting of whoever starts the layer (the
// player's "-game-center" option); nothing is read without one.
//
// Thread rules: any thread; the functions keep no state.
#include <string>
#include "Platform/GameCenter/GameCenter.h"

// Reads the JSON text into `script` (which holds the defaults for the keys the text lacks).
// False with `error` set, and `script` unchanged, for text the rules above refuse.
bool ReadGameCenterScript(const std::string& json, GameCenterScript& script, std::string& error);
// Reads the file; a file that cannot be read or is refused is logged with its path and answers
// false, `script` unchanged.
bool LoadGameCenterScriptFile(const char* path, GameCenterScript& script);
