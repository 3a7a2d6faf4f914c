// Skarrow.DebugSettings (DebugSettings.decl) and the closed Singleton<DebugSettings> it derives
// from, whose bodies take the steps of Singleton.h.
#include <cstdint>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Skarrow/DebugSettings.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/DebugSettings.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace SkarrowDebugSettings
{
// Casts the static field block of a closed class to S without a check, so S has to be the static
// fields struct of that very class. The singleton wrappers below pass the same pair of struct and
// class, and so all work on one shared block.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
} // namespace SkarrowDebugSettings

// --- Singleton<DebugSettings> -------------------------------------------------------------------------

extern "C" Skarrow_DebugSettings_t* Skarrow_Singleton_1_get_Instance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_DebugSettings);
    return GetInstance(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
                       QORV_CLASS("Skarrow.DebugSettings"),
                       Skarrow_Singleton_1_Skarrow_DebugSettings_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_DebugSettings);
    return HasInstance(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")));
}

// Makes the same call as get_Instance and drops the result, so it is for callers that need the
// instance to be there but have no use for it yet.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_DebugSettings);
    GetInstance(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
                QORV_CLASS("Skarrow.DebugSettings"),
                Skarrow_Singleton_1_Skarrow_DebugSettings_OnInitialize_Slot);
}

// Hands over no OnInitialize slot, unlike get_Instance and InitializeInstance, which both pass it
// along.
extern "C" Skarrow_DebugSettings_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_DebugSettings);
    return CreateInstance(
        SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
            QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
        QORV_CLASS("Skarrow.DebugSettings"));
}

// No object is passed in: the shared step has only the static block from which to find the
// instance it works on.
extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_DebugSettings);
    InitializeInstance(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
                       Skarrow_Singleton_1_Skarrow_DebugSettings_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_DebugSettings);
    DestroyInstance(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_DebugSettings(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_DebugSettings);
    RaiseInitialized(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")));
}

// The event belongs to the closed class and not to an object: there is no self, and the handler
// goes to the shared static block. A subscriber therefore needs no instance in order to subscribe.
extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_DebugSettings(System_Action_1_Skarrow_DebugSettings_t* handler,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_DebugSettings);
    AddInitialized(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
                   handler);
}

// Works on the same static block as the add method. Delegates are matched by target and method, so
// the handler given here has to equal the one that was added.
extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_DebugSettings(System_Action_1_Skarrow_DebugSettings_t* handler,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_DebugSettings);
    RemoveInitialized(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
                      handler);
}

// DebugSettings_Awake calls this before its own work, and afterwards checks whether self is still
// alive.
extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_DebugSettings(Skarrow_Singleton_1_Skarrow_DebugSettings_t* self,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_DebugSettings);
    Awake(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
          self);
}

// Unlike DestroyInstance, which gets the static block alone, this step is also told which object
// is going away.
extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_DebugSettings(Skarrow_Singleton_1_Skarrow_DebugSettings_t* self,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_DebugSettings);
    OnDestroy(SkarrowDebugSettings::Statics<Skarrow_Singleton_1_Skarrow_DebugSettings_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.DebugSettings>")),
              self);
}

// Does nothing, so a class without an override of its own gets no extra step when it is
// initialised.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_DebugSettings(Skarrow_Singleton_1_Skarrow_DebugSettings_t*,
                                                       const QorvMethod*)
{
}

// --- DebugSettings ---------------------------------------------------------------------------------

namespace
{
// The way into the stored switches for every property accessor below: it checks that the switches
// may be used at all, then fetches the instance. A null instance ends in the null check, so
// callers can use the result without testing it.
Skarrow_DebugSettings_t* Settings(const QorvMethod*)
{
    // The check has to come first: it raises where the switches are not available, and the
    // singleton is then not even asked for its instance.
    Skarrow_DebugSettings_EnsureAvailable(nullptr);
    return NullCheck(Skarrow_Singleton_1_get_Instance_Skarrow_DebugSettings(nullptr));
}
} // namespace

extern "C" void Skarrow_DebugSettings_ctor(Skarrow_DebugSettings_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugSettings_ctor);
    NullCheck(self);
    // These defaults are set before the base constructor runs, the order C# uses for field
    // initialisers, so base code would already see them as true. The other fields are left as the
    // allocation made them.
    self->optionCyclingEnabled = true;
    self->switchC = true;
    self->usePlatformPathInEditor = true;
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.DebugSettings>::.ctor"), self);
}

// One of the two conditions is enough: a development build outside the editor gives false, then
// true, and so true. A release build gives false twice. The method does not touch the singleton,
// so callers can ask it anywhere without risking the exception from EnsureAvailable.
extern "C" bool Skarrow_DebugSettings_get_IsAvailable(const QorvMethod*)
{
    return VexelEngine_Application_get_isEditor_Wrapper(nullptr) ||
           VexelEngine_Debug_get_isDebugBuild_Wrapper(nullptr);
}

