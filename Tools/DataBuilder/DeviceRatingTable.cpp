// The game's graphics device rating table of "globalgamemanagers" (PlayerDataBuilder.h): fragments
// of lower-cased graphics device names with their scores, read by Skarrow.GpuTier.
#include "Tools/DataBuilder/PlayerDataBuilder.h"

const LanguageResource kDeviceRatingTable = {
    "settings/gputiers", "GpuTiers",
    "# Fragments of lower-cased graphics device names and their scores: the longest fragment the\n"
    "# device name contains gives the score. Fragments are lower case and hold no blanks.\n"
    "adreno 700\n"
    "mali 600\n"
    "mali-400 500\n"
    "mali-t628 1100\n"
    "mali-t760 1200\n"
    "powervr 800\n"
    "tegra 900\n"};
