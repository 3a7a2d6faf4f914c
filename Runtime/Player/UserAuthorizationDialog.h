#pragma once
// The user-authorization dialog: while a request for the user's authorization (camera, microphone)
// is pending, a hidden game object carries the "UserAuthorizationDialog" script component that
// draws the question; the immediate-mode GUI calls UpdateUserAuthorizationDialog each time it
// handles an event, which makes that object on first need and destroys it once no request is
// pending.
//
// The state is one process-wide record of four int32 values: its kind (3), the request-pending
// flag, a reserved 0 and the dialog object's instance id (0 when there is none); all but the kind
// are 0 at load.
//
// Thread rules: main thread only (the object model).
#include <cstdint>

class GameObject;
namespace Vexel
{
class Component;
}

struct UserAuthorizationDialogRecord
{
    int32_t kind = 3;
    int32_t requestPending = 0;
    int32_t reserved = 0;
    int32_t dialogInstanceID = 0;
};
static_assert(sizeof(UserAuthorizationDialogRecord) == 16, "four int32 values");

UserAuthorizationDialogRecord& GetUserAuthorizationDialogRecord();
// Marks a request as pending or answered (the request's side sets it; the dialog follows it at
// the next update).
void SetUserAuthorizationRequestPending(bool pending);

// While a request is pending: without a live dialog object, makes an unnamed one with the
// components "Transform" and "UserAuthorizationDialog" (a component that cannot be added is
// logged as an error, as every made game object's is), remembers its instance id and gives it
// hide flags 1; answers the object's "UserAuthorizationDialog" component (its last component
// after the transform), null when it has none. With no request pending: destroys a live dialog object at
// once and answers null. A dialog object destroyed by someone else counts as none.
Vexel::Component* UpdateUserAuthorizationDialog();
// The live dialog object, null when there is none.
GameObject* GetUserAuthorizationDialogObject();
