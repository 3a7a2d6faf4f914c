/*
 * Keeps one dialog object in step with the request flag. The setter only changes the record;
 * creation and destruction both happen in the update, which finds the object through its instance
 * id instead of a stored pointer.
 */
#include "Runtime/Player/UserAuthorizationDialog.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr const char* kDialogClassName = "UserAuthorizationDialog";
// Hide flags of the dialog object.
constexpr uint32_t kDialogHideFlags = 1;
} // namespace

UserAuthorizationDialogRecord& GetUserAuthorizationDialogRecord()
{
    static UserAuthorizationDialogRecord s_Record;
    return s_Record;
}

void SetUserAuthorizationRequestPending(bool pending)
{
    GetUserAuthorizationDialogRecord().requestPending = pending ? 1 : 0;
}

GameObject* GetUserAuthorizationDialogObject()
{
    // Looking up the id gives null once the object is gone, so a dialog destroyed elsewhere leaves
    // no dangling pointer.
    Object* object = Object::IDToPointer(GetUserAuthorizationDialogRecord().dialogInstanceID);
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

Vexel::Component* UpdateUserAuthorizationDialog()
{
    UserAuthorizationDialogRecord& record = GetUserAuthorizationDialogRecord();
    GameObject* dialog = GetUserAuthorizationDialogObject();
    if (record.requestPending == 0)
    {
        // The id is cleared before the object is destroyed, so code running during the destruction
        // already finds no dialog.
        record.dialogInstanceID = 0;
        if (dialog != nullptr)
            DestroyObjectImmediate(dialog);
        return nullptr;
    }
    if (dialog == nullptr)
    {
        dialog = CreateGameObject("", "Transform", nullptr);
        if (dialog == nullptr)
            return nullptr;
        EngineString error;
        if (AddComponentByName(*dialog, kDialogClassName, &error) == nullptr)
            SK_LOG_ERROR_OBJ(error.c_str(), dialog->GetInstanceID());
        // The id is stored even when the component could not be added. The next update then finds
        // this object and neither creates another nor logs again.
        record.dialogInstanceID = dialog->GetInstanceID();
        dialog->SetHideFlags(kDialogHideFlags);
    }
    // What the dialog class requires comes before it: the dialog is the last component.
    const size_t count = dialog->GetComponentCount();
    // With only the transform, count is 1 and the answer is null.
    return count > 1 ? &dialog->GetComponentAtIndex(count - 1) : nullptr;
}
