/*
 * Builds and hands out the one record of engine classes and methods that native code looks up in
 * the managed engine assembly. A constant table pairs each field's byte offset with the names to
 * look up, and one loop over it fills the whole record, so there is no assignment per field. The
 * record is made on the first request and its build and clear functions are then registered, which
 * lets a later rebuild replace it with fresh lookups. The current record pointer and the two
 * callback lists are shared static state used without a lock, so building, rebuilding and clearing
 * must not overlap with readers.
 */
#include "Runtime/Cil/CoreScriptingClasses.h"
#include <cstddef>
#include <new>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/CallbackArray.h"

namespace
{
// Passed to all four lookups in FillEntry, whatever the namespace of the row:
// VexelEngine.Rendering and VexelEngine.iOS rows are sought in this assembly too. A class from
// another assembly cannot be listed unless the entry also gains an assembly name.
constexpr const char* kEngineAssembly = "VexelEngine.dll";

// Decides both which lookup runs and what type is written at the offset. The kind therefore has to
// agree with the declared type of the field, because FillEntry writes through a cast and the
// compiler cannot compare the two.
enum EntryKind : uint8_t
{
    // The field is a QorvClass pointer. The methodName of such a row is null and is not read.
    kClassEntry,
    // The field is a ScriptingMethodHandle. The row names the class itself, so it does not depend
    // on a class row for the same class or on being placed after one.
    kMethodEntry,
};

// One row of the lookup table: where the result goes, and what to look up. For example, the row
// for cameraFireOnPreCull has kind kMethodEntry, the names "VexelEngine", "Camera" and
// "FireOnPreCull", and optional false, so it becomes a FindMethodRequired call whose result is
// stored in that field.
struct Entry
{
    // Byte offset inside CoreScriptingClasses, taken with offsetof. Moving or reordering fields in
    // the record needs no edit here, since a recompile yields the new offsets; renaming or
    // removing a field breaks the build at its row.
    size_t offset;
    // Must match the type of the field at the offset. A wrong kind still compiles and stores a
    // value of the other type there.
    EntryKind kind;
    // The full dotted namespace, such as "VexelEngine.SocialPlatforms.GameCenter", kept apart from
    // the class name because the lookups take the two as separate arguments.
    const char* namespaceName;
    // The managed name, which may differ from the field's name: the field rpc is filled from the
    // class "RPC", and internalAndroidJNIHelper from "_AndroidJNIHelper". Only this string affects
    // the lookup.
    const char* className;
    // Null in class rows, set in method rows. Only the method name is given, with no parameter
    // list, so a row cannot tell overloads apart.
    const char* methodName;
    // Chooses between the Optional and Required form of the lookup. It applies to the row alone,
    // not to the class: Camera is optional as a class while its FireOnPreCull row is required, and
    // both DiagnosticSwitch rows are optional.
    bool optional;
};

// In record order.
const Entry kEntries[] = {
    {offsetof(CoreScriptingClasses, internalAndroidJNIHelper), kClassEntry, "VexelEngine",
     "_AndroidJNIHelper", nullptr, true},
    {offsetof(CoreScriptingClasses, androidJNIHelper), kClassEntry, "VexelEngine", "AndroidJNIHelper",
     nullptr, true},
    {offsetof(CoreScriptingClasses, animationCurve), kClassEntry, "VexelEngine", "AnimationCurve", nullptr,
     false},
    {offsetof(CoreScriptingClasses, animator), kClassEntry, "VexelEngine", "Animator", nullptr, true},
    {offsetof(CoreScriptingClasses, applicationCallLogCallback), kMethodEntry, "VexelEngine", "Application",
     "CallLogCallback", false},
    {offsetof(CoreScriptingClasses, assemblyIsEditorAssembly), kClassEntry, "VexelEngine",
     "AssemblyIsEditorAssembly", nullptr, false},
    {offsetof(CoreScriptingClasses, assetBundleCreateRequest), kClassEntry, "VexelEngine",
     "AssetBundleCreateRequest", nullptr, false},
    {offsetof(CoreScriptingClasses, assetBundleRequest), kClassEntry, "VexelEngine", "AssetBundleRequest",
     nullptr, false},
    {offsetof(CoreScriptingClasses, asyncOperation), kClassEntry, "VexelEngine", "AsyncOperation", nullptr,
     false},
    {offsetof(CoreScriptingClasses, attributeHelperEngineCheckIsEditorScript), kMethodEntry, "VexelEngine",
     "AttributeHelperEngine", "CheckIsEditorScript", false},
    {offsetof(CoreScriptingClasses, attributeHelperEngineGetDefaultExecutionOrderFor), kMethodEntry,
     "VexelEngine", "AttributeHelperEngine", "GetDefaultExecutionOrderFor", false},
    {offsetof(CoreScriptingClasses, attributeHelperEngineGetParentTypeDisallowingMultipleInclusion),
     kMethodEntry, "VexelEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion",
     false},
    {offsetof(CoreScriptingClasses, attributeHelperEngineGetRequiredComponents), kMethodEntry, "VexelEngine",
     "AttributeHelperEngine", "GetRequiredComponents", false},
    {offsetof(CoreScriptingClasses, audioSettingsInvokeOnAudioConfigurationChanged), kMethodEntry,
     "VexelEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged", false},
    {offsetof(CoreScriptingClasses, bitStream), kClassEntry, "VexelEngine", "BitStream", nullptr, false},
    {offsetof(CoreScriptingClasses, boneWeight), kClassEntry, "VexelEngine", "BoneWeight", nullptr, true},
    {offsetof(CoreScriptingClasses, bounds), kClassEntry, "VexelEngine", "Bounds", nullptr, true},
    {offsetof(CoreScriptingClasses, cacheIndex), kClassEntry, "VexelEngine", "CacheIndex", nullptr, true},
    {offsetof(CoreScriptingClasses, camera), kClassEntry, "VexelEngine", "Camera", nullptr, true},
    {offsetof(CoreScriptingClasses, cameraFireOnPostRender), kMethodEntry, "VexelEngine", "Camera",
     "FireOnPostRender", false},
    {offsetof(CoreScriptingClasses, cameraFireOnPreCull), kMethodEntry, "VexelEngine", "Camera",
     "FireOnPreCull", false},
    {offsetof(CoreScriptingClasses, cameraFireOnPreRender), kMethodEntry, "VexelEngine", "Camera",
     "FireOnPreRender", false},
    {offsetof(CoreScriptingClasses, color), kClassEntry, "VexelEngine", "Color", nullptr, true},
    {offsetof(CoreScriptingClasses, color32), kClassEntry, "VexelEngine", "Color32", nullptr, true},
    {offsetof(CoreScriptingClasses, component), kClassEntry, "VexelEngine", "Component", nullptr, false},
    {offsetof(CoreScriptingClasses, coroutine), kClassEntry, "VexelEngine", "Coroutine", nullptr, false},
    {offsetof(CoreScriptingClasses, cullingGroupSendEvents), kMethodEntry, "VexelEngine", "CullingGroup",
     "SendEvents", false},
    {offsetof(CoreScriptingClasses, defaultExecutionOrder), kClassEntry, "VexelEngine",
     "DefaultExecutionOrder", nullptr, true},
    {offsetof(CoreScriptingClasses, diagnosticSwitch), kClassEntry, "VexelEngine", "DiagnosticSwitch",
     nullptr, true},
    {offsetof(CoreScriptingClasses, diagnosticSwitchAppendDiagnosticSwitchToList), kMethodEntry,
     "VexelEngine", "DiagnosticSwitch", "AppendDiagnosticSwitchToList", true},
    {offsetof(CoreScriptingClasses, display), kClassEntry, "VexelEngine", "Display", nullptr, true},
    {offsetof(CoreScriptingClasses, displayFireDisplaysUpdated), kMethodEntry, "VexelEngine", "Display",
     "FireDisplaysUpdated", false},
    {offsetof(CoreScriptingClasses, displayRecreateDisplayList), kMethodEntry, "VexelEngine", "Display",
     "RecreateDisplayList", false},
    {offsetof(CoreScriptingClasses, enumInfoCreateEnumInfoFromNativeEnum), kMethodEntry, "VexelEngine",
     "EnumInfo", "CreateEnumInfoFromNativeEnum", true},
    {offsetof(CoreScriptingClasses, genericMixerPlayable), kClassEntry, "VexelEngine.Experimental.Director",
     "GenericMixerPlayable", nullptr, false},
    {offsetof(CoreScriptingClasses, playable), kClassEntry, "VexelEngine.Experimental.Director", "Playable",
     nullptr, true},
    {offsetof(CoreScriptingClasses, scriptPlayable), kClassEntry, "VexelEngine.Experimental.Director",
     "ScriptPlayable", nullptr, false},
    {offsetof(CoreScriptingClasses, gradient), kClassEntry, "VexelEngine", "Gradient", nullptr, false},
    {offsetof(CoreScriptingClasses, gradientAlphaKey), kClassEntry, "VexelEngine", "GradientAlphaKey",
     nullptr, true},
    {offsetof(CoreScriptingClasses, gradientColorKey), kClassEntry, "VexelEngine", "GradientColorKey",
     nullptr, true},
    {offsetof(CoreScriptingClasses, hideInInspector), kClassEntry, "VexelEngine", "HideInInspector", nullptr,
     true},
    {offsetof(CoreScriptingClasses, hostData), kClassEntry, "VexelEngine", "HostData", nullptr, false},
    {offsetof(CoreScriptingClasses, imageEffectOpaque), kClassEntry, "VexelEngine", "ImageEffectOpaque",
     nullptr, true},
    {offsetof(CoreScriptingClasses, imageEffectTransformsToLDR), kClassEntry, "VexelEngine",
     "ImageEffectTransformsToLDR", nullptr, true},
    {offsetof(CoreScriptingClasses, localNotification), kClassEntry, "VexelEngine.iOS", "LocalNotification",
     nullptr, false},
    {offsetof(CoreScriptingClasses, onDemandResourcesRequest), kClassEntry, "VexelEngine.iOS",
     "OnDemandResourcesRequest", nullptr, true},
    {offsetof(CoreScriptingClasses, remoteNotification), kClassEntry, "VexelEngine.iOS", "RemoteNotification",
     nullptr, false},
    {offsetof(CoreScriptingClasses, iSerializationCallbackReceiver), kClassEntry, "VexelEngine",
     "ISerializationCallbackReceiver", nullptr, false},
    {offsetof(CoreScriptingClasses, iSerializationCallbackReceiverOnAfterDeserialize), kMethodEntry,
     "VexelEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true},
    {offsetof(CoreScriptingClasses, iSerializationCallbackReceiverOnBeforeSerialize), kMethodEntry,
     "VexelEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true},
    {offsetof(CoreScriptingClasses, keyframe), kClassEntry, "VexelEngine", "Keyframe", nullptr, false},
    {offsetof(CoreScriptingClasses, layerMask), kClassEntry, "VexelEngine", "LayerMask", nullptr, true},
    {offsetof(CoreScriptingClasses, lightmapData), kClassEntry, "VexelEngine", "LightmapData", nullptr, true},
    {offsetof(CoreScriptingClasses, lod), kClassEntry, "VexelEngine", "LOD", nullptr, true},
    {offsetof(CoreScriptingClasses, matrix4x4), kClassEntry, "VexelEngine", "Matrix4x4", nullptr, true},
    {offsetof(CoreScriptingClasses, cilBehaviour), kClassEntry, "VexelEngine", "CilBehaviour", nullptr,
     false},
    {offsetof(CoreScriptingClasses, networkMessageInfo), kClassEntry, "VexelEngine", "NetworkMessageInfo",
     nullptr, false},
    {offsetof(CoreScriptingClasses, networkPlayer), kClassEntry, "VexelEngine", "NetworkPlayer", nullptr,
     false},
    {offsetof(CoreScriptingClasses, networkViewID), kClassEntry, "VexelEngine", "NetworkViewID", nullptr,
     false},
    {offsetof(CoreScriptingClasses, object), kClassEntry, "VexelEngine", "Object", nullptr, false},
    {offsetof(CoreScriptingClasses, preferBinarySerialization), kClassEntry, "VexelEngine",
     "PreferBinarySerialization", nullptr, false},
    {offsetof(CoreScriptingClasses, proceduralPropertyDescription), kClassEntry, "VexelEngine",
     "ProceduralPropertyDescription", nullptr, true},
    {offsetof(CoreScriptingClasses, sampler), kClassEntry, "VexelEngine.Profiling", "Sampler", nullptr, true},
    {offsetof(CoreScriptingClasses, quaternion), kClassEntry, "VexelEngine", "Quaternion", nullptr, true},
    {offsetof(CoreScriptingClasses, rect), kClassEntry, "VexelEngine", "Rect", nullptr, true},
    {offsetof(CoreScriptingClasses, rectOffset), kClassEntry, "VexelEngine", "RectOffset", nullptr, true},
    {offsetof(CoreScriptingClasses, rectTransformSendReapplyDrivenProperties), kMethodEntry, "VexelEngine",
     "RectTransform", "SendReapplyDrivenProperties", false},
    {offsetof(CoreScriptingClasses, commandBuffer), kClassEntry, "VexelEngine.Rendering", "CommandBuffer",
     nullptr, true},
    {offsetof(CoreScriptingClasses, graphicsDeviceType), kClassEntry, "VexelEngine.Rendering",
     "GraphicsDeviceType", nullptr, true},
    {offsetof(CoreScriptingClasses, reflectionProbeBlendInfo), kClassEntry, "VexelEngine.Rendering",
     "ReflectionProbeBlendInfo", nullptr, true},
    {offsetof(CoreScriptingClasses, sphericalHarmonicsL2), kClassEntry, "VexelEngine.Rendering",
     "SphericalHarmonicsL2", nullptr, true},
    {offsetof(CoreScriptingClasses, renderTexture), kClassEntry, "VexelEngine", "RenderTexture", nullptr,
     true},
    {offsetof(CoreScriptingClasses, resolution), kClassEntry, "VexelEngine", "Resolution", nullptr, true},
    {offsetof(CoreScriptingClasses, resourceRequest), kClassEntry, "VexelEngine", "ResourceRequest", nullptr,
     false},
    {offsetof(CoreScriptingClasses, rpc), kClassEntry, "VexelEngine", "RPC", nullptr, false},
    {offsetof(CoreScriptingClasses, sceneManager), kClassEntry, "VexelEngine.SceneManagement", "SceneManager",
     nullptr, false},
    {offsetof(CoreScriptingClasses, sceneManagerInternalActiveSceneChanged), kMethodEntry,
     "VexelEngine.SceneManagement", "SceneManager", "Internal_ActiveSceneChanged", false},
    {offsetof(CoreScriptingClasses, sceneManagerInternalSceneLoaded), kMethodEntry,
     "VexelEngine.SceneManagement", "SceneManager", "Internal_SceneLoaded", false},
    {offsetof(CoreScriptingClasses, sceneManagerInternalSceneUnloaded), kMethodEntry,
     "VexelEngine.SceneManagement", "SceneManager", "Internal_SceneUnloaded", false},
    {offsetof(CoreScriptingClasses, scriptableObject), kClassEntry, "VexelEngine", "ScriptableObject",
     nullptr, false},
    {offsetof(CoreScriptingClasses, sendMouseEventsDoSendMouseEvents), kMethodEntry, "VexelEngine",
     "SendMouseEvents", "DoSendMouseEvents", false},
    {offsetof(CoreScriptingClasses, sendMouseEventsSetMouseMoved), kMethodEntry, "VexelEngine",
     "SendMouseEvents", "SetMouseMoved", false},
    {offsetof(CoreScriptingClasses, formerlySerializedAsAttribute), kClassEntry, "VexelEngine.Serialization",
     "FormerlySerializedAsAttribute", nullptr, false},
    {offsetof(CoreScriptingClasses, serializeField), kClassEntry, "VexelEngine", "SerializeField", nullptr,
     false},
    {offsetof(CoreScriptingClasses, serializePrivateVariables), kClassEntry, "VexelEngine",
     "SerializePrivateVariables", nullptr, false},
    {offsetof(CoreScriptingClasses, setupCoroutine), kClassEntry, "VexelEngine", "SetupCoroutine", nullptr,
     false},
    {offsetof(CoreScriptingClasses, setupCoroutineInvokeMember), kMethodEntry, "VexelEngine",
     "SetupCoroutine", "InvokeMember", false},
    {offsetof(CoreScriptingClasses, setupCoroutineInvokeMoveNext), kMethodEntry, "VexelEngine",
     "SetupCoroutine", "InvokeMoveNext", false},
    {offsetof(CoreScriptingClasses, sharedBetweenAnimatorsAttribute), kClassEntry, "VexelEngine",
     "SharedBetweenAnimatorsAttribute", nullptr, false},
    {offsetof(CoreScriptingClasses, gameCenterPlatform), kClassEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformAchievementCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AchievementCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformAuthenticateCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "AuthenticateCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformClearAchievementDescriptions), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearAchievementDescriptions", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformClearFriends), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearFriends", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformClearUsers), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ClearUsers", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformLeaderboardCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "LeaderboardCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformPopulateLocalUser), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "PopulateLocalUser", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformProgressCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ProgressCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSafeSetUserImage), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SafeSetUserImage", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformScoreCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformScoreLoaderCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "ScoreLoaderCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetAchievementDescription), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescription", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetAchievementDescriptionImage), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetAchievementDescriptionImage", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetFriendImage), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriendImage", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetFriends), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetFriends", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetUser), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUser", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformSetUserImage), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "SetUserImage", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformTriggerAchievementDescriptionCallback), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerAchievementDescriptionCallback",
     false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformTriggerFriendsCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerFriendsCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformTriggerResetAchievementCallback), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerResetAchievementCallback",
     false},
    {offsetof(CoreScriptingClasses, gameCenterPlatformTriggerUsersCallbackWrapper), kMethodEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "TriggerUsersCallbackWrapper", false},
    {offsetof(CoreScriptingClasses, gcAchievementData), kClassEntry, "VexelEngine.SocialPlatforms.GameCenter",
     "GcAchievementData", nullptr, false},
    {offsetof(CoreScriptingClasses, gcAchievementDescriptionData), kClassEntry,
     "VexelEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, false},
    {offsetof(CoreScriptingClasses, gcScoreData), kClassEntry, "VexelEngine.SocialPlatforms.GameCenter",
     "GcScoreData", nullptr, false},
    {offsetof(CoreScriptingClasses, gcUserProfileData), kClassEntry, "VexelEngine.SocialPlatforms.GameCenter",
     "GcUserProfileData", nullptr, false},
    {offsetof(CoreScriptingClasses, stackTraceUtilityExtractStackTrace), kMethodEntry, "VexelEngine",
     "StackTraceUtility", "ExtractStackTrace", false},
    {offsetof(CoreScriptingClasses, stackTraceUtilityPostprocessStacktrace), kMethodEntry, "VexelEngine",
     "StackTraceUtility", "PostprocessStacktrace", false},
    {offsetof(CoreScriptingClasses, stackTraceUtilityExtractStringFromExceptionInternal), kMethodEntry,
     "VexelEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", false},
    {offsetof(CoreScriptingClasses, stackTraceUtilitySetProjectFolder), kMethodEntry, "VexelEngine",
     "StackTraceUtility", "SetProjectFolder", false},
    {offsetof(CoreScriptingClasses, stateMachineBehaviour), kClassEntry, "VexelEngine",
     "StateMachineBehaviour", nullptr, false},
    {offsetof(CoreScriptingClasses, unhandledExceptionHandlerRegisterUECatcher), kMethodEntry, "VexelEngine",
     "UnhandledExceptionHandler", "RegisterUECatcher", false},
    {offsetof(CoreScriptingClasses, vexelException), kClassEntry, "VexelEngine", "VexelException", nullptr,
     false},
    {offsetof(CoreScriptingClasses, vector2), kClassEntry, "VexelEngine", "Vector2", nullptr, true},
    {offsetof(CoreScriptingClasses, vector3), kClassEntry, "VexelEngine", "Vector3", nullptr, true},
    {offsetof(CoreScriptingClasses, vector4), kClassEntry, "VexelEngine", "Vector4", nullptr, true},
    {offsetof(CoreScriptingClasses, waitForEndOfFrame), kClassEntry, "VexelEngine", "WaitForEndOfFrame",
     nullptr, false},
    {offsetof(CoreScriptingClasses, waitForFixedUpdate), kClassEntry, "VexelEngine", "WaitForFixedUpdate",
     nullptr, false},
    {offsetof(CoreScriptingClasses, waitForSeconds), kClassEntry, "VexelEngine", "WaitForSeconds", nullptr,
     false},
    {offsetof(CoreScriptingClasses, www), kClassEntry, "VexelEngine", "WWW", nullptr, true},
};
// Catches a row dropped or added by accident, so adding a field to the record means adding its row
// and raising this number. It compares the count alone: two rows with the same offset, or a row
// whose kind does not fit its field, would still pass.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 129);

