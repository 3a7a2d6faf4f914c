// The game's language resources of "globalgamemanagers" (PlayerDataBuilder.h): short hand-written
// tables of "[Key] text" entries keyed by the names of Skarrow.TextId, one per language, as the
// game's texts read them from the resources. Both end with the display names of the playable
// characters (CharacterCatalog), keyed by their text ids.
#include "Tools/DataBuilder/PlayerDataBuilder.h"

const LanguageResource kLanguageResources[kLanguageResourceCount] = {
    {"localization/strings_english", "Strings_English",
     "The game's English texts.\n"
     "[Ok] OK\n[Cancel] Cancel\n[Yes] Yes\n[No] No\n[Close] Close\n[Continue] Continue\n"
     "[Loading] Loading...\n[Settings] Settings\n[Sound] Sound\n[Music] Music\n"
     "[Notifications] Notifications\n[GameCenterFriends] Game Center friends\n[Coins] Coins\n"
     "[Keys] Keys\n[Score] Score\n[HighScore] High score\n[Play] Play\n[Retry] Retry\n[Shop] Shop\n"
     "[RewardTitle] Your reward\n[EventEndsIn] Ends in {0}\n"
     "[339] Runner\n[340] Sprinter\n[341] Skater\n[342] Climber\n[343] Drifter\n[346] Painter\n"
     "[348] Captain\n[347] Rocker\n[344] Dancer\n[345] Hacker\n[349] Boxer\n[350] Surfer\n"
     "[351] Pilot\n[352] Ranger\n[353] Legend\n[354] Autumn\n[355] Ghost\n[356] Lifeguard\n"
     "[357] Camper\n[358] Gardener\n[359] Bunny\n[360] Wizard\n[361] Diver\n[362] Jester\n"
     "[363] Keeper\n[364] Scholar\n[365] Hunter\n[366] Snowman\n[369] Sweetheart\n[370] Reindeer\n"
     "[371] Clover\n[372] Prankster\n[1025] Striker\n[1027] Explorer\n[1128] Knight\n"
     "[1130] Mariner\n[1167] Friend\n[367] Harvester\n[368] Sailor\n[1219] Astronaut\n"
     "[1246] Monarch\n[1270] Traveller\n[1288] Samurai\n[1297] Rider\n[1304] Vampire\n[1322] Elf\n"
     "[1340] Dragon\n[1349] Cupid\n[1361] Robot\n[1370] Scout\n[1386] Athlete\n[1391] Archer\n"
     "[1400] Magician\n[1403] Witch\n[1409] Chef\n[1454] Detective\n[1489] Muralist\n[1499] Pirate\n"
     "[1512] Musician\n[1530] Student\n"},
    {"localization/strings_german", "Strings_German",
     "Die deutschen Texte des Spiels.\n"
     "[Ok] OK\n[Cancel] Abbrechen\n[Yes] Ja\n[No] Nein\n[Close] Schlie\xc3\x9f"
     "en\n[Continue] Weiter\n"
     "[Loading] L\xc3\xa4"
     "dt...\n[Settings] Einstellungen\n[Sound] T\xc3\xb6ne\n[Music] Musik\n"
     "[Notifications] Mitteilungen\n[GameCenterFriends] Game-Center-Freunde\n[Coins] M\xc3\xbcnzen\n"
     "[Keys] Schl\xc3\xbcssel\n[Score] Punkte\n[HighScore] Bestwert\n[Play] Spielen\n[Retry] Nochmal\n"
     "[Shop] Laden\n[RewardTitle] Deine Belohnung\n[EventEndsIn] Endet in {0}\n"
     "[339] Runner\n[340] Sprinter\n[341] Skater\n[342] Climber\n[343] Drifter\n[346] Painter\n"
     "[348] Captain\n[347] Rocker\n[344] Dancer\n[345] Hacker\n[349] Boxer\n[350] Surfer\n"
     "[351] Pilot\n[352] Ranger\n[353] Legend\n[354] Autumn\n[355] Ghost\n[356] Lifeguard\n"
     "[357] Camper\n[358] Gardener\n[359] Bunny\n[360] Wizard\n[361] Diver\n[362] Jester\n"
     "[363] Keeper\n[364] Scholar\n[365] Hunter\n[366] Snowman\n[369] Sweetheart\n[370] Reindeer\n"
     "[371] Clover\n[372] Prankster\n[1025] Striker\n[1027] Explorer\n[1128] Knight\n"
     "[1130] Mariner\n[1167] Friend\n[367] Harvester\n[368] Sailor\n[1219] Astronaut\n"
     "[1246] Monarch\n[1270] Traveller\n[1288] Samurai\n[1297] Rider\n[1304] Vampire\n[1322] Elf\n"
     "[1340] Dragon\n[1349] Cupid\n[1361] Robot\n[1370] Scout\n[1386] Athlete\n[1391] Archer\n"
     "[1400] Magician\n[1403] Witch\n[1409] Chef\n[1454] Detective\n[1489] Muralist\n[1499] Pirate\n"
     "[1512] Musician\n[1530] Student\n"},
};
