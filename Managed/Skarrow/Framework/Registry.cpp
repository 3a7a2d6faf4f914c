// Skarrow.TrackedSingleton and Skarrow.SingletonRegistry (Registry.decl). Every liveness test is
// the engine's object comparison: an entry whose native object died counts as dead.
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SingletonRegistry.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/TrackedSingleton.h"
#include "Skarrow/Registry.usages.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;

namespace
{
using EntryList = System_Collections_Generic_List_1_Skarrow_TrackedSingleton_t;
using EntryListOps = qorv::corlib::ListOps<EntryList, Skarrow_TrackedSingleton_t*>;

// TrackedSingleton.HiddenFlags.
constexpr int32_t kHiddenFlags = 61;
// The length of TrackedSingleton.PrefabExtension.
constexpr std::u16string_view kPrefabExtension = u".prefab";

// Keeps a list of live singleton components and gives them logging, visibility and prefab loading.
// The registry is itself an engine object, cached in a static field and found or created on
// demand; its entry list is created on first need. Entries are matched by reference, while
// liveness is a separate question asked of the engine, so a destroyed singleton stays listed until
// it is removed, or until an add or a purge sweeps it out. Removal through the registry unlists
// and flags a singleton first and destroys its game object last.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// Goes from the runtime class through its type to the reflection object, the form that the engine
// calls taking a System.Type expect.
QorvObject* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

bool EndsWithPrefabExtension(std::u16string_view path)
{
    // Must come before the subtraction below: both sizes are unsigned, so a path of 3 characters
    // minus 7 would wrap to a huge offset.
    if (path.size() < kPrefabExtension.size())
        return false;
    const std::u16string_view tail = path.substr(path.size() - kPrefabExtension.size());
    for (size_t i = 0; i < tail.size(); ++i)
    {
        char16_t c = tail[i];
        // Folds ASCII capitals only, so \".PREFAB\" and \".Prefab\" match too; the constant
        // compared against is already lower case.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != kPrefabExtension[i])
            return false;
    }
    return true;
}

void RemoveAt(EntryList* list, int32_t index)
{
    // Moves the later entries down one, which keeps their order. Removing index 1 of 4 copies
    // slots 2 and 3 into 1 and 2. The index must lie below the size; it is not tested against it
    // here.
    for (int32_t j = index + 1; j < list->_size; ++j)
        qorv::codegen::ArrayElement<Skarrow_TrackedSingleton_t*>(list->_items, j - 1) =
            qorv::codegen::ArrayElement<Skarrow_TrackedSingleton_t*>(list->_items, j);
    // The size drops first, so this clears the slot just freed; otherwise the storage would go on
    // referencing the last entry.
    qorv::codegen::ArrayElement<Skarrow_TrackedSingleton_t*>(list->_items, --list->_size) = nullptr;
    // The version count marks the list as changed, which is how a running enumeration notices it.
    ++list->_version;
}
} // namespace

// --- TrackedSingleton ---------------------------------------------------------------------------

extern "C" int32_t Skarrow_TrackedSingleton_get_LogLevel(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_get_LogLevel);
    // One static level serves all tracked singletons, so setting it affects every caller of Log.
    return Skarrow_TrackedSingleton_Statics(QORV_CLASS("Skarrow.TrackedSingleton"))->logLevel;
}

extern "C" void Skarrow_TrackedSingleton_set_LogLevel(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_set_LogLevel);
    Skarrow_TrackedSingleton_Statics(QORV_CLASS("Skarrow.TrackedSingleton"))->logLevel = value;
}

extern "C" bool Skarrow_TrackedSingleton_IsVisible(Skarrow_TrackedSingleton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_IsVisible);
    auto* host = CallMethod<VexelEngine_Object_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                   qorv::codegen::NullCheck(self));
    // A component whose game object is gone counts as not visible, and its flags are not read.
    if (!Alive(host))
        return false;
    const int32_t flags = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Object::get_hideFlags"), host);
    // Hidden means that all bits of 61 are set: 61 and 63 are hidden, while 60 lacks the lowest
    // bit and is visible.
    return (flags & kHiddenFlags) != kHiddenFlags;
}