// Build functions of the registered tables, each held once. Entries are added in
// RegisterScriptingClassTable and run in RebuildScriptingClassTables.
CallbackArray<void()> s_BuildFunctions;
// Clear functions, held in a list of their own. Nothing links an entry here to its build function
// in the other list, so neither list may be used to find a partner in the other.
CallbackArray<void()> s_ClearFunctions;
// The record in use, owned by this file. Null means that none has been built yet or that the last
// one was cleared, and that is what makes GetCoreScriptingClasses build. It is replaced on a
// rebuild, so a pointer to the record kept across a rebuild or clear refers to freed memory;
// callers should ask again.
CoreScriptingClasses* s_Current = nullptr;

// Looks up one row and writes the result to its field, touching no other field. The rows are
// therefore independent of each other, and their order in the table has no effect on what ends up
// in the record.
void FillEntry(CoreScriptingClasses& table, const Entry& entry)
{
    // The offset counts bytes, so the addition is done on a char pointer. Adding it to a
    // CoreScriptingClasses pointer would step by whole records instead.
    char* field = reinterpret_cast<char*>(&table) + entry.offset;
    // The two kinds need separate branches because both the lookup and the stored type differ. The
    // animator row, for instance, is a class row with optional true, so it stores the result of
    // FindClassOptional for "VexelEngine", "Animator".
    if (entry.kind == kClassEntry)
    {
        *reinterpret_cast<QorvClass**>(field) =
            entry.optional
                ? Scripting::FindClassOptional(kEngineAssembly, entry.namespaceName, entry.className)
                : Scripting::FindClassRequired(kEngineAssembly, entry.namespaceName, entry.className);
        // Without this return a class row would run on into the method lookup with a null method
        // name, and the field just filled would be overwritten.
        return;
    }
    *reinterpret_cast<ScriptingMethodHandle*>(field) =
        entry.optional ? Scripting::FindMethodOptional(kEngineAssembly, entry.namespaceName, entry.className,
                                                       entry.methodName)
                       : Scripting::FindMethodRequired(kEngineAssembly, entry.namespaceName, entry.className,
                                                       entry.methodName);
}

