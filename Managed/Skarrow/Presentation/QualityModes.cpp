// Skarrow.QualityChangedEventArgs, LowQualityMode, QualitySettingsManager and PosePresetSettings
// (QualityModes.decl), and the closed Singleton<QualitySettingsManager> and
// Singleton<PosePresetSettings> they derive from, whose bodies take the steps of Singleton.h.
//
// QualityChanged handlers are script code that may destroy the manager: nothing of it is touched
// after they ran.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Character.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/LowQualityMode.h"
#include "Skarrow/PosePresetSettings.h"
#include "Skarrow/QualityChangedEventArgs.h"
#include "Skarrow/QualityChangedHandler.h"
#include "Skarrow/QualitySettingsManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/QualitySettings.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/QualityModes.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace SkarrowQualityModes
{
// The static storage comes back untyped and the cast is unchecked: S must be the statics struct of
// the very class passed in. Pairing the struct of one closed singleton with the class of the other
// would compile and then read the wrong block.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}

// Accepts void* to spare callers a cast, so the pointer must really be a component. Both Awake
// methods test that the object is alive before they come here.
VexelEngine_Transform_t* TransformOf(void* self)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(self), nullptr);
}
} // namespace SkarrowQualityModes

// --- Singleton<QualitySettingsManager> -------------------------------------------------------------------------

extern "C" Skarrow_QualitySettingsManager_t*
Skarrow_Singleton_1_get_Instance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_QualitySettingsManager);
    // The shared GetInstance does the work; this wrapper supplies what differs per closed type:
    // the statics block, the class to look for or create, and the slot of OnInitialize. A slot is
    // passed instead of a function so that an override can be reached.
    return GetInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                       QORV_CLASS("Skarrow.QualitySettingsManager"),
                       Skarrow_Singleton_1_Skarrow_QualitySettingsManager_OnInitialize_Slot);
}

// Hands over the statics alone, with no class and no slot, so asking whether an instance exists
// gives the helper nothing to create one from. Use this where get_Instance would be too eager.
extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_QualitySettingsManager);
    return HasInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")));
}

// Makes the same call as get_Instance and drops the result; it is there for the side effect. Keep
// the arguments of the two in step.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_QualitySettingsManager);
    GetInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                QORV_CLASS("Skarrow.QualitySettingsManager"),
                Skarrow_Singleton_1_Skarrow_QualitySettingsManager_OnInitialize_Slot);
}

extern "C" Skarrow_QualitySettingsManager_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_QualitySettingsManager);
    // Receives the class but no OnInitialize slot: creating and initializing are separate steps,
    // and InitializeInstance is the one that is given the slot.
    return CreateInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                          QORV_CLASS("Skarrow.QualitySettingsManager"));
}

// Takes the slot but neither a class nor an object, so it works on what the statics already hold.
extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_QualitySettingsManager);
    InitializeInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                       Skarrow_Singleton_1_Skarrow_QualitySettingsManager_OnInitialize_Slot);
}

// The caller names no object: the instance to destroy is taken from the statics block.
extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_QualitySettingsManager);
    DestroyInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")));
}

// Raises from the same statics block that add_Initialized and remove_Initialized work on, so
// subscribers of Singleton<PosePresetSettings> are not reached from here.
extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_QualitySettingsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_QualitySettingsManager);
    RaiseInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")));
}

// The event is static: a handler is attached to the closed type and not to one manager, so it can
// be added without an instance at hand.
extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_QualitySettingsManager(
    System_Action_1_Skarrow_QualitySettingsManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_QualitySettingsManager);
    AddInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                   handler);
}