extern "C" void Skarrow_TrackedSingleton_SetVisible(Skarrow_TrackedSingleton_t* self, bool visible,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_SetVisible);
    auto* host = CallMethod<VexelEngine_Object_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                   qorv::codegen::NullCheck(self));
    if (!Alive(host))
        return;
    const int32_t flags = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Object::get_hideFlags"), host);
    // Showing clears just the bits of 61 and keeps the rest, so 63 becomes 2. Hiding stores 61 as
    // the whole value.
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::set_hideFlags"), host,
                     visible ? (flags & ~kHiddenFlags) : kHiddenFlags);
    // The arguments are built even when the level filter in Log then drops the message.
    QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 2);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(qorv::vm::Class::GetName(self->object.klass)));
    // Both literals are managed strings, so the element needs no boxing.
    qorv::codegen::ArrayElement<QorvObject*>(args, 1) =
        reinterpret_cast<QorvObject*>(visible ? QORV_STRING("visible") : QORV_STRING("hidden"));
    // Sent at level 1, so it appears once LogLevel is 1 or higher.
    Skarrow_TrackedSingleton_Log(1, QORV_STRING("{0}: made {1}"), args,
                                 QORV_METHOD("Skarrow.TrackedSingleton::Log"));
}

extern "C" void Skarrow_TrackedSingleton_Log(int32_t level, QorvString* format, QorvArray* args,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_Log);
    // Higher numbers are more detailed: with LogLevel 1, levels 0 and 1 pass and 2 is dropped.
    // Warnings and errors below take no level and are not filtered.
    if (level > Skarrow_TrackedSingleton_get_LogLevel(QORV_METHOD("Skarrow.TrackedSingleton::get_LogLevel")))
        return;
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogFormat(System.String,System.Object[])"), format,
                     args);
}

extern "C" void Skarrow_TrackedSingleton_LogWarning(QorvString* format, QorvArray* args,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_LogWarning);
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarningFormat(System.String,System.Object[])"),
                     format, args);
}

extern "C" void Skarrow_TrackedSingleton_LogError(QorvString* format, QorvArray* args,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_LogError);
    CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogErrorFormat(System.String,System.Object[])"), format,
                     args);
}

extern "C" VexelEngine_GameObject_t* Skarrow_TrackedSingleton_LoadPrefab(QorvString* path,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_LoadPrefab);
    QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
    // One argument array serves all the messages of this method, so slot 0 has to follow any
    // change to path.
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(path);
    if (path == nullptr)
    {
        Skarrow_TrackedSingleton_LogError(QORV_STRING("TrackedSingleton.LoadPrefab: no path given"), args,
                                          QORV_METHOD("Skarrow.TrackedSingleton::LogError"));
        return nullptr;
    }
    const std::u16string_view text = qorv::codegen::StringView(path);
    // The lookup takes paths without the extension, so one is cut off with a warning instead of
    // letting the load fail.
    if (EndsWithPrefabExtension(text))
    {
        Skarrow_TrackedSingleton_LogWarning(
            QORV_STRING("TrackedSingleton.LoadPrefab: \"{0}\" is loaded without its prefab extension"), args,
            QORV_METHOD("Skarrow.TrackedSingleton::LogWarning"));
        // Cuts the 7 characters of the extension: \"UI/Menu.prefab\" (14) becomes \"UI/Menu\" (7).
        // Only one extension is removed, so \"a.prefab.prefab\" is looked up as \"a.prefab\".
        path = qorv::vm::String::NewUtf16(text.data(), int32_t(text.size() - kPrefabExtension.size()));
        // The warning above showed the path as given; from here on an error names the path that
        // was really looked up.
        qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(path);
    }
    QorvClass* gameObjectClass = QORV_CLASS("VexelEngine.GameObject");
    QorvObject* prefab =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Resources::Load(System.String,System.Type)"), path,
                                TypeObjectOf(gameObjectClass));
    // Tested before cloning, so a failed lookup ends in an error message and a null result.
    if (!Alive(prefab))
    {
        Skarrow_TrackedSingleton_LogError(QORV_STRING("TrackedSingleton.LoadPrefab: no prefab at \"{0}\""),
                                          args, QORV_METHOD("Skarrow.TrackedSingleton::LogError"));
        return nullptr;
    }
    QorvObject* clone =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object)"), prefab);
    return qorv::codegen::CastClass<VexelEngine_GameObject_t>(clone, gameObjectClass);
}

extern "C" int32_t Skarrow_TrackedSingleton_GetObjectId(Skarrow_TrackedSingleton_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TrackedSingleton_GetObjectId);
    // The id is that of the transform, not of the component, so singletons sitting on the same
    // transform return the same number.
    QorvObject* transform = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_transform"),
                                                    qorv::codegen::NullCheck(self));
    return CallMethod<int32_t>(QORV_METHOD("VexelEngine.Object::GetInstanceID"),
                               qorv::codegen::NullCheck(transform));
}