// Serves both the first build, when there is no previous record, and each rebuild. It looks up all
// 129 rows again and copies nothing from the old record, so class pointers and method handles from
// before do not carry over.
void BuildCoreScriptingClasses()
{
    // A new record replaces the one before, which is released once the new one is current.
    CoreScriptingClasses* previous = s_Current;
    // Memory comes from the script manager's label and the object is constructed in place, so it
    // has to be released by an explicit destructor call followed by SK_FREE with the same label,
    // not by delete. The empty parentheses value-initialize the record, so unless the type has its
    // own constructor, plain fields start at zero until their row is filled.
    s_Current = new (SK_MALLOC(kMemScriptManager, sizeof(CoreScriptingClasses))) CoreScriptingClasses();
    // Null on the first build and on a build that follows a clear; on a rebuild without a clear it
    // is the record being replaced.
    if (previous != nullptr)
    {
        // Placement new has no matching delete, so the destructor is called by hand, and before
        // the memory is given back.
        previous->~CoreScriptingClasses();
        SK_FREE(kMemScriptManager, previous);
    }
    // Runs with s_Current already set. If a lookup led back into GetCoreScriptingClasses, it would
    // get this partly filled record instead of starting a second build, so a field may be relied
    // on only after the loop has finished.
    for (const Entry& entry : kEntries)
        FillEntry(*s_Current, entry);
}

