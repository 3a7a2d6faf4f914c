#pragma once
// The core scripting class table: the classes and static methods of the engine assembly
// ("VexelEngine.dll") that native code makes objects of or calls, each looked up once by name into
// one record that readers use by field. A missing entry is null (and 0); a reader skips what needs
// it. Entries marked optional are missing silently; a missing required class logs "Unable to find
// type [%s]%s.%s", a missing required method "Unable to find method %s in [%s]%s.%s". Method
// entries take any parameter count and are searched in the class and its bases.
//
// Tables of this kind (the core one and those of engine modules) register a build and a clear
// function with Scripting::RegisterScriptingClassTable; when the scripting manager wakes it runs
// every build function (Scripting::RebuildScriptingClassTables), so each table is made anew
// against the assemblies then open. A build function makes a new record, makes it the current
// table before the first look-up and fills it in record order.
//
// Thread rules: main thread; no lock guards the first build.
#include "Runtime/Cil/ScriptingClassLookup.h"

struct QorvClass;

struct CoreScriptingClasses
{
    QorvClass* internalAndroidJNIHelper;              // VexelEngine._AndroidJNIHelper (optional)
    QorvClass* androidJNIHelper;                      // VexelEngine.AndroidJNIHelper (optional)
    QorvClass* animationCurve;                        // VexelEngine.AnimationCurve
    QorvClass* animator;                              // VexelEngine.Animator (optional)
    ScriptingMethodHandle applicationCallLogCallback; // VexelEngine.Application::CallLogCallback
    QorvClass* assemblyIsEditorAssembly;              // VexelEngine.AssemblyIsEditorAssembly
    QorvClass* assetBundleCreateRequest;              // VexelEngine.AssetBundleCreateRequest
    QorvClass* assetBundleRequest;                    // VexelEngine.AssetBundleRequest
    QorvClass* asyncOperation;                        // VexelEngine.AsyncOperation
    ScriptingMethodHandle
        attributeHelperEngineCheckIsEditorScript; // VexelEngine.AttributeHelperEngine::CheckIsEditorScript
    ScriptingMethodHandle
        attributeHelperEngineGetDefaultExecutionOrderFor; // VexelEngine.AttributeHelperEngine::GetDefaultExecutionOrderFor
    ScriptingMethodHandle
        attributeHelperEngineGetParentTypeDisallowingMultipleInclusion; // VexelEngine.AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion
    ScriptingMethodHandle
        attributeHelperEngineGetRequiredComponents; // VexelEngine.AttributeHelperEngine::GetRequiredComponents
    ScriptingMethodHandle
        audioSettingsInvokeOnAudioConfigurationChanged; // VexelEngine.AudioSettings::InvokeOnAudioConfigurationChanged
    QorvClass* bitStream;                               // VexelEngine.BitStream
    QorvClass* boneWeight;                              // VexelEngine.BoneWeight (optional)
    QorvClass* bounds;                                  // VexelEngine.Bounds (optional)
    QorvClass* cacheIndex;                              // VexelEngine.CacheIndex (optional)
    QorvClass* camera;                                  // VexelEngine.Camera (optional)
    ScriptingMethodHandle cameraFireOnPostRender; // VexelEngine.Camera::FireOnPostRender
    ScriptingMethodHandle cameraFireOnPreCull;    // VexelEngine.Camera::FireOnPreCull
    ScriptingMethodHandle cameraFireOnPreRender;  // VexelEngine.Camera::FireOnPreRender
    QorvClass* color;                             // VexelEngine.Color (optional)
    QorvClass* color32;                           // VexelEngine.Color32 (optional)
    QorvClass* component;                         // VexelEngine.Component
    QorvClass* coroutine;                         // VexelEngine.Coroutine
    ScriptingMethodHandle cullingGroupSendEvents; // VexelEngine.CullingGroup::SendEvents
    QorvClass* defaultExecutionOrder;             // VexelEngine.DefaultExecutionOrder (optional)
    QorvClass* diagnosticSwitch;                  // VexelEngine.DiagnosticSwitch (optional)
    ScriptingMethodHandle diagnosticSwitchAppendDiagnosticSwitchToList; // VexelEngine.DiagnosticSwitch::AppendDiagnosticSwitchToList
                                                                        // (optional)
    QorvClass* display;                               // VexelEngine.Display (optional)
    ScriptingMethodHandle displayFireDisplaysUpdated; // VexelEngine.Display::FireDisplaysUpdated
    ScriptingMethodHandle displayRecreateDisplayList; // VexelEngine.Display::RecreateDisplayList
    ScriptingMethodHandle
        enumInfoCreateEnumInfoFromNativeEnum; // VexelEngine.EnumInfo::CreateEnumInfoFromNativeEnum (optional)
    QorvClass* genericMixerPlayable;          // VexelEngine.Experimental.Director.GenericMixerPlayable
    QorvClass* playable;                      // VexelEngine.Experimental.Director.Playable (optional)
    QorvClass* scriptPlayable;                // VexelEngine.Experimental.Director.ScriptPlayable
    QorvClass* gradient;                      // VexelEngine.Gradient
    QorvClass* gradientAlphaKey;              // VexelEngine.GradientAlphaKey (optional)
    QorvClass* gradientColorKey;              // VexelEngine.GradientColorKey (optional)
    QorvClass* hideInInspector;               // VexelEngine.HideInInspector (optional)
    QorvClass* hostData;                      // VexelEngine.HostData
    QorvClass* imageEffectOpaque;             // VexelEngine.ImageEffectOpaque (optional)
    QorvClass* imageEffectTransformsToLDR;    // VexelEngine.ImageEffectTransformsToLDR (optional)
    QorvClass* localNotification;             // VexelEngine.iOS.LocalNotification
    QorvClass* onDemandResourcesRequest;      // VexelEngine.iOS.OnDemandResourcesRequest (optional)
    QorvClass* remoteNotification;            // VexelEngine.iOS.RemoteNotification
    QorvClass* iSerializationCallbackReceiver; // VexelEngine.ISerializationCallbackReceiver
    ScriptingMethodHandle iSerializationCallbackReceiverOnAfterDeserialize; // VexelEngine.ISerializationCallbackReceiver::OnAfterDeserialize
                                                                            // (optional)
    ScriptingMethodHandle iSerializationCallbackReceiverOnBeforeSerialize; // VexelEngine.ISerializationCallbackReceiver::OnBeforeSerialize
                                                                           // (optional)
    QorvClass* keyframe;                      // VexelEngine.Keyframe
    QorvClass* layerMask;                     // VexelEngine.LayerMask (optional)
    QorvClass* lightmapData;                  // VexelEngine.LightmapData (optional)
    QorvClass* lod;                           // VexelEngine.LOD (optional)
    QorvClass* matrix4x4;                     // VexelEngine.Matrix4x4 (optional)
    QorvClass* cilBehaviour;                  // VexelEngine.CilBehaviour
    QorvClass* networkMessageInfo;            // VexelEngine.NetworkMessageInfo
    QorvClass* networkPlayer;                 // VexelEngine.NetworkPlayer
    QorvClass* networkViewID;                 // VexelEngine.NetworkViewID
    QorvClass* object;                        // VexelEngine.Object
    QorvClass* preferBinarySerialization;     // VexelEngine.PreferBinarySerialization
    QorvClass* proceduralPropertyDescription; // VexelEngine.ProceduralPropertyDescription (optional)
    QorvClass* sampler;                       // VexelEngine.Profiling.Sampler (optional)
    QorvClass* quaternion;                    // VexelEngine.Quaternion (optional)
    QorvClass* rect;                          // VexelEngine.Rect (optional)
    QorvClass* rectOffset;                    // VexelEngine.RectOffset (optional)
    ScriptingMethodHandle
        rectTransformSendReapplyDrivenProperties; // VexelEngine.RectTransform::SendReapplyDrivenProperties
    QorvClass* commandBuffer;                     // VexelEngine.Rendering.CommandBuffer (optional)
    QorvClass* graphicsDeviceType;                // VexelEngine.Rendering.GraphicsDeviceType (optional)
    QorvClass* reflectionProbeBlendInfo;          // VexelEngine.Rendering.ReflectionProbeBlendInfo (optional)
    QorvClass* sphericalHarmonicsL2;              // VexelEngine.Rendering.SphericalHarmonicsL2 (optional)
    QorvClass* renderTexture;                     // VexelEngine.RenderTexture (optional)
    QorvClass* resolution;                        // VexelEngine.Resolution (optional)
    QorvClass* resourceRequest;                   // VexelEngine.ResourceRequest
    QorvClass* rpc;                               // VexelEngine.RPC
    QorvClass* sceneManager;                      // VexelEngine.SceneManagement.SceneManager
    ScriptingMethodHandle
        sceneManagerInternalActiveSceneChanged; // VexelEngine.SceneManagement.SceneManager::Internal_ActiveSceneChanged
    ScriptingMethodHandle
        sceneManagerInternalSceneLoaded; // VexelEngine.SceneManagement.SceneManager::Internal_SceneLoaded
    ScriptingMethodHandle
        sceneManagerInternalSceneUnloaded; // VexelEngine.SceneManagement.SceneManager::Internal_SceneUnloaded
    QorvClass* scriptableObject;           // VexelEngine.ScriptableObject
    ScriptingMethodHandle sendMouseEventsDoSendMouseEvents; // VexelEngine.SendMouseEvents::DoSendMouseEvents
    ScriptingMethodHandle sendMouseEventsSetMouseMoved;     // VexelEngine.SendMouseEvents::SetMouseMoved
    QorvClass* formerlySerializedAsAttribute; // VexelEngine.Serialization.FormerlySerializedAsAttribute
    QorvClass* serializeField;                // VexelEngine.SerializeField
    QorvClass* serializePrivateVariables;     // VexelEngine.SerializePrivateVariables
    QorvClass* setupCoroutine;                // VexelEngine.SetupCoroutine
    ScriptingMethodHandle setupCoroutineInvokeMember;   // VexelEngine.SetupCoroutine::InvokeMember
    ScriptingMethodHandle setupCoroutineInvokeMoveNext; // VexelEngine.SetupCoroutine::InvokeMoveNext
    QorvClass* sharedBetweenAnimatorsAttribute;         // VexelEngine.SharedBetweenAnimatorsAttribute
    QorvClass* gameCenterPlatform; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform
    ScriptingMethodHandle
        gameCenterPlatformAchievementCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::AchievementCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformAuthenticateCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::AuthenticateCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformClearAchievementDescriptions; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearAchievementDescriptions
    ScriptingMethodHandle
        gameCenterPlatformClearFriends; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearFriends
    ScriptingMethodHandle
        gameCenterPlatformClearUsers; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ClearUsers
    ScriptingMethodHandle
        gameCenterPlatformLeaderboardCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::LeaderboardCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformPopulateLocalUser; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::PopulateLocalUser
    ScriptingMethodHandle
        gameCenterPlatformProgressCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ProgressCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformSafeSetUserImage; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SafeSetUserImage
    ScriptingMethodHandle
        gameCenterPlatformScoreCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ScoreCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformScoreLoaderCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::ScoreLoaderCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformSetAchievementDescription; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetAchievementDescription
    ScriptingMethodHandle
        gameCenterPlatformSetAchievementDescriptionImage; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetAchievementDescriptionImage
    ScriptingMethodHandle
        gameCenterPlatformSetFriendImage; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetFriendImage
    ScriptingMethodHandle
        gameCenterPlatformSetFriends; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetFriends
    ScriptingMethodHandle
        gameCenterPlatformSetUser; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetUser
    ScriptingMethodHandle
        gameCenterPlatformSetUserImage; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::SetUserImage
    ScriptingMethodHandle
        gameCenterPlatformTriggerAchievementDescriptionCallback; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerAchievementDescriptionCallback
    ScriptingMethodHandle
        gameCenterPlatformTriggerFriendsCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerFriendsCallbackWrapper
    ScriptingMethodHandle
        gameCenterPlatformTriggerResetAchievementCallback; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerResetAchievementCallback
    ScriptingMethodHandle
        gameCenterPlatformTriggerUsersCallbackWrapper; // VexelEngine.SocialPlatforms.GameCenter.GameCenterPlatform::TriggerUsersCallbackWrapper
    QorvClass* gcAchievementData; // VexelEngine.SocialPlatforms.GameCenter.GcAchievementData
    QorvClass*
        gcAchievementDescriptionData; // VexelEngine.SocialPlatforms.GameCenter.GcAchievementDescriptionData
    QorvClass* gcScoreData;           // VexelEngine.SocialPlatforms.GameCenter.GcScoreData
    QorvClass* gcUserProfileData;     // VexelEngine.SocialPlatforms.GameCenter.GcUserProfileData
    ScriptingMethodHandle
        stackTraceUtilityExtractStackTrace; // VexelEngine.StackTraceUtility::ExtractStackTrace
    ScriptingMethodHandle
        stackTraceUtilityPostprocessStacktrace; // VexelEngine.StackTraceUtility::PostprocessStacktrace
    ScriptingMethodHandle
        stackTraceUtilityExtractStringFromExceptionInternal; // VexelEngine.StackTraceUtility::ExtractStringFromExceptionInternal
    ScriptingMethodHandle
        stackTraceUtilitySetProjectFolder; // VexelEngine.StackTraceUtility::SetProjectFolder
    QorvClass* stateMachineBehaviour;      // VexelEngine.StateMachineBehaviour
    ScriptingMethodHandle
        unhandledExceptionHandlerRegisterUECatcher; // VexelEngine.UnhandledExceptionHandler::RegisterUECatcher
    QorvClass* vexelException;                      // VexelEngine.VexelException
    QorvClass* vector2;                             // VexelEngine.Vector2 (optional)
    QorvClass* vector3;                             // VexelEngine.Vector3 (optional)
    QorvClass* vector4;                             // VexelEngine.Vector4 (optional)
    QorvClass* waitForEndOfFrame;                   // VexelEngine.WaitForEndOfFrame
    QorvClass* waitForFixedUpdate;                  // VexelEngine.WaitForFixedUpdate
    QorvClass* waitForSeconds;                      // VexelEngine.WaitForSeconds
    QorvClass* www;                                 // VexelEngine.WWW (optional)
};

// The current table; builds and registers it on the first call.
CoreScriptingClasses* GetCoreScriptingClasses();

namespace Scripting
{
using ScriptingClassTableFunction = void (*)();
// Appends the pair to the build and clear arrays (64 entries each; a full array logs
// "Callback registration failed. Increase kMaxCallback." and the table is not rebuilt). A function
// already registered is not appended again.
void RegisterScriptingClassTable(ScriptingClassTableFunction build, ScriptingClassTableFunction clear);
// Runs every registered build function.
void RebuildScriptingClassTables();
} // namespace Scripting
