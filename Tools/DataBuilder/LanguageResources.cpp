// The game's language resources of "globalgamemanagers" (PlayerDataBuilder.h): short hand-written
// tables of "[Key] text" entries keyed by the names of Skarrow.TextId, one per language, as the
// game's texts read them from the resources.
#include "Tools/DataBuilder/PlayerDataBuilder.h"

const LanguageResource kLanguageResources[kLanguageResourceCount] = {
    {"localization/strings_english", "Strings_English",
     "The game's English texts.\n"
     "[Ok] OK\n[Cancel] Cancel\n[Yes] Yes\n[No] No\n[Close] Close\n[Continue] Continue\n"
     "[Loading] Loading...\n[Settings] Settings\n[Sound] Sound\n[Music] Music\n"
     "[Notifications] Notifications\n[GameCenterFriends] Game Center friends\n[Coins] Coins\n"
     "[Keys] Keys\n[Score] Score\n[HighScore] High score\n[Play] Play\n[Retry] Retry\n[Shop] Shop\n"
     "[RewardTitle] Your reward\n[EventEndsIn] Ends in {0}\n"},
    {"localization/strings_german", "Strings_German",
     "Die deutschen Texte des Spiels.\n"
     "[Ok] OK\n[Cancel] Abbrechen\n[Yes] Ja\n[No] Nein\n[Close] Schlie\xc3\x9f"
     "en\n[Continue] Weiter\n"
     "[Loading] L\xc3\xa4"
     "dt...\n[Settings] Einstellungen\n[Sound] T\xc3\xb6ne\n[Music] Musik\n"
     "[Notifications] Mitteilungen\n[GameCenterFriends] Game-Center-Freunde\n[Coins] M\xc3\xbcnzen\n"
     "[Keys] Schl\xc3\xbcssel\n[Score] Punkte\n[HighScore] Bestwert\n[Play] Spielen\n[Retry] Nochmal\n"
     "[Shop] Laden\n[RewardTitle] Deine Belohnung\n[EventEndsIn] Endet in {0}\n"},
};
