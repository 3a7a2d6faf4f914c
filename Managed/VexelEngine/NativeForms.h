#pragma once
// Native forms of engine API records: what a record becomes when managed code hands it to a native
// function, converted the way the script runtime's platform-invoke marshalling converts values.
// A HumanBone crosses with its two strings as newly allocated UTF-8 C strings (the runtime's
// marshalling buffers, null for null) and its payload copied; converting back makes new managed
// strings; releasing frees the C strings. Records that hold references the runtime cannot marshal
// (HostData's address array, the mouse hit's game object, the Game Center records' textures and
// the leaderboard's model object, the physics collision and controller-hit records' components)
// have no native form: converting either way raises
// System.Runtime.InteropServices.MarshalDirectiveException naming the field, and releasing does
// nothing.
#include <cstddef>
#include "VexelEngine/HumanBone.h"

// The native form of VexelEngine.HumanBone: two C string pointers, then the 44 payload bytes
// (52 bytes with 32-bit pointers).
struct HumanBoneNativeForm
{
    char* firstName;
    char* secondName;
    VexelEngine_HumanLimit_t payload;
};
constexpr size_t kHumanBonePayloadSize = 44;
constexpr size_t kHumanBoneNativeSize32 = 52;
static_assert(sizeof(VexelEngine_HumanLimit_t) == kHumanBonePayloadSize);
static_assert(offsetof(HumanBoneNativeForm, payload) == 2 * sizeof(char*));
static_assert(kHumanBoneNativeSize32 == 2 * 4 + kHumanBonePayloadSize);

void HumanBoneToNative(const VexelEngine_HumanBone_t& managed, HumanBoneNativeForm& native);
void HumanBoneFromNative(const HumanBoneNativeForm& native, VexelEngine_HumanBone_t& managed);
void HumanBoneFreeNative(HumanBoneNativeForm& native);

// The records without a native form. Each ToNative / FromNative raises the marshal-directive
// exception; FreeNative does nothing. `native` is the caller's buffer, never touched.
struct VexelEngine_HostData_t;
struct VexelEngine_SendMouseEvents_HitInfo_t;
struct VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t;
struct VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t;
struct VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t;

[[noreturn]] void HostDataToNative(const VexelEngine_HostData_t& managed, void* native);
[[noreturn]] void HostDataFromNative(const void* native, VexelEngine_HostData_t& managed);
void HostDataFreeNative(void* native);
[[noreturn]] void HitInfoToNative(const VexelEngine_SendMouseEvents_HitInfo_t& managed, void* native);
[[noreturn]] void HitInfoFromNative(const void* native, VexelEngine_SendMouseEvents_HitInfo_t& managed);
void HitInfoFreeNative(void* native);
[[noreturn]] void
GcUserProfileDataToNative(const VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t& managed,
                          void* native);
[[noreturn]] void
GcUserProfileDataFromNative(const void* native,
                            VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t& managed);
void GcUserProfileDataFreeNative(void* native);
[[noreturn]] void GcAchievementDescriptionDataToNative(
    const VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t& managed, void* native);
[[noreturn]] void GcAchievementDescriptionDataFromNative(
    const void* native, VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t& managed);
void GcAchievementDescriptionDataFreeNative(void* native);
[[noreturn]] void GcLeaderboardToNative(const VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t& managed,
                                        void* native);
[[noreturn]] void GcLeaderboardFromNative(const void* native,
                                          VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t& managed);
void GcLeaderboardFreeNative(void* native);

struct VexelEngine_Collision_t;
struct VexelEngine_Collision2D_t;
struct VexelEngine_ControllerColliderHit_t;

[[noreturn]] void CollisionToNative(const VexelEngine_Collision_t& managed, void* native);
[[noreturn]] void CollisionFromNative(const void* native, VexelEngine_Collision_t& managed);
void CollisionFreeNative(void* native);
[[noreturn]] void Collision2DToNative(const VexelEngine_Collision2D_t& managed, void* native);
[[noreturn]] void Collision2DFromNative(const void* native, VexelEngine_Collision2D_t& managed);
void Collision2DFreeNative(void* native);
[[noreturn]] void ControllerColliderHitToNative(const VexelEngine_ControllerColliderHit_t& managed,
                                                void* native);
[[noreturn]] void ControllerColliderHitFromNative(const void* native,
                                                  VexelEngine_ControllerColliderHit_t& managed);
void ControllerColliderHitFreeNative(void* native);