// Must go through the same closed type as the matching add, since the two singletons keep their
// handlers in different statics blocks.
extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_QualitySettingsManager(
    System_Action_1_Skarrow_QualitySettingsManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_QualitySettingsManager);
    RemoveInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_QualitySettingsManager(Skarrow_Singleton_1_Skarrow_QualitySettingsManager_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_QualitySettingsManager);
    // Runs as the first step of Skarrow_QualitySettingsManager_Awake, which tests self again
    // afterwards. Code added to that method has to respect the same order.
    Awake(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_QualitySettingsManager(
    Skarrow_Singleton_1_Skarrow_QualitySettingsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_QualitySettingsManager);
    // Self is passed next to the statics because the object being destroyed and the instance
    // registered there are separate inputs to the helper.
    OnDestroy(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.QualitySettingsManager>")),
              self);
}

// Default body behind the slot handed to GetInstance and InitializeInstance. It is empty, so a
// singleton without set-up of its own needs no override.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_QualitySettingsManager(Skarrow_Singleton_1_Skarrow_QualitySettingsManager_t*,
                                                            const QorvMethod*)
{
}


// --- Singleton<PosePresetSettings> -------------------------------------------------------------------------

extern "C" Skarrow_PosePresetSettings_t*
Skarrow_Singleton_1_get_Instance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_PosePresetSettings);
    // From here the wrappers repeat the set above for PosePresetSettings. Statics struct, closed
    // class, instance class and slot must be of this type in each of them, and a change to one set
    // normally belongs in the other as well.
    return GetInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                       QORV_CLASS("Skarrow.PosePresetSettings"),
                       Skarrow_Singleton_1_Skarrow_PosePresetSettings_OnInitialize_Slot);
}

// Has its own answer, independent of the quality manager: one singleton can exist while the other
// does not.
extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_PosePresetSettings);
    return HasInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")));
}

// For callers that want the object to exist before it is used; the instance itself is not
// returned.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_PosePresetSettings);
    GetInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                QORV_CLASS("Skarrow.PosePresetSettings"),
                Skarrow_Singleton_1_Skarrow_PosePresetSettings_OnInitialize_Slot);
}

extern "C" Skarrow_PosePresetSettings_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_PosePresetSettings);
    // Like its counterpart above, gets no slot, so OnInitialize is left to the initializing step.
    return CreateInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                          QORV_CLASS("Skarrow.PosePresetSettings"));
}

// Needs an instance already recorded in the statics, as it has no class to create one from.
extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_PosePresetSettings);
    InitializeInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                       Skarrow_Singleton_1_Skarrow_PosePresetSettings_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_PosePresetSettings);
    DestroyInstance(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")));
}

// Takes no argument because both the handlers and the instance are reached through the statics.
extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_PosePresetSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_PosePresetSettings);
    RaiseInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")));
}

// The handler type is closed over PosePresetSettings, so a handler written for the quality manager
// does not fit here.
extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_PosePresetSettings(
    System_Action_1_Skarrow_PosePresetSettings_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_PosePresetSettings);
    AddInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_PosePresetSettings(
    System_Action_1_Skarrow_PosePresetSettings_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_PosePresetSettings);
    RemoveInitialized(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_PosePresetSettings(Skarrow_Singleton_1_Skarrow_PosePresetSettings_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_PosePresetSettings);
    // Called by Skarrow_PosePresetSettings_Awake with self cast to the closed base type; the
    // derived Awake continues if the object is still alive afterwards.
    Awake(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_PosePresetSettings(
    Skarrow_Singleton_1_Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_PosePresetSettings);
    OnDestroy(SkarrowQualityModes::Statics<Skarrow_Singleton_1_Skarrow_PosePresetSettings_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.PosePresetSettings>")),
              self);
}

// Empty default for this closed type's own slot, separate from the one of the quality manager.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_PosePresetSettings(Skarrow_Singleton_1_Skarrow_PosePresetSettings_t*,
                                                            const QorvMethod*)
{
}


// --- QualityChangedEventArgs -----------------------------------------------------------------------

extern "C" void Skarrow_QualityChangedEventArgs_ctor(Skarrow_QualityChangedEventArgs_t* self, bool isLowQuality,
                                                     const QorvMethod*)
{
    NullCheck(self)->isLowQuality = isLowQuality;
}