// --- SingletonRegistry --------------------------------------------------------------------------

namespace
{
EntryList* Entries(Skarrow_SingletonRegistry_t* self, QorvClass* listClass)
{
    // Created on first use, since the field may still be null. The null check on self also covers
    // the two uses below it.
    if (qorv::codegen::NullCheck(self)->entries == nullptr)
        self->entries = EntryListOps::New(listClass);
    return self->entries;
}
} // namespace

extern "C" Skarrow_SingletonRegistry_t* Skarrow_SingletonRegistry_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_get_Instance);
    QorvClass* registryClass = QORV_CLASS("Skarrow.SingletonRegistry");
    auto* statics = Skarrow_SingletonRegistry_Statics(registryClass);
    // The fast path. A cached registry whose native object has died fails this test and is
    // replaced below.
    if (Alive(statics->instance))
        return statics->instance;
    QorvObject* type = TypeObjectOf(registryClass);
    // Searching before creating avoids a second registry when one is already loaded but not
    // cached.
    QorvArray* loaded =
        CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"), type);
    Skarrow_SingletonRegistry_t* found = nullptr;
    // If several are found, the first one is taken and the others are left alone.
    if (loaded != nullptr && qorv::codegen::ArrayLength(loaded) > 0)
        found = qorv::codegen::CastClass<Skarrow_SingletonRegistry_t>(
            qorv::codegen::ArrayElement<QorvObject*>(loaded, 0), registryClass);
    else
        found = qorv::codegen::CastClass<Skarrow_SingletonRegistry_t>(
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.ScriptableObject::CreateInstance(System.Type)"),
                                    type),
            registryClass);
    // Checked before the static is written, so a failed search or creation is never cached.
    if (!Alive(found))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "The singleton registry cannot be found or created."));
    statics->instance = found;
    return found;
}

extern "C" bool Skarrow_SingletonRegistry_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_get_Exists);
    auto* statics = Skarrow_SingletonRegistry_Statics(QORV_CLASS("Skarrow.SingletonRegistry"));
    if (Alive(statics->instance))
        return true;
    // Unlike get_Instance this neither creates a registry nor caches one it finds, so asking has
    // no lasting effect and the search repeats until get_Instance has filled the cache.
    QorvArray* loaded =
        CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Object::FindObjectsOfType(System.Type)"),
                               TypeObjectOf(QORV_CLASS("Skarrow.SingletonRegistry")));
    return loaded != nullptr && qorv::codegen::ArrayLength(loaded) > 0;
}

extern "C" int32_t Skarrow_SingletonRegistry_get_Count(Skarrow_SingletonRegistry_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Counts listed entries, dead ones included, and does not create the list.
    return self->entries != nullptr ? self->entries->_size : 0;
}

