// The start-up test scene (WriteBootstrapSceneLevel, PlayerDataBuilder.h) and the game scene's start-up
// object (AddGameBootstrapObject). The test scene is one root object carrying
// the game's start-up behaviour, so that the player starts the game's services as the first scene
// starts and hears the shell's pause, resume and quit, and the game's analytics trace, which logs
// every call that reached analytics.
#include <cstdint>
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace BootstrapSceneData
{
bool MakeBootstrapScene(DataBuilderObjects::FileObjects& objects)
{
    int64_t pathID = 10;
    GameObject* root = DataBuilderObjects::AddGameObject(kBootstrapSceneRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    return root != nullptr && DataBuilderObjects::AddSceneScript(*root, "AnalyticsTrace", objects, pathID) &&
           DataBuilderObjects::AddSceneScript(*root, "GameBootstrap", objects, pathID);
}
} // namespace BootstrapSceneData

bool AddGameBootstrapObject(DataBuilderObjects::FileObjects& objects, int64_t& pathID)
{
    GameObject* root = DataBuilderObjects::AddGameObject(kBootstrapSceneRoot, nullptr, Vector3f(0, 0, 0), objects, pathID);
    return root != nullptr && DataBuilderObjects::AddSceneScript(*root, "GameBootstrap", objects, pathID);
}

bool WriteBootstrapSceneLevel(const char* folder, const char* name)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the start-up scene needs the persistent manager");
    const GameScriptsScope scripts;
    return DataBuilderObjects::WriteObjects(folder, name, &BootstrapSceneData::MakeBootstrapScene);
}