extern "C" bool Skarrow_QualityChangedEventArgs_get_IsLowQuality(Skarrow_QualityChangedEventArgs_t* self,
                                                                 const QorvMethod*)
{
    return NullCheck(self)->isLowQuality;
}

// Apply makes one argument object for the whole handler list, so a handler that sets this changes
// what the handlers after it read.
extern "C" void Skarrow_QualityChangedEventArgs_set_IsLowQuality(Skarrow_QualityChangedEventArgs_t* self, bool value,
                                                                 const QorvMethod*)
{
    NullCheck(self)->isLowQuality = value;
}

// --- LowQualityMode --------------------------------------------------------------------------------

extern "C" bool Skarrow_LowQualityMode_Get(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LowQualityMode_Get);
    // A key that was never stored falls back to 0 and so reads as normal quality. Just 1 means low
    // quality: a stored 2 would also give false.
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("LowQualityMode"), 0, nullptr) == 1;
}

// Saves the choice, then brings the running manager in line with it. It does not compare with the
// stored value, so setting the same mode again still applies it and raises QualityChanged.
extern "C" void Skarrow_LowQualityMode_Set(bool lowQuality, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LowQualityMode_Set);
    // Tested before anything is written, so a refused call leaves both the preference and the
    // engine's quality level as they were.
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
    {
        SkarrowRoute::LogError("LowQualityMode: the quality mode cannot change while the game plays");
        return;
    }
    // Written before Apply so that a QualityChanged handler calling Get or get_IsLowQuality
    // already reads the new mode. The 1 and 0 must match the comparison in Get.
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("LowQualityMode"), lowQuality ? 1 : 0, nullptr);
    Skarrow_QualitySettingsManager_t* manager =
        Skarrow_Singleton_1_get_Instance_Skarrow_QualitySettingsManager(nullptr);
    // Without a live manager the preference is still saved, but no level is set and no event is
    // raised.
    if (SkarrowRoute::Alive(manager))
        Skarrow_QualitySettingsManager_Apply(manager, lowQuality, nullptr);
}

// Pushes the stored mode through Set once more, for when the engine's level may have drifted from
// it. A key that was missing is stored as 0 by this, and the refusal during play applies here too.
extern "C" void Skarrow_LowQualityMode_Reapply(const QorvMethod*)
{
    Skarrow_LowQualityMode_Set(Skarrow_LowQualityMode_Get(nullptr), nullptr);
}

// --- QualitySettingsManager ------------------------------------------------------------------------

extern "C" void Skarrow_QualitySettingsManager_ctor(Skarrow_QualitySettingsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_QualitySettingsManager_ctor);
    // The base constructor is called through its runtime method handle; the null check on the
    // argument runs before the call.
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.QualitySettingsManager>::.ctor"), NullCheck(self));
}

extern "C" void Skarrow_QualitySettingsManager_add_QualityChanged(Skarrow_QualitySettingsManager_t* self,
                                                                  Skarrow_QualityChangedHandler_t* handler,
                                                                  const QorvMethod*)
{
    // Delegates are immutable, so adding a handler means putting a combined delegate in the field.
    // That is why the field itself is handed over.
    SkarrowEvents::Add(NullCheck(self)->qualityChanged, handler);
}

extern "C" void Skarrow_QualitySettingsManager_remove_QualityChanged(Skarrow_QualitySettingsManager_t* self,
                                                                     Skarrow_QualityChangedHandler_t* handler,
                                                                     const QorvMethod*)
{
    // Replaces the stored delegate in the same way. A raise already under way keeps the list it
    // read, so a handler removed in the middle of it may still be called.
    SkarrowEvents::Remove(NullCheck(self)->qualityChanged, handler);
}