extern "C" Skarrow_TrackedSingleton_t*
Skarrow_SingletonRegistry_EntryAt(Skarrow_SingletonRegistry_t* self, int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_EntryAt);
    // Creates the list if there is none, so an empty registry still reaches Get with a real list.
    // The entry returned may be one whose native object has died.
    return EntryListOps::Get(
        Entries(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackedSingleton>")), index);
}

extern "C" bool Skarrow_SingletonRegistry_Contains(Skarrow_SingletonRegistry_t* self,
                                                   Skarrow_TrackedSingleton_t* singleton, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    EntryList* list = self->entries;
    // Compares references without asking for liveness, so a destroyed singleton that is still
    // listed is found. A missing list gives false.
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        if (EntryListOps::Get(list, i) == singleton)
            return true;
    return false;
}

extern "C" void Skarrow_SingletonRegistry_Add(Skarrow_SingletonRegistry_t* self,
                                              Skarrow_TrackedSingleton_t* singleton, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_Add);
    EntryList* list = Entries(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackedSingleton>"));
    // Sweeps out dead entries first. Going from the end matters: a removal shifts only entries
    // already visited, whereas a forward walk would skip the one after each removal.
    for (int32_t i = list->_size - 1; i >= 0; --i)
        if (!Alive(EntryListOps::Get(list, i)))
            RemoveAt(list, i);
    // Comes after the sweep, so adding null still drops the dead entries before it raises.
    if (singleton == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("singleton"));
    // Keeps each singleton listed at most once; adding it again changes nothing.
    if (!Skarrow_SingletonRegistry_Contains(self, singleton, nullptr))
        EntryListOps::Add(list, singleton);
}

extern "C" bool Skarrow_SingletonRegistry_Remove(Skarrow_SingletonRegistry_t* self,
                                                 Skarrow_TrackedSingleton_t* singleton, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    EntryList* list = self->entries;
    for (int32_t i = 0; list != nullptr && i < list->_size; ++i)
        if (EntryListOps::Get(list, i) == singleton)
        {
            // Returning straight after the removal matters, since the entries behind it have
            // shifted. Only the first match is removed.
            RemoveAt(list, i);
            return true;
        }
    return false;
}

extern "C" void Skarrow_SingletonRegistry_RemoveAndDestroy(Skarrow_SingletonRegistry_t* self,
                                                           Skarrow_TrackedSingleton_t* singleton,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_RemoveAndDestroy);
    // A plain reference test: a singleton whose native object is already dead passes it and is
    // still unlisted and flagged below.
    if (singleton == nullptr)
        return;
    Skarrow_SingletonRegistry_Remove(self, singleton, nullptr);
    // Set whether or not the singleton was listed, and before the destruction at the end.
    singleton->isDestroyed = true;
    // Can be true only if the list held the singleton more than once, as Remove takes out one
    // match. It warns and carries on.
    if (Skarrow_SingletonRegistry_Contains(self, singleton, nullptr))
    {
        QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
        // The name comes from the managed class, so it can be read even when the native object is
        // dead.
        qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(
            qorv::codegen::NewString(qorv::vm::Class::GetName(singleton->object.klass)));
        Skarrow_TrackedSingleton_LogWarning(
            QORV_STRING("SingletonRegistry: {0} is still listed after its removal"), args,
            QORV_METHOD("Skarrow.TrackedSingleton::LogWarning"));
    }
    // Outside play mode the work ends here: the singleton is unlisted and flagged, but its game
    // object stays.
    if (!Alive(singleton) || !CallMethod<bool>(QORV_METHOD("VexelEngine.Application::get_isPlaying")))
        return;
    QorvObject* host =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), singleton);
    // Destroys the whole game object, so other components on it go with the singleton.
    if (Alive(host))
        CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), host);
}

extern "C" int32_t Skarrow_SingletonRegistry_Purge(Skarrow_SingletonRegistry_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SingletonRegistry_Purge);
    EntryList* list = Entries(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackedSingleton>"));
    int32_t removed = 0;
    for (int32_t i = list->_size - 1; i >= 0; --i)
    {
        // The size is tested again on each step, which keeps Get in range should the list shrink
        // during the walk, for instance in code run by the log call.
        if (i >= list->_size || Alive(EntryListOps::Get(list, i)))
            continue;
        RemoveAt(list, i);
        ++removed;
        QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 1);
        // Because the walk goes downwards, the logged index is the entry's place before the purge:
        // with entries 1 and 3 of 4 dead, it logs 3, then 1, and returns 2.
        qorv::codegen::ArrayElement<QorvObject*>(args, 0) = qorv::codegen::Box(QORV_CLASS("System.Int32"), i);
        // Calls the engine's log directly, so LogLevel does not filter these messages.
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogFormat(System.String,System.Object[])"),
                         QORV_STRING("SingletonRegistry: removed the destroyed entry {0}"), args);
    }
    return removed;
}

extern "C" Skarrow_TrackedSingleton_t*
Skarrow_SingletonRegistry_FindExact_System_Type(Skarrow_SingletonRegistry_t* self, System_Type_t* type,
                                                const QorvMethod*)
{
    // Resolved once before the walk; a null type raises here, ahead of the check on self.
    QorvClass* wanted =
        qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
    EntryList* list = qorv::codegen::NullCheck(self)->entries;
    // Runs from the end, so of several matches the latest added wins. A missing list starts at -1
    // and skips the loop.
    for (int32_t i = list != nullptr ? list->_size - 1 : -1; i >= 0; --i)
    {
        Skarrow_TrackedSingleton_t* entry = EntryListOps::Get(list, i);
        // The class must be identical, so an entry of a derived class does not match. The null
        // test has to precede the class read, and the engine's liveness test runs last, only for
        // entries of the right class.
        if (entry != nullptr && entry->object.klass == wanted && Alive(entry))
            return entry;
    }
    return nullptr;
}
