// Native forms of the engine API's records (NativeForms.h).
#include "Managed/VexelEngine/NativeForms.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/PlatformInvoke.h"

using qorv::vm::PlatformInvoke;

// Overwrites both string pointers without releasing what they held, so a form that is reused must
// go through HumanBoneFreeNative first. After this call the form owns two buffers that the same
// function has to release.
void HumanBoneToNative(const VexelEngine_HumanBone_t& managed, HumanBoneNativeForm& native)
{
    native.firstName = PlatformInvoke::MarshalStringToCString(managed.firstName);
    native.secondName = PlatformInvoke::MarshalStringToCString(managed.secondName);
    // A plain struct copy: the payload has no strings to convert and needs no release.
    native.payload = managed.payload;
}

// Reads the C strings without releasing them. The native form still owns its buffers afterwards,
// so a round trip is ToNative, the native call, FromNative, then FreeNative.
void HumanBoneFromNative(const HumanBoneNativeForm& native, VexelEngine_HumanBone_t& managed)
{
    managed.firstName = PlatformInvoke::MarshalCStringToString(native.firstName);
    managed.secondName = PlatformInvoke::MarshalCStringToString(native.secondName);
    managed.payload = native.payload;
}

void HumanBoneFreeNative(HumanBoneNativeForm& native)
{
    PlatformInvoke::MarshalFree(native.firstName);
    // Clearing the pointer keeps the form from holding the address of a released buffer, so a
    // later release or conversion back does not see the old one. The payload is left as it was.
    native.firstName = nullptr;
    PlatformInvoke::MarshalFree(native.secondName);
    native.secondName = nullptr;
}

namespace
{
// Must not return. The conversion functions that end in it are declared noreturn in the header,
// and returning from such a function is undefined behaviour.
[[noreturn]] void Refuse(const char* message)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetMarshalDirectiveException(message));
}

// Each message names one field and its record, and both directions of that record's conversion
// share it, so the exception text is the same whichever way the conversion was tried.
constexpr const char* kHostData = "Cannot marshal field 'm_IP' of type 'HostData'.";
constexpr const char* kHitInfo =
    "Cannot marshal field 'target' of type 'HitInfo': Reference type field marshaling is not supported.";
constexpr const char* kUserProfile = "Cannot marshal field 'image' of type 'GcUserProfileData': Reference "
                                     "type field marshaling is not supported.";
constexpr const char* kAchievementDescription =
    "Cannot marshal field 'm_Image' of type "
    "'GcAchievementDescriptionData': Reference type field marshaling "
    "is not supported.";
constexpr const char* kLeaderboard = "Cannot marshal field 'm_GenericLeaderboard' of type 'GcLeaderboard': "
                                     "Reference type field marshaling is not supported.";
} // namespace

// The parameters are unnamed because neither is read: the refusal depends on the record's type and
// not on its contents, so even a record with a null field is refused.
void HostDataToNative(const VexelEngine_HostData_t&, void*)
{
    Refuse(kHostData);
}
void HostDataFromNative(const void*, VexelEngine_HostData_t&)
{
    Refuse(kHostData);
}
// Has nothing to release, since HostDataToNative always raises before anything could be allocated.
// The empty body still lets the record offer the same three functions as HumanBone.
void HostDataFreeNative(void*) {}

void HitInfoToNative(const VexelEngine_SendMouseEvents_HitInfo_t&, void*)
{
    Refuse(kHitInfo);
}
void HitInfoFromNative(const void*, VexelEngine_SendMouseEvents_HitInfo_t&)
{
    Refuse(kHitInfo);
}
void HitInfoFreeNative(void*) {}

void GcUserProfileDataToNative(const VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t&, void*)
{
    Refuse(kUserProfile);
}
void GcUserProfileDataFromNative(const void*, VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t&)
{
    Refuse(kUserProfile);
}
void GcUserProfileDataFreeNative(void*) {}

void GcAchievementDescriptionDataToNative(
    const VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t&, void*)
{
    Refuse(kAchievementDescription);
}
void GcAchievementDescriptionDataFromNative(
    const void*, VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t&)
{
    Refuse(kAchievementDescription);
}
void GcAchievementDescriptionDataFreeNative(void*) {}

void GcLeaderboardToNative(const VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t&, void*)
{
    Refuse(kLeaderboard);
}
void GcLeaderboardFromNative(const void*, VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t&)
{
    Refuse(kLeaderboard);
}
void GcLeaderboardFreeNative(void*) {}

namespace
{
// This reopens the file's unnamed namespace, which is one and the same throughout a translation
// unit, so the functions below can still call the Refuse defined above.
constexpr const char* kCollision = "Cannot marshal field 'm_Rigidbody' of type 'Collision': Reference type "
                                   "field marshaling is not supported.";
constexpr const char* kCollision2D = "Cannot marshal field 'm_Rigidbody' of type 'Collision2D': Reference "
                                     "type field marshaling is not supported.";
constexpr const char* kControllerColliderHit =
    "Cannot marshal field 'm_Controller' of type "
    "'ControllerColliderHit': Reference type field marshaling is not "
    "supported.";
} // namespace

void CollisionToNative(const VexelEngine_Collision_t&, void*)
{
    Refuse(kCollision);
}
void CollisionFromNative(const void*, VexelEngine_Collision_t&)
{
    Refuse(kCollision);
}
void CollisionFreeNative(void*) {}

void Collision2DToNative(const VexelEngine_Collision2D_t&, void*)
{
    Refuse(kCollision2D);
}
void Collision2DFromNative(const void*, VexelEngine_Collision2D_t&)
{
    Refuse(kCollision2D);
}
void Collision2DFreeNative(void*) {}

void ControllerColliderHitToNative(const VexelEngine_ControllerColliderHit_t&, void*)
{
    Refuse(kControllerColliderHit);
}
void ControllerColliderHitFromNative(const void*, VexelEngine_ControllerColliderHit_t&)
{
    Refuse(kControllerColliderHit);
}
// Does nothing rather than raise, so cleanup that runs after a refused conversion does not bring a
// second exception.
void ControllerColliderHitFreeNative(void*) {}