// Frees the record and returns to the state before the first build. The registration stays in
// place, so a later rebuild makes the record again even if nobody has asked for it in between.
void ClearCoreScriptingClasses()
{
    // Makes a repeated clear harmless: the second call finds null and returns without freeing
    // anything.
    if (s_Current == nullptr)
        return;
    s_Current->~CoreScriptingClasses();
    SK_FREE(kMemScriptManager, s_Current);
    // Needed for more than tidiness. With the old address left here, GetCoreScriptingClasses would
    // return freed memory, and the next build would destroy and free the same record a second
    // time.
    s_Current = nullptr;
}
} // namespace

// Returns the current record, building it on the first call and on the first call after a clear.
// The caller does not own the result and must not free it. The pointer holds until the next
// rebuild or clear.
CoreScriptingClasses* GetCoreScriptingClasses()
{
    // The usual path, which costs one pointer test. It skips registration because a record that
    // exists was made either below or by the build function that was registered there.
    if (s_Current != nullptr)
        return s_Current;
    // Called directly because registering only stores the functions and runs neither of them.
    BuildCoreScriptingClasses();
    // Reached again after each clear followed by a request, with the same two functions; the
    // second and later times leave the lists unchanged.
    Scripting::RegisterScriptingClassTable(&BuildCoreScriptingClasses, &ClearCoreScriptingClasses);
    // Reads the pointer again, since the build call above has just set it.
    return s_Current;
}