extern "C" void Skarrow_QualitySettingsManager_Awake(Skarrow_QualitySettingsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_QualitySettingsManager_Awake);
    // The singleton step goes first, since it decides whether this object stays.
    Skarrow_Singleton_1_Awake_Skarrow_QualitySettingsManager(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_QualitySettingsManager_t*>(NullCheck(self)), nullptr);
    // Self may have been destroyed by the base step, so it is tested before its transform is
    // fetched and moved under the organizer.
    if (SkarrowRoute::Alive(self))
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(SkarrowQualityModes::TransformOf(self),
                                                                                 3, false, nullptr);
}

// Reports the saved preference, not the engine's level. After a direct SetQualityLevel call the
// two can disagree, and this still gives the preference.
extern "C" bool Skarrow_QualitySettingsManager_get_IsLowQuality(const QorvMethod*)
{
    return Skarrow_LowQualityMode_Get(nullptr);
}

// Turns a level name into its position in the engine's name list, which is the index
// SetQualityLevel expects. With names Fastest, Fast, Good, asking for Good gives 2 and asking for
// good gives -1, as the text must match exactly.
extern "C" int32_t Skarrow_QualitySettingsManager_IndexOfQuality(QorvString* name, const QorvMethod*)
{
    QorvArray* names = VexelEngine_QualitySettings_get_names_Wrapper(nullptr);
    const std::string wanted = SkarrowRoute::Utf8(name);
    // The null tests sit in the loop condition, so a null name or a null list runs no pass and
    // ends at -1.
    for (int32_t i = 0; name != nullptr && names != nullptr && i < qorv::codegen::ArrayLength(names); ++i)
    {
        QorvString* entry = qorv::codegen::ArrayElement<QorvString*>(names, i);
        // A null entry is passed over but still counts as a position, which keeps the index in
        // line with the engine's list. On equal names the first one wins.
        if (entry != nullptr && SkarrowRoute::Utf8(entry) == wanted)
            return i;
    }
    return -1;
}

extern "C" bool Skarrow_QualitySettingsManager_HasQuality(QorvString* name, const QorvMethod*)
{
    // Compared with -1 because 0 is a valid match, namely the first level.
    return Skarrow_QualitySettingsManager_IndexOfQuality(name, nullptr) != -1;
}

extern "C" int32_t Skarrow_QualitySettingsManager_SetQualityLevel(Skarrow_QualitySettingsManager_t* self,
                                                                  int32_t index, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_QualitySettings_SetQualityLevel_Wrapper(index, true, nullptr);
    // The level is read back instead of returning index, so the caller learns what the engine
    // really holds. The index is not range-checked here; SetQualityByName passes one it has just
    // found.
    return VexelEngine_QualitySettings_GetQualityLevel_Wrapper(nullptr);
}

// An unknown name leaves the current level in place and is logged. The caller gets no sign of it,
// so Apply goes on to raise its event in that case too.
extern "C" void Skarrow_QualitySettingsManager_SetQualityByName(Skarrow_QualitySettingsManager_t* self,
                                                                QorvString* name, const QorvMethod*)
{
    NullCheck(self);
    const int32_t index = Skarrow_QualitySettingsManager_IndexOfQuality(name, nullptr);
    if (index != -1)
        Skarrow_QualitySettingsManager_SetQualityLevel(self, index, nullptr);
    else
        SkarrowRoute::LogError("QualitySettingsManager: no quality level named " + SkarrowRoute::Utf8(name));
}

// Asks the engine on each call and keeps no copy, so changes made outside this manager show up as
// well.
extern "C" int32_t Skarrow_QualitySettingsManager_GetQualityLevel(const QorvMethod*)
{
    return VexelEngine_QualitySettings_GetQualityLevel_Wrapper(nullptr);
}

extern "C" void Skarrow_QualitySettingsManager_OnQualityChanged(Skarrow_QualitySettingsManager_t* self,
                                                                Skarrow_QualityChangedEventArgs_t* args,
                                                                const QorvMethod*)
{
    // The delegate is read once into a local, so the null test and the call see the same list even
    // if handlers are added or removed meanwhile. It is null when nobody has subscribed.
    Skarrow_QualityChangedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->qualityChanged);
    if (handlers != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(handlers, reinterpret_cast<QorvObject*>(self), args);
}

