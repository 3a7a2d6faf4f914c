// Skarrow.BundleCache, BundleNameRecord and BundleInstanceRecords (BundleLoading.decl): the
// cached bundles and the instance counts of the bundle instance loaders.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Memory/EngineString.h"
#include "Skarrow/BundleCache.h"
#include "Skarrow/BundleInstanceRecords.h"
#include "Skarrow/BundleNameRecord.h"
#include "Skarrow/IBundleSource.h"
#include "Skarrow/CountdownTimer.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Skarrow/BundleLoading.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using NameList = System_Collections_Generic_List_1_String_t;
using NameListOps = qorv::corlib::ListOps<NameList, QorvString*>;
using BundleList = System_Collections_Generic_List_1_VexelEngine_AssetBundle_t;
using BundleListOps = qorv::corlib::ListOps<BundleList, VexelEngine_AssetBundle_t*>;
using FlagList = System_Collections_Generic_List_1_Boolean_t;
using FlagListOps = qorv::corlib::ListOps<FlagList, bool>;
using ObjectList = System_Collections_Generic_List_1_VexelEngine_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, VexelEngine_Object_t*>;
using RecordList = System_Collections_Generic_List_1_Skarrow_BundleNameRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_BundleNameRecord_t*>;

// Keeps loaded asset bundles by name, tracks the instances made from them and unloads a bundle
// once its last instance is gone. A loader calls BeginLoad, fetches the bundle with the cache's
// Get, then ends the load through Instantiate or Failed. RaiseSweep runs the loaders' sweeps,
// which drop dead instances and hand unused names to ScheduleUnload; UnloadScheduled unloads them
// in a later pass. The cache matches names with bundles, and unloadNames with unloadFlags, by
// index, so both lists of a pair must change together.
bool BundleAlive(const void* object)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(object));
}

// Compares the exact characters, so case counts: "Hero" and "hero" are two names to the cache.
// Loaders avoid this by passing the lowercased key that BeginLoad returns.
bool SameName(QorvString* a, QorvString* b)
{
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Moves the later elements one place down and keeps their order, so parallel lists stay matched
// when the same index is removed from both. With three elements and index 0, elements 1 and 2 move
// to 0 and 1, slot 2 is cleared and the size becomes 2. The index is not checked and must be below
// _size.
template <class List, class E> void RemoveAt(List* list, int32_t index)
{
    for (int32_t j = index + 1; j < list->_size; ++j)
        qorv::codegen::ArrayElement<E>(list->_items, j - 1) = qorv::codegen::ArrayElement<E>(list->_items, j);
    // The freed slot is cleared so that the array does not keep the removed object reachable.
    qorv::codegen::ArrayElement<E>(list->_items, --list->_size) = E();
    ++list->_version;
}

int32_t IndexOfName(NameList* names, QorvString* name)
{
    for (int32_t i = 0; i < names->_size; ++i)
        if (SameName(NameListOps::Get(names, i), name))
            return i;
    return -1;
}

// BeginLoad adds a record only when this search finds none, so there is at most one per key. A
// release clears only the listed mark; the record stays for the next load of that name.
Skarrow_BundleNameRecord_t* FindRecord(Skarrow_BundleInstanceRecords_t* self, QorvString* key)
{
    RecordList* names = NullCheck(self)->names;
    for (int32_t i = 0; i < names->_size; ++i)
        if (SameName(RecordListOps::Get(names, i)->key, key))
            return RecordListOps::Get(names, i);
    return nullptr;
}
} // namespace

// --- BundleCache --------------------------------------------------------------------------------------

extern "C" void Skarrow_BundleCache_ctor(Skarrow_BundleCache_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleCache_ctor);
    NullCheck(self);
    self->names = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->bundles = BundleListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.AssetBundle>"));
    self->unloadNames = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->unloadFlags = FlagListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Boolean>"));
    self->loading = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    QorvString* data = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Application::get_persistentDataPath"));
    self->folder = qorv::codegen::NewString((Utf8(data) + "/Bundles").c_str());
}