namespace Scripting
{
// Adds a table's two functions to the lists without calling them, so a table registered here must
// build its first record itself, as GetCoreScriptingClasses does. Functions are compared one by
// one, so each table needs its own pair of functions to be rebuilt and cleared separately.
void RegisterScriptingClassTable(ScriptingClassTableFunction build, ScriptingClassTableFunction clear)
{
    // A table that makes its record anew after a clear registers again; its pair is kept once, so
    // a rebuild builds it once and the arrays do not fill up.
    if (!s_BuildFunctions.IsRegistered(build))
        s_BuildFunctions.Register(build);
    // Tested apart from the build function. If a table passed a new build function with a clear
    // function already in the list, the build function would be added and the clear function would
    // still be held once.
    if (!s_ClearFunctions.IsRegistered(clear))
        s_ClearFunctions.Register(clear);
}

// Runs the registered build functions so that the tables look up their classes and methods anew. A
// table that nobody has asked for yet is not registered and stays unbuilt: if
// GetCoreScriptingClasses has not been called, this does not create the core record, and the first
// request does so later.
void RebuildScriptingClassTables()
{
    // No clear runs first, so a build function must cope with a record that still exists.
    // BuildCoreScriptingClasses does this by freeing the previous one itself.
    s_BuildFunctions.Invoke();
}
} // namespace Scripting
