/*
 * Each query fetches the settings pointer anew and checks it for null, so nothing is cached and a
 * call after loading sees the loaded values.
 */
#include "Player/Display/PlayerSettingQueries.h"
#include "Runtime/Managers/PlayerSettings.h"

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

int32_t GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int32_t GetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}