extern "C" Skarrow_BundleCache_t* Skarrow_BundleCache_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleCache_get_Instance);
    auto* statics = Skarrow_BundleCache_Statics(QORV_CLASS("Skarrow.BundleCache"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_BundleCache_t>(QORV_CLASS("Skarrow.BundleCache"));
        Skarrow_BundleCache_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Answers from the cache, else loads through the source if one is set, else from a file in the
// folder. Null means a refused name, a load of that name still running, or a failed load;
// IsLoading tells the second case from the others. A failure is not remembered, so the next call
// tries again.
extern "C" VexelEngine_AssetBundle_t* Skarrow_BundleCache_Get(Skarrow_BundleCache_t* self, QorvString* name, bool,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleCache_Get);
    NullCheck(self);
    const std::string text = Utf8(NullCheck(name));
    // The name picks a file of the bundle folder and nothing outside it.
    if (text.empty() || text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
        text.find("..") != std::string::npos)
    {
        const std::string message = "BundleCache: refused the bundle name \"" + text + "\"";
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                              nullptr);
        return nullptr;
    }
    const int32_t index = IndexOfName(self->names, name);
    if (index >= 0)
    {
        VexelEngine_AssetBundle_t* bundle = BundleListOps::Get(self->bundles, index);
        if (BundleAlive(bundle))
            return bundle;
        // The engine object is gone although its entry stayed. Both lists lose the same index,
        // then the name is loaded afresh below.
        RemoveAt<NameList, QorvString*>(self->names, index);
        RemoveAt<BundleList, VexelEngine_AssetBundle_t*>(self->bundles, index);
    }
    // A source that asks for the same name again from inside its own LoadBundle gets null here
    // instead of recursing without end.
    if (IndexOfName(self->loading, name) >= 0)
        return nullptr;
    VexelEngine_AssetBundle_t* bundle = nullptr;
    if (self->source != nullptr)
    {
        // The source is game code that may call back: the name is marked for the time of the load.
        NameListOps::Add(self->loading, name);
        QorvObject* source = reinterpret_cast<QorvObject*>(self->source);
        QorvClass* sourceInterface = QORV_CLASS("Skarrow.IBundleSource");
        // A load that raises leaves no mark behind: the name may be loaded again later.
        qorv::codegen::TryCatch(
            qorv_defaults.exceptionClass,
            [&]
            {
                bundle = qorv::codegen::CallInterface<VexelEngine_AssetBundle_t*>(
                    source, sourceInterface, Skarrow_IBundleSource_LoadBundle_Slot, name);
            },
            [&](QorvException*)
            {
                bundle = nullptr;
                const std::string message = "BundleCache: the load of \"" + text + "\" raised an exception";
                Skarrow_GameLog_Error(
                    reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                    nullptr);
            });
        // The mark is looked up again because loads of other names, nested in the source's call,
        // add and remove marks in this list.
        const int32_t mark = IndexOfName(self->loading, name);
        if (mark >= 0)
            RemoveAt<NameList, QorvString*>(self->loading, mark);
    }
    else
    {
        const std::string path = Utf8(self->folder) + "/" + text;
        if (!FileExists(EngineString(path.c_str())))
            return nullptr;
        bundle = CallMethod<VexelEngine_AssetBundle_t*>(
            QORV_METHOD("VexelEngine.AssetBundle::LoadFromFile(System.String)"),
            qorv::codegen::NewString(path.c_str()));
    }
    if (!BundleAlive(bundle))
        return nullptr;
    // A load during the source's call may have entered the name meanwhile: one entry per name.
    const int32_t entered = IndexOfName(self->names, name);
    if (entered >= 0)
    {
        qorv::codegen::ArrayElement<VexelEngine_AssetBundle_t*>(self->bundles->_items, entered) = bundle;
        return bundle;
    }
    NameListOps::Add(self->names, name);
    BundleListOps::Add(self->bundles, bundle);
    return bundle;
}

extern "C" bool Skarrow_BundleCache_IsLoading(Skarrow_BundleCache_t* self, QorvString* name,
                                              const QorvMethod*)
{
    NullCheck(self);
    return name != nullptr && IndexOfName(self->loading, name) >= 0;
}

// Queues a name for the next UnloadScheduled pass; whether it is cached is looked at only there. A
// name already queued keeps its place and takes the newer flag: scheduling it with false, then
// with true, leaves one entry with true.
extern "C" void Skarrow_BundleCache_ScheduleUnload(Skarrow_BundleCache_t* self, QorvString* name,
                                                   bool unloadAllLoadedObjects, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleCache_ScheduleUnload);
    NullCheck(self);
    NullCheck(name);
    const int32_t index = IndexOfName(self->unloadNames, name);
    if (index >= 0)
    {
        qorv::codegen::ArrayElement<bool>(self->unloadFlags->_items, index) = unloadAllLoadedObjects;
        return;
    }
    // A queue that is not empty means a pass has already been asked for, so only the entry that
    // finds it empty asks for one: with "a" and "b" queued one after the other, a single action
    // handles both.
    const bool first = self->unloadNames->_size == 0;
    NameListOps::Add(self->unloadNames, name);
    FlagListOps::Add(self->unloadFlags, unloadAllLoadedObjects);
    if (!first)
        return;
    auto* unload = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(unload, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BundleCache::UnloadScheduled")), nullptr);
    Skarrow_CountdownTimer_NextFrame(unload, nullptr);
}

extern "C" int32_t Skarrow_BundleCache_get_ScheduledUnloadCount(Skarrow_BundleCache_t* self, const QorvMethod*)
{
    return NullCheck(self)->unloadNames->_size;
}