// Raises instead of returning a result, so code placed after the call can rely on the switches
// being available.
extern "C" void Skarrow_DebugSettings_EnsureAvailable(const QorvMethod*)
{
    if (!Skarrow_DebugSettings_get_IsAvailable(nullptr))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "DebugSettings: the developer switches exist only in the editor and in development builds"));
}

// Like the accessors that follow, this reads through Settings and so raises an invalid operation
// exception, rather than giving a default, where the switches are not available. The constructor
// starts this value at true.
extern "C" bool Skarrow_DebugSettings_get_OptionCyclingEnabled(const QorvMethod* m)
{
    return Settings(m)->optionCyclingEnabled;
}
extern "C" bool Skarrow_DebugSettings_get_Invincible(const QorvMethod* m)
{
    return Settings(m)->invincible;
}
// A write passes the same check as a read: where the switches are not available it raises and is
// not silently lost.
extern "C" void Skarrow_DebugSettings_set_Invincible(bool value, const QorvMethod* m)
{
    Settings(m)->invincible = value;
}
extern "C" bool Skarrow_DebugSettings_get_SwitchC(const QorvMethod* m)
{
    return Settings(m)->switchC;
}
extern "C" void Skarrow_DebugSettings_set_SwitchC(bool value, const QorvMethod* m)
{
    Settings(m)->switchC = value;
}
extern "C" bool Skarrow_DebugSettings_get_UsePlatformPathInEditor(const QorvMethod* m)
{
    return Settings(m)->usePlatformPathInEditor;
}
extern "C" bool Skarrow_DebugSettings_get_SwitchE(const QorvMethod* m)
{
    return Settings(m)->switchE;
}
extern "C" void Skarrow_DebugSettings_set_SwitchE(bool value, const QorvMethod* m)
{
    Settings(m)->switchE = value;
}
extern "C" bool Skarrow_DebugSettings_get_SwitchF(const QorvMethod* m)
{
    return Settings(m)->switchF;
}
extern "C" bool Skarrow_DebugSettings_get_SwitchG(const QorvMethod* m)
{
    return Settings(m)->switchG;
}
extern "C" int32_t Skarrow_DebugSettings_get_ValueH(const QorvMethod* m)
{
    return Settings(m)->valueH;
}
extern "C" bool Skarrow_DebugSettings_get_SwitchI(const QorvMethod* m)
{
    return Settings(m)->switchI;
}

// Normalises the entries on each read, so changes made to the array since Awake are covered too.
// The result is the stored array itself, not a copy: writing to it changes the settings. It is
// null when no array is set.
extern "C" QorvArray* Skarrow_DebugSettings_get_KindEntries(const QorvMethod* m)
{
    Skarrow_DebugSettings_t* self = Settings(m);
    Skarrow_DebugSettings_NormalizeKindEntries(self, nullptr);
    return self->kindEntries;
}

// Rewrites the entries in place. A missing array is accepted and left as null, and an empty one
// passes through the loop untouched.
extern "C" void Skarrow_DebugSettings_NormalizeKindEntries(Skarrow_DebugSettings_t* self, const QorvMethod*)
{
    QorvArray* entries = NullCheck(self)->kindEntries;
    if (entries == nullptr)
        return;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(entries); ++i)
    {
        // This has to be a reference: the assignments below then write into the array element,
        // where a copy would lose them.
        Skarrow_EnvironmentKind_t& entry = qorv::codegen::ArrayElement<Skarrow_EnvironmentKind_t>(entries, i);
        // Three type values are replaced by the None kind: the largest int32, 0 and 64. An entry
        // of type 64 becomes None and is then normalised, while one of type 5 skips this step and
        // is only normalised.
        if (entry.type == std::numeric_limits<int32_t>::max() || entry.type == 0 || entry.type == 64)
            entry = Skarrow_EnvironmentKind_get_None(nullptr);
        // Runs for replaced entries as well, so every element has gone through the same
        // normalisation when the loop ends. The call reads the element through its address, and
        // its result then overwrites that element.
        entry = Skarrow_EnvironmentKind_get_Normalized(&entry, nullptr);
    }
}

extern "C" void Skarrow_DebugSettings_Awake(Skarrow_DebugSettings_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DebugSettings_Awake);
    // The base step has to run first, because it can decide that this object does not stay.
    Skarrow_Singleton_1_Awake_Skarrow_DebugSettings(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_DebugSettings_t*>(NullCheck(self)), nullptr);
    // An object that did not survive the base step must not be moved in the hierarchy or have its
    // entries touched.
    if (!SkarrowRoute::Alive(self))
        return;
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                    nullptr),
        4, false, nullptr);
    Skarrow_DebugSettings_NormalizeKindEntries(self, nullptr);
}

extern "C" void Skarrow_DebugSettings_ApplyStoredFlag(const QorvMethod*)
{
    // A key that was never stored reads as the default 0, and only a stored 1 acts: 0 or 2 changes
    // nothing. The method can switch the flag on but never off. Its write goes through the setter
    // and so through the availability check.
    if (VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(qorv::codegen::NewString("LowQualityMode"), 0,
                                                            nullptr) == 1)
        Skarrow_DebugSettings_set_Invincible(true, nullptr);
}