// Sets the level first and raises the event second, so handlers that query the engine see the new
// level. It does not save the preference; LowQualityMode_Set does that before calling here.
extern "C" void Skarrow_QualitySettingsManager_Apply(Skarrow_QualitySettingsManager_t* self, bool lowQuality,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_QualitySettingsManager_Apply);
    NullCheck(self);
    // True selects Fastest and false selects Good. Both must exist under exactly these names in
    // the engine's quality settings, or SetQualityByName logs an error and changes nothing.
    Skarrow_QualitySettingsManager_SetQualityByName(self, lowQuality ? QORV_STRING("Fastest") : QORV_STRING("Good"),
                                                    nullptr);
    // A new argument object is made per call, so a handler may keep it without seeing it change on
    // the next switch.
    auto* args = qorv::codegen::New<Skarrow_QualityChangedEventArgs_t>(QORV_CLASS("Skarrow.QualityChangedEventArgs"));
    Skarrow_QualityChangedEventArgs_ctor(args, lowQuality, nullptr);
    Skarrow_QualitySettingsManager_OnQualityChanged(self, args, nullptr);
}

// --- PosePresetSettings ----------------------------------------------------------------------------

extern "C" void Skarrow_PosePresetSettings_ctor(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PosePresetSettings_ctor);
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.PosePresetSettings>::.ctor"), NullCheck(self));
}

// Returns the field untested, so the character may be null or already destroyed; GetPosition makes
// that test for itself.
extern "C" Skarrow_Character_t* Skarrow_PosePresetSettings_get_Character(Skarrow_PosePresetSettings_t* self,
                                                                         const QorvMethod*)
{
    return NullCheck(self)->character;
}

extern "C" void Skarrow_PosePresetSettings_set_Character(Skarrow_PosePresetSettings_t* self, Skarrow_Character_t* value,
                                                         const QorvMethod*)
{
    NullCheck(self)->character = value;
}

// Gates the stepping through modes alone. GetPosition and GetRotation answer in the same way
// whether this is set or not.
extern "C" bool Skarrow_PosePresetSettings_get_Enabled(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    return NullCheck(self)->enabled;
}

extern "C" void Skarrow_PosePresetSettings_set_Enabled(Skarrow_PosePresetSettings_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->enabled = value;
}

extern "C" int32_t Skarrow_PosePresetSettings_get_PositionMode(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    return NullCheck(self)->positionMode;
}

// Stores the mode without moving positionModeIndex. With the index at 0, setting mode 1 by hand
// and then calling NextPositionMode gives 1 again, because the step goes by the index. The value
// is not range-checked.
extern "C" void Skarrow_PosePresetSettings_set_PositionMode(Skarrow_PosePresetSettings_t* self, int32_t value,
                                                            const QorvMethod*)
{
    NullCheck(self)->positionMode = value;
}

extern "C" int32_t Skarrow_PosePresetSettings_get_RotationMode(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    return NullCheck(self)->rotationMode;
}

// Independent of rotationModeIndex in the same way as the position setter, so the next step
// continues from the index and not from this value.
extern "C" void Skarrow_PosePresetSettings_set_RotationMode(Skarrow_PosePresetSettings_t* self, int32_t value,
                                                            const QorvMethod*)
{
    NullCheck(self)->rotationMode = value;
}