extern "C" void Skarrow_BundleCache_UnloadScheduled(Skarrow_BundleCache_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleCache_UnloadScheduled);
    NullCheck(self);
    // Taken first: an unload may schedule more (through the engine's callbacks), for the next pass.
    NameList* names = self->unloadNames;
    FlagList* flags = self->unloadFlags;
    // The fresh lists also let the ScheduleUnload call below work: it finds them empty and asks
    // for a new pass. In the old list it would find the name already queued, change only its flag
    // and ask for nothing.
    self->unloadNames = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->unloadFlags = FlagListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Boolean>"));
    for (int32_t i = 0; i < names->_size; ++i)
    {
        QorvString* name = NameListOps::Get(names, i);
        // A bundle still loading is unloaded once its load is over, in a later frame.
        if (IndexOfName(self->loading, name) >= 0)
        {
            Skarrow_BundleCache_ScheduleUnload(self, name, FlagListOps::Get(flags, i), nullptr);
            continue;
        }
        const int32_t index = IndexOfName(self->names, name);
        if (index < 0)
            continue;
        VexelEngine_AssetBundle_t* bundle = BundleListOps::Get(self->bundles, index);
        // The entry goes before the engine is called, so a callback during Unload that asks Get
        // for this name does not receive the bundle being unloaded.
        RemoveAt<NameList, QorvString*>(self->names, index);
        RemoveAt<BundleList, VexelEngine_AssetBundle_t*>(self->bundles, index);
        if (BundleAlive(bundle))
            CallMethod<void>(QORV_METHOD("VexelEngine.AssetBundle::Unload"), bundle, FlagListOps::Get(flags, i));
    }
}

extern "C" void Skarrow_BundleCache_RaiseSweep(Skarrow_BundleCache_t* self, const QorvMethod*)
{
    // Construct combines the SweepBundles action of each loader it sets up into this one delegate,
    // which is null while there is none.
    System_Action_t* sweep = NullCheck(self)->sweepBundles;
    if (sweep != nullptr)
        System_Action_Invoke(sweep, nullptr);
}

// --- BundleNameRecord, BundleInstanceRecords ----------------------------------------------------------

extern "C" void Skarrow_BundleNameRecord_ctor(Skarrow_BundleNameRecord_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleNameRecord_ctor);
    NullCheck(self)->instances =
        ObjectListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Object>"));
}

extern "C" void Skarrow_BundleInstanceRecords_ctor(Skarrow_BundleInstanceRecords_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceRecords_ctor);
    NullCheck(self);
    self->names = RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BundleNameRecord>"));
    self->namesToRelease = NameListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

// Opens a load: the pending count is raised before the bundle is fetched, so a sweep in the
// meantime does not release it. Each call must be matched by one Created or Failed with the
// returned key; an unmatched call keeps the count above zero and holds the bundle back from
// release. "Hero" and "hero" share the record "hero".
extern "C" QorvString* Skarrow_BundleInstanceRecords_BeginLoad(Skarrow_BundleInstanceRecords_t* self,
                                                               QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceRecords_BeginLoad);
    NullCheck(self);
    QorvString* key = CallMethod<QorvString*>(QORV_METHOD("System.String::ToLower()"), NullCheck(name));
    Skarrow_BundleNameRecord_t* record = FindRecord(self, key);
    if (record == nullptr)
    {
        record = qorv::codegen::New<Skarrow_BundleNameRecord_t>(QORV_CLASS("Skarrow.BundleNameRecord"));
        Skarrow_BundleNameRecord_ctor(record, nullptr);
        record->key = key;
        RecordListOps::Add(self->names, record);
    }
    ++record->pendingLoads;
    return key;
}

extern "C" void Skarrow_BundleInstanceRecords_Created(Skarrow_BundleInstanceRecords_t* self, QorvString* key,
                                                      VexelEngine_Object_t* instance, const QorvMethod*)
{
    Skarrow_BundleNameRecord_t* record = FindRecord(self, key);
    if (record == nullptr)
        return;
    record->listed = true;
    ObjectListOps::Add(record->instances, instance);
    --record->pendingLoads;
}

extern "C" void Skarrow_BundleInstanceRecords_Failed(Skarrow_BundleInstanceRecords_t* self, QorvString* key,
                                                     const QorvMethod*)
{
    Skarrow_BundleNameRecord_t* record = FindRecord(self, key);
    if (record != nullptr && record->pendingLoads > 0)
        --record->pendingLoads;
}

