// The asset loader's channels over the engine's resources (AssetLoader.decl).
//
// Instantiating a loaded asset wakes the clone's scripts, which may destroy anything; the clone is
// compared with the engine's null again before it is handed over.
#include <cstdint>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AssetArrived.h"
#include "Skarrow/AssetLoader.h"
#include "Skarrow/AssetLoaderChannel.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/String.h"
#include "Skarrow/AssetLoader.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace AssetLoaderBodies
{
using StringList = std::remove_pointer_t<decltype(Skarrow_AssetLoaderChannel_t::paths)>;
using IntList = std::remove_pointer_t<decltype(Skarrow_AssetLoaderChannel_t::counts)>;

// Steps from the runtime class to its type and from there to the reflection object, the form in
// which a channel keeps assetType and passes it to the resource and component calls.
System_Type_t* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// ASCII letters lower-cased, as the resources compare paths; none counts as the empty path.
QorvString* LowerKey(QorvString* path)
{
    std::string text = SkarrowRoute::Utf8(path);
    // Just the bytes A to Z change, so the multi-byte sequences of other letters pass through as
    // they are: "Hero_01" becomes "hero_01".
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return qorv::codegen::NewString(text.c_str());
}

// Compares by content, because LowerKey makes a new string on every call and references would not
// match. Load adds a key only after this has returned -1, so a key stands in the list once.
int32_t IndexOfKey(StringList* paths, QorvString* key)
{
    for (int32_t i = 0; i < SkarrowRoute::Count(paths); ++i)
        if (System_String_op_Equality(SkarrowRoute::At<QorvString*>(paths, i), key, nullptr))
            return i;
    return -1;
}

} // namespace AssetLoaderBodies

// --- AssetLoaderChannel ---------------------------------------------------------------------------

extern "C" void Skarrow_AssetLoaderChannel_ctor(Skarrow_AssetLoaderChannel_t* self, QorvString* folder,
                                                System_Type_t* assetType, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoaderChannel_ctor);
    using namespace AssetLoaderBodies;
    // A null folder becomes the empty string, so Load can put it in front of the key without a
    // test of its own.
    NullCheck(self)->folder = folder != nullptr ? folder : qorv::codegen::NewString("");
    self->assetType = assetType;
    // The two lists run in parallel: entry i of counts belongs to entry i of paths. Whoever adds
    // to or removes from one must do the same to the other, or RequestCount answers for the wrong
    // path.
    self->paths = SkarrowRoute::NewList<QorvString*, StringList>(
        QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->counts =
        SkarrowRoute::NewList<int32_t, IntList>(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

// Counts the request, loads the asset and hands back a new clone, not the loaded asset itself.
// Null means that the load failed or that the clone did not survive its own start.
extern "C" VexelEngine_Object_t* Skarrow_AssetLoaderChannel_Load(Skarrow_AssetLoaderChannel_t* self,
                                                                 QorvString* path, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoaderChannel_Load);
    using namespace AssetLoaderBodies;
    NullCheck(self);
    QorvString* key = LowerKey(path);
    const int32_t index = IndexOfKey(self->paths, key);
    // The count goes up before the load is tried, so failed loads are counted as well. Loading
    // "Hero" and then "hero" leaves one key with the count 2.
    if (index < 0)
    {
        SkarrowRoute::Add<QorvString*>(self->paths, key);
        SkarrowRoute::Add<int32_t>(self->counts, 1);
    }
    else
    {
        // Writes straight into the list's backing array; the index is in range because it was
        // found in paths, which has the same length as counts.
        qorv::codegen::ArrayElement<int32_t>(self->counts->_items, index) += 1;
    }
    // The path alone is lower-cased while the folder keeps its case: "Outfits/" with "Coat_A" asks
    // for "Outfits/coat_a".
    VexelEngine_Object_t* asset = VexelEngine_Resources_Load_String_System_Type_Wrapper(
        System_String_Concat_String_String(self->folder, key, nullptr), self->assetType, nullptr);
    if (!SkarrowRoute::Alive(asset))
        return nullptr;
    // A component's whole game object is cloned and the clone's component of the type taken; any
    // other asset is cloned as it is.
    auto* component = qorv::codegen::IsInst<VexelEngine_Component_t>(reinterpret_cast<QorvObject*>(asset),
                                                                     QORV_CLASS("VexelEngine.Component"));
    // IsInst gives null for an asset that is not a component, such as a texture, and that sends it
    // down the direct clone.
    if (component == nullptr)
    {
        VexelEngine_Object_t* clone = VexelEngine_Object_Instantiate_VexelEngine_Object(asset, nullptr);
        return SkarrowRoute::Alive(clone) ? clone : nullptr;
    }
    VexelEngine_GameObject_t* source = VexelEngine_Component_get_gameObject_Wrapper(component, nullptr);
    auto* clone = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        reinterpret_cast<QorvObject*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(source), nullptr)),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!SkarrowRoute::Alive(clone))
        return nullptr;
    // The lookup uses the channel's assetType, so the caller gets the component this channel
    // stands for.
    auto* made = reinterpret_cast<VexelEngine_Object_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(clone, self->assetType, nullptr));
    // The clone can be alive while its component is already gone. No reference to the clone would
    // reach the caller then, so it is destroyed here instead of staying behind.
    if (!SkarrowRoute::Alive(made))
    {
        SkarrowRoute::LogError("AssetLoader: the instance of " + SkarrowRoute::NameOf(source) +
                               " lost its component; it is dropped");
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(clone),
                                                      nullptr);
        return nullptr;
    }
    return made;
}