extern "C" Vector3f Skarrow_PosePresetSettings_GetPosition(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Mode 0 follows the character; other values, including ones outside the list, give the origin
    // and need no character.
    if (self->positionMode != 0)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // A missing character also yields the origin, so the returned value alone does not tell this
    // case from a fixed position; the logged error does.
    if (!SkarrowRoute::Alive(self->character))
    {
        SkarrowRoute::LogError("PosePresetSettings: no character to follow", self);
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    return Skarrow_Character_get_Position(self->character, nullptr);
}

extern "C" Quaternionf Skarrow_PosePresetSettings_GetRotation(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    // The mode picks one of two constants and the character is not consulted, so unlike
    // GetPosition this has no error path.
    if (NullCheck(self)->rotationMode != 0)
        return Quaternionf(0.05f, 0.0f, 0.0f, 0.05f);
    return Quaternionf(0.4f, -0.3f, 0.2f, 0.81f);
}

extern "C" void Skarrow_PosePresetSettings_Awake(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PosePresetSettings_Awake);
    Skarrow_Singleton_1_Awake_Skarrow_PosePresetSettings(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_PosePresetSettings_t*>(NullCheck(self)), nullptr);
    // Follows the same pattern as the quality manager: the singleton step may have ended this
    // object's life, and its transform is needed next.
    if (SkarrowRoute::Alive(self))
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(SkarrowQualityModes::TransformOf(self),
                                                                                 3, false, nullptr);
}

namespace SkarrowQualityModes
{
using ModeList = System_Collections_Generic_List_1_Int32_t;

// One step along the list [0, 1] (made on the first step), wrapping at its end.
int32_t Step(Skarrow_PosePresetSettings_t* self, ModeList*& list, int32_t& index, int32_t& mode, QorvClass* listClass)
{
    // While disabled, nothing moves: no list is made and index and mode keep their values. The 0
    // returned then is not the current mode, which may still be 1.
    if (!self->enabled)
        return 0;
    // The list parameter is a reference to a field of self, so the new list is stored there and
    // later steps reuse it.
    if (list == nullptr)
    {
        list = SkarrowRoute::NewList<int32_t, ModeList>(listClass);
        SkarrowRoute::Add<int32_t>(list, 0);
        SkarrowRoute::Add<int32_t>(list, 1);
    }
    // From index 0 with two entries: 0 is below 1, so index becomes 1 and mode 1. On the next step
    // current is 1, the wrap applies, and index and mode return to 0. The first step from index 0
    // therefore yields 1, not 0.
    const int32_t current = index;
    index = current + 1;
    // Testing with >= also brings an index already past the end back to 0, before it is used to
    // read the list.
    if (current >= SkarrowRoute::Count(list) - 1)
        index = 0;
    // Mode is a reference to self's field, so this line is what switches GetPosition or
    // GetRotation over; the return value repeats it for the caller.
    mode = SkarrowRoute::At<int32_t>(list, index);
    return mode;
}
} // namespace SkarrowQualityModes

extern "C" int32_t Skarrow_PosePresetSettings_NextPositionMode(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PosePresetSettings_NextPositionMode);
    // Must come before the call below, which binds references to fields of self.
    NullCheck(self);
    return SkarrowQualityModes::Step(self, self->positionModes, self->positionModeIndex, self->positionMode,
                                     QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

extern "C" int32_t Skarrow_PosePresetSettings_NextRotationMode(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PosePresetSettings_NextRotationMode);
    NullCheck(self);
    // Passes the rotation's own list, index and mode, so the two cycles advance independently:
    // stepping the rotation leaves the position mode alone.
    return SkarrowQualityModes::Step(self, self->rotationModes, self->rotationModeIndex, self->rotationMode,
                                     QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

// The answer is a constant and depends on no field; a null self is still caught first.
extern "C" bool Skarrow_PosePresetSettings_get_IsPositionLocked(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
    return false;
}

extern "C" bool Skarrow_PosePresetSettings_get_IsRotationLocked(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
    return false;
}

// Changes no state, so get_IsPositionLocked gives the same answer before and after this call.
extern "C" void Skarrow_PosePresetSettings_LockPosition(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_PosePresetSettings_LockRotation(Skarrow_PosePresetSettings_t* self, const QorvMethod*)
{
    NullCheck(self);
}
