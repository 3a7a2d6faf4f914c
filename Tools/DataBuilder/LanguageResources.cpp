// The game's language resources of "globalgamemanagers" (PlayerDataBuilder.h): short hand-written
// tables of "[Key] text" entries keyed by the names of Skarrow.TextId, one per language, as the
// game's texts read them from the resources. Both end with the display names of the playable
// characters (CharacterCatalog), the timed events' texts and the board names (the board
// catalogue's name text ids of boards 0 to 23), keyed by their text ids. Then the UI toolkit's
// localization tables: the multi-language table and its English key/value fallback.
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// Keep the first two tables in step: the same keys and the same {0} and {1} places in both
// languages. Non-ASCII letters are UTF-8 bytes. A hex escape swallows every hex digit after it, so
// a literal is split where the next letter is one: "\x9f" "en" would otherwise read as \x9fe.
// "T\xc3\xb6ne" needs no split, as n is no hex digit. In the comma-separated table a text holding
// a comma stands in quotes, as "Loading, please wait" does, or it would spill into the German
// column. Tap has an empty German field. More entries than kLanguageResourceCount do not compile.
const LanguageResource kLanguageResources[kLanguageResourceCount] = {
    {"localization/strings_english", "Strings_English",
     "The game's English texts.\n"
     "[Ok] OK\n[Cancel] Cancel\n[Yes] Yes\n[No] No\n[Close] Close\n[Continue] Continue\n"
     "[Loading] Loading...\n[Settings] Settings\n[Sound] Sound\n[Music] Music\n"
     "[Notifications] Notifications\n[GameCenterFriends] Game Center friends\n[Coins] Coins\n"
     "[Keys] Keys\n[Score] Score\n[HighScore] High score\n[Play] Play\n[Retry] Retry\n[Shop] Shop\n"
     "[RewardTitle] Your reward\n[EventEndsIn] Ends in {0}\n"
     "[701] Did you know?\n[1397] Tip of the day\n"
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
     "[1512] Musician\n[1530] Student\n"
     "[842] Limited time!\n[843] Win it before the event ends\n[845] Unlock {0} now\n[846] Win the {0} board\n"
     "[848] {0} {1}\n[850] Collect letters to win {0}\n[851] {0} is waiting for you\n"
     "[852] Unlock {0} for a limited time\n[853] Get the {0} board for a limited time\n[855] {0} joins the crew\n"
     "[856] Ride {0} before it is gone\n[858] Play every day\n[859] Rewards await\n[983] hour\n[984] hours\n"
     "[985] minute\n[986] minutes\n[1090] Event\n[1091] A special event is running\n[1094] Special event\n"
     "[1095] Join the event\n"
     "[287] Classic\n[288] Board 1\n[290] Board 2\n[292] Board 3\n[293] Board 4\n[294] Board 5\n"
     "[295] Board 6\n[296] Board 7\n[297] Board 8\n[298] Board 9\n[299] Board 10\n[301] Board 11\n"
     "[305] Board 12\n[307] Board 13\n[308] Board 14\n[310] Board 15\n[311] Board 16\n"
     "[313] Board 17\n[315] Board 18\n[316] Board 19\n[318] Comet\n[320] Board 21\n[324] Zephyr\n"
     "[326] Board 23\n"
     },
    {"localization/strings_german", "Strings_German",
     "Die deutschen Texte des Spiels.\n"
     "[Ok] OK\n[Cancel] Abbrechen\n[Yes] Ja\n[No] Nein\n[Close] Schlie\xc3\x9f"
     "en\n[Continue] Weiter\n"
     "[Loading] L\xc3\xa4"
     "dt...\n[Settings] Einstellungen\n[Sound] T\xc3\xb6ne\n[Music] Musik\n"
     "[Notifications] Mitteilungen\n[GameCenterFriends] Game-Center-Freunde\n[Coins] M\xc3\xbcnzen\n"
     "[Keys] Schl\xc3\xbcssel\n[Score] Punkte\n[HighScore] Bestwert\n[Play] Spielen\n[Retry] Nochmal\n"
     "[Shop] Laden\n[RewardTitle] Deine Belohnung\n[EventEndsIn] Endet in {0}\n"
     "[701] Schon gewusst?\n[1397] Tipp des Tages\n"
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
     "[1512] Musician\n[1530] Student\n"
     "[842] Nur f\xc3\xbcr kurze Zeit!\n[843] Gewinne es vor dem Ende des Events\n[845] Schalte {0} jetzt frei\n"
     "[846] Gewinne das Board {0}\n[848] {0} {1}\n[850] Sammle Buchstaben und gewinne {0}\n"
     "[851] {0} wartet auf dich\n[852] Schalte {0} f\xc3\xbcr kurze Zeit frei\n"
     "[853] Hol dir das Board {0} f\xc3\xbcr kurze Zeit\n[855] {0} ist dabei\n[856] Fahre {0}, solange es geht\n"
     "[858] Spiele jeden Tag\n[859] Belohnungen warten\n[983] Stunde\n[984] Stunden\n[985] Minute\n"
     "[986] Minuten\n[1090] Event\n[1091] Ein besonderes Event l\xc3\xa4uft\n[1094] Besonderes Event\n"
     "[1095] Mach mit\n"
     "[287] Classic\n[288] Board 1\n[290] Board 2\n[292] Board 3\n[293] Board 4\n[294] Board 5\n"
     "[295] Board 6\n[296] Board 7\n[297] Board 8\n[298] Board 9\n[299] Board 10\n[301] Board 11\n"
     "[305] Board 12\n[307] Board 13\n[308] Board 14\n[310] Board 15\n[311] Board 16\n"
     "[313] Board 17\n[315] Board 18\n[316] Board 19\n[318] Comet\n[320] Board 21\n[324] Zephyr\n"
     "[326] Board 23\n"
     },
    {"localization", "Localization",
     "KEY,English,German\n"
     "T701,Did you know?,Schon gewusst?\n"
     "T1397,Tip of the day,Tipp des Tages\n"
     "Loading,Loading...,L\xc3\xa4" "dt...\n"
     "Progress,\"Loading, please wait\",\"Laden, bitte warten\"\n"
     "Tap,Tap to continue,\n"
     "Tap Mobile,Tap the screen to continue,Tippe auf den Bildschirm\n"},
    {"english", "English",
     "// The UI toolkit's English texts.\n"
     "T701 = Did you know?\n"
     "T1397 = Tip of the day\n"
     "Loading = Loading...\n"
     "Progress = Loading, please wait\n"},
};