// The load happens inside this call, so the callback has already run when it returns. The unnamed
// flag has no influence.
extern "C" void Skarrow_AssetLoaderChannel_LoadAsync(Skarrow_AssetLoaderChannel_t* self, QorvString* path,
                                                     Skarrow_AssetArrived_t* callback, bool,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoaderChannel_LoadAsync);
    VexelEngine_Object_t* made = Skarrow_AssetLoaderChannel_Load(self, path, nullptr);
    // The callback is invoked after a failed load too, with null, so receivers have to expect
    // that.
    if (callback != nullptr)
        Skarrow_AssetArrived_Invoke(callback, made, nullptr);
}

// Lower-cases the path as Load does, so the case of the letters makes no difference. A path not
// requested yet gives 0, and asking adds no entry.
extern "C" int32_t Skarrow_AssetLoaderChannel_RequestCount(Skarrow_AssetLoaderChannel_t* self,
                                                           QorvString* path, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoaderChannel_RequestCount);
    using namespace AssetLoaderBodies;
    const int32_t index = IndexOfKey(NullCheck(self)->paths, LowerKey(path));
    return index < 0 ? 0 : SkarrowRoute::At<int32_t>(self->counts, index);
}

// --- AssetLoader ----------------------------------------------------------------------------------

extern "C" void Skarrow_AssetLoader_ctor(Skarrow_AssetLoader_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoader_ctor);
    using namespace AssetLoaderBodies;
    QorvClass* channelClass = QORV_CLASS("Skarrow.AssetLoaderChannel");
    auto makeChannel = [channelClass](const char* folder, QorvClass* type)
    {
        // New only allocates; the constructor has to be called by hand before the channel is used,
        // as its lists are made there.
        auto* channel = qorv::codegen::New<Skarrow_AssetLoaderChannel_t>(channelClass);
        Skarrow_AssetLoaderChannel_ctor(channel, qorv::codegen::NewString(folder), TypeObjectOf(type),
                                        nullptr);
        return channel;
    };
    // Each channel has its own lists, so the same path asked of two channels is counted
    // separately.
    NullCheck(self)->models = makeChannel("CharacterModels/", QORV_CLASS("Skarrow.CharacterModelData"));
    self->outfits = makeChannel("Outfits/", QORV_CLASS("Skarrow.OutfitAsset"));
    self->textures = makeChannel("Textures/", QORV_CLASS("VexelEngine.Texture2D"));
}

extern "C" Skarrow_AssetLoader_t* Skarrow_AssetLoader_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetLoader_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.AssetLoader");
    // A reference to the static slot itself, so the assignment below fills the static and not a
    // local copy.
    Skarrow_AssetLoader_t*& stored = Skarrow_AssetLoader_Statics(klass)->instance;
    if (stored == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_AssetLoader_t>(klass);
        Skarrow_AssetLoader_ctor(made, nullptr);
        // Stored after the constructor has finished: if that raises, the slot stays null and the
        // next call tries again.
        stored = made;
    }
    return stored;
}
