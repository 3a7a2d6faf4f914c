// The power-ups of the game scene (AddGameScenePowerups, PlayerDataBuilder.h): the character rig's
// stand-in on the player with its board mount, and the hoverboard with the store's board side and
// the item power-up on an object of their own.
#include <string>
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// The game's script on the object, stored bound with its fields and not woken in the builder when
// the game's classes are at hand (its managed instance), else by class name (null). `ok` turns false
// when neither works.
QorvObject* AddPowerupScript(GameObject& gameObject, const char* className, FileObjects& objects,
                             int64_t& pathID, bool& ok)
{
    QorvClass* klass =
        GetCilManagerPtr() != nullptr
            ? Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className)
            : nullptr;
    if (klass == nullptr)
    {
        ok = ok && AddGameScript(gameObject, className, objects, pathID);
        return nullptr;
    }
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    QorvObject* added =
        script != nullptr ? AddUnwokenScriptComponent(gameObject, *script, objects, pathID++) : nullptr;
    if (added == nullptr)
    {
        Fail(std::string("the game scene cannot hold a ") + className);
        ok = false;
    }
    return added;
}
} // namespace

bool DataBuilderObjects::AddGameScenePowerups(GameObject& player, FileObjects& objects, int64_t& pathID)
{
    GameObject* mount = AddGameObject(kGameSceneBoardMount, &player, Vector3f(0, 0, 0), objects, pathID);
    GameObject* powerups = AddGameObject(kGameScenePowerups, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (mount == nullptr || powerups == nullptr)
        return false;
    bool ok = true;
    if (QorvObject* rig = AddPowerupScript(player, "CharacterRig", objects, pathID, ok))
        ok = ok && SetObjectField(rig, "boardMount", Scripting::GetOrCreateManagedObject(mount));
    // The board side before the hoverboard, which finds it on the object when it starts.
    AddPowerupScript(*powerups, "HoverboardBoards", objects, pathID, ok);
    AddPowerupScript(*powerups, "Hoverboard", objects, pathID, ok);
    AddPowerupScript(*powerups, "ItemPowerup", objects, pathID, ok);
    return ok;
}