// Loads the asset whose name is the bundle's own key, copies it and closes the load opened by
// BeginLoad: through Created when a copy was made, through Failed when no matching asset was
// found. The caller must therefore call neither of them afterwards.
extern "C" VexelEngine_Object_t* Skarrow_BundleInstanceRecords_Instantiate(Skarrow_BundleInstanceRecords_t* self,
                                                                           VexelEngine_AssetBundle_t* bundle,
                                                                           QorvString* key, System_Type_t* type,
                                                                           bool loadsComponent,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceRecords_Instantiate);
    NullCheck(self);
    const QorvMethod* loadAsset = QORV_METHOD("VexelEngine.AssetBundle::LoadAsset(System.String,System.Type)");
    QorvObject* template_ = nullptr;
    if (loadsComponent)
    {
        // A component is not loaded as an asset of its own: the GameObject that carries it is
        // loaded, then asked for the component. Without a live host, template_ stays null and the
        // error path below is taken.
        auto* gameObjectType = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
            qorv::vm::Class::GetType(QORV_CLASS("VexelEngine.GameObject"))));
        QorvObject* host = CallMethod<QorvObject*>(loadAsset, bundle, key, gameObjectType);
        if (BundleAlive(host))
            template_ = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::GetComponent(System.Type)"),
                                                host, type);
    }
    else
    {
        template_ = CallMethod<QorvObject*>(loadAsset, bundle, key, type);
    }
    if (!BundleAlive(template_))
    {
        const std::string message = "BundleInstanceLoader: no asset \"" + Utf8(key) + "\" of that type in its bundle";
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                              nullptr);
        Skarrow_BundleInstanceRecords_Failed(self, key, nullptr);
        return nullptr;
    }
    // The copy, not the loaded template, is handed out and tracked, so destroying it leaves the
    // template in place for the next load.
    auto* instance = CallMethod<VexelEngine_Object_t*>(
        QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object)"), template_);
    Skarrow_BundleInstanceRecords_Created(self, key, instance, nullptr);
    return instance;
}

// Works in two passes: first the listed records are freed of dead instances and the unused keys
// collected, then those keys are scheduled for unloading. A record with two instances, one of them
// destroyed, keeps the other and is not released; nor is one with no instance left but one load
// pending.
extern "C" void Skarrow_BundleInstanceRecords_SweepBundles(Skarrow_BundleInstanceRecords_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceRecords_SweepBundles);
    NullCheck(self);
    NameList* release = self->namesToRelease;
    release->_size = 0;
    ++release->_version;
    RecordList* names = self->names;
    for (int32_t i = 0; i < names->_size; ++i)
    {
        Skarrow_BundleNameRecord_t* record = RecordListOps::Get(names, i);
        if (!record->listed)
            continue;
        ObjectList* instances = record->instances;
        // j moves on only past a live instance, since RemoveAt puts the next one at the same
        // index.
        for (int32_t j = 0; j < instances->_size;)
        {
            if (BundleAlive(ObjectListOps::Get(instances, j)))
                ++j;
            else
                RemoveAt<ObjectList, VexelEngine_Object_t*>(instances, j);
        }
        if (instances->_size == 0 && record->pendingLoads == 0)
            NameListOps::Add(release, record->key);
    }
    for (int32_t i = 0; i < release->_size; ++i)
    {
        QorvString* key = NameListOps::Get(release, i);
        // Once unlisted, the record is skipped by later sweeps until Created lists it again, so
        // one release schedules the name once.
        if (Skarrow_BundleNameRecord_t* record = FindRecord(self, key))
            record->listed = false;
        Skarrow_BundleCache_ScheduleUnload(Skarrow_BundleCache_get_Instance(nullptr), key, true, nullptr);
    }
}

// The name must be in the lowercase form that BeginLoad returns: FindRecord compares exactly, so
// "Hero" gives 0 even while "hero" has loads pending.
extern "C" int32_t Skarrow_BundleInstanceRecords_PendingCount(Skarrow_BundleInstanceRecords_t* self,
                                                              QorvString* name, const QorvMethod*)
{
    Skarrow_BundleNameRecord_t* record = FindRecord(self, name);
    return record != nullptr ? record->pendingLoads : 0;
}

// Destroyed instances are still counted until the next sweep removes them: of two instances with
// one destroyed, the answer is 2 before the sweep and 1 after it.
extern "C" int32_t Skarrow_BundleInstanceRecords_InstanceCount(Skarrow_BundleInstanceRecords_t* self,
                                                               QorvString* name, const QorvMethod*)
{
    Skarrow_BundleNameRecord_t* record = FindRecord(self, name);
    return record != nullptr && record->listed ? record->instances->_size : 0;
}

// True from the first instance made until a sweep releases the name. A name that has had only
// pending or failed loads is not listed.
extern "C" bool Skarrow_BundleInstanceRecords_IsListed(Skarrow_BundleInstanceRecords_t* self, QorvString* name,
                                                       const QorvMethod*)
{
    Skarrow_BundleNameRecord_t* record = FindRecord(self, name);
    return record != nullptr && record->listed;
}
