// The scene's character-model loader (CharacterModelLoader.decl).
//
// A callback is script code and may destroy anything, the loader included: the loader is compared
// with the engine's null after each one, and the list is walked by index with the count read
// before the walk, so that a request a callback makes waits for the next update.
#include <cstdint>
#include <string>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AssetLoader.h"
#include "Skarrow/AssetLoaderChannel.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoaded.h"
#include "Skarrow/CharacterModelLoader.h"
#include "Skarrow/CharacterModelRequest.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "Skarrow/CharacterModelLoader.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

namespace CharacterModelLoaderBodies
{
using RequestList = std::remove_pointer_t<decltype(Skarrow_CharacterModelLoader_t::pending)>;

// The longest decimal text of an id read: nine digits never overflow an int.
constexpr size_t kMaxIdDigits = 9;

// The list is created on first use, by whichever of Enqueue or Update comes first. The caller
// passes the list class in because it resolves it under its own method prologue.
RequestList* Pending(Skarrow_CharacterModelLoader_t* self, QorvClass* listClass)
{
    if (self->pending == nullptr)
        self->pending = SkarrowRoute::NewList<Skarrow_CharacterModelRequest_t*, RequestList>(listClass);
    return self->pending;
}

// A request without a callback is accepted and simply has nobody to tell. The model may be null,
// which is how a failure reaches the callback. After this call the caller must assume that the
// loader may be gone.
void Answer(Skarrow_CharacterModelRequest_t* request, Skarrow_CharacterModelData_t* model)
{
    if (request->callback != nullptr)
        Skarrow_CharacterModelLoaded_Invoke(request->callback, model, nullptr);
}

// Queues the request on the scene's loader; without one it is answered with null at once.
void Request(int32_t character, bool valid, int32_t outfit, bool forScreen,
             Skarrow_CharacterModelLoaded_t* callback, const std::string& what)
{
    Skarrow_CharacterModelLoader_t* loader = Skarrow_CharacterModelLoader_get_Instance(nullptr);
    // A plain pointer test is enough because get_Instance turns a destroyed loader into null. In
    // this case the callback runs before the caller's load call returns, unlike a queued request,
    // which is answered from Update.
    if (loader == nullptr)
    {
        SkarrowRoute::LogError("CharacterModelLoader: no loader in the scene; the model of " + what +
                               " is answered with none");
        if (callback != nullptr)
            Skarrow_CharacterModelLoaded_Invoke(callback, nullptr, nullptr);
        return;
    }
    // An invalid character is queued like a valid one and answered with null in its turn, so
    // requests keep their order and bad names do not call back early.
    Skarrow_CharacterModelLoader_Enqueue(loader, character, valid, outfit, forScreen, callback, nullptr);
}
} // namespace CharacterModelLoaderBodies

extern "C" void Skarrow_CharacterModelRequest_ctor(Skarrow_CharacterModelRequest_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_CharacterModelLoader_ctor(Skarrow_CharacterModelLoader_t* self, const QorvMethod*)
{
    // No list is allocated here; code that reads the pending field directly has to expect null.
    NullCheck(self);
}

extern "C" Skarrow_CharacterModelLoader_t* Skarrow_CharacterModelLoader_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_get_Instance);
    auto* statics = Skarrow_CharacterModelLoader_Statics(QORV_CLASS("Skarrow.CharacterModelLoader"));
    // The scene is searched just when the cached loader is missing or destroyed, so a loader of a
    // new scene replaces the old one on the next call.
    if (!Alive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_CharacterModelLoader_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterModelLoader")), nullptr));
    // The search may find nothing, so the result is checked again and a dead reference is returned
    // as a real null.
    return Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" bool Skarrow_CharacterModelLoader_ParseName(QorvString* name, int32_t* character,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_ParseName);
    *NullCheck(character) = -1;
    const std::string text = SkarrowRoute::Utf8(name);
    // The length limit makes the sum below free of overflow: the largest text, 999999999, is under
    // the int limit of 2147483647, while ten digits could exceed it.
    if (text.empty() || text.size() > CharacterModelLoaderBodies::kMaxIdDigits)
        return false;
    int32_t id = 0;
    for (char c : text)
    {
        // Signs, spaces and letters all fail here, so a negative id cannot come from a name.
        if (c < '0' || c > '9')
            return false;
        // The text 407 builds up as 4, 40, 407. Leading zeros are accepted, so 007 gives 7.
        id = id * 10 + (c - '0');
    }
    // A well-formed number still fails when the catalog has no such character. The output is
    // written after this check, so each false result leaves it at -1.
    if (Skarrow_CharacterCatalog_Get(id, nullptr) == nullptr)
        return false;
    *character = id;
    return true;
}

extern "C" void Skarrow_CharacterModelLoader_Load(QorvString* name, int32_t outfit,
                                                  Skarrow_CharacterModelLoaded_t* callback, const QorvMethod*)
{
    int32_t character = -1;
    // A failed parse does not end the call: the flag and the -1 travel with the request, and the
    // original text is kept for the log message.
    const bool valid = Skarrow_CharacterModelLoader_ParseName(name, &character, nullptr);
    CharacterModelLoaderBodies::Request(character, valid, outfit, false, callback,
                                        "\"" + SkarrowRoute::Utf8(name) + "\"");
}

extern "C" void Skarrow_CharacterModelLoader_LoadForScreen(QorvString* name, int32_t outfit,
                                                           Skarrow_CharacterModelLoaded_t* callback,
                                                           const QorvMethod*)
{
    int32_t character = -1;
    const bool valid = Skarrow_CharacterModelLoader_ParseName(name, &character, nullptr);
    // This differs from Load in the forScreen flag alone; parsing, queueing and answering are the
    // same.
    CharacterModelLoaderBodies::Request(character, valid, outfit, true, callback,
                                        "\"" + SkarrowRoute::Utf8(name) + "\"");
}

extern "C" void Skarrow_CharacterModelLoader_LoadById(int32_t character, int32_t variant,
                                                      Skarrow_CharacterModelLoaded_t* callback,
                                                      const QorvMethod*)
{
    // There is no text to parse, so the catalog lookup alone decides validity. The variant takes
    // the outfit's place in the request.
    const bool valid = Skarrow_CharacterCatalog_Get(character, nullptr) != nullptr;
    CharacterModelLoaderBodies::Request(character, valid, variant, false, callback,
                                        "character " + std::to_string(character));
}

extern "C" void Skarrow_CharacterModelLoader_Enqueue(Skarrow_CharacterModelLoader_t* self, int32_t character,
                                                     bool valid, int32_t outfit, bool forScreen,
                                                     Skarrow_CharacterModelLoaded_t* callback,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_Enqueue);
    using namespace CharacterModelLoaderBodies;
    // OnDestroy sets this flag while it empties the list. Answering at once keeps a callback that
    // asks again from refilling the list and keeping that loop alive.
    if (NullCheck(self)->closing)
    {
        // A request made while the loader goes would never be answered by it.
        SkarrowRoute::LogError("CharacterModelLoader: the loader is going; the request is answered with none",
                               self);
        if (callback != nullptr)
            Skarrow_CharacterModelLoaded_Invoke(callback, nullptr, nullptr);
        return;
    }
    auto* request =
        qorv::codegen::New<Skarrow_CharacterModelRequest_t>(QORV_CLASS("Skarrow.CharacterModelRequest"));
    request->character = character;
    request->valid = valid;
    request->outfit = outfit;
    request->forScreen = forScreen;
    request->callback = callback;
    // Requests are added at the end and Update takes them from the front, so they are answered in
    // the order they were made. Nothing is loaded here.
    SkarrowRoute::Add(Pending(NullCheck(self),
                              QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterModelRequest>")),
                      request);
}

extern "C" Skarrow_CharacterModelData_t*
Skarrow_CharacterModelLoader_LoadModel(Skarrow_CharacterModelLoader_t* self,
                                       Skarrow_CharacterModelRequest_t* request, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_LoadModel);
    NullCheck(request);
    // The catalog is asked again at load time because the request stores just the id. A request
    // marked invalid skips the lookup and takes the same error path as an entry without a key.
    Skarrow_CharacterEntry_t* entry =
        request->valid ? Skarrow_CharacterCatalog_Get(request->character, nullptr) : nullptr;
    if (entry == nullptr || entry->key == nullptr)
    {
        SkarrowRoute::LogError(
            "CharacterModelLoader: no character of that name; the request is answered with none", self);
        return nullptr;
    }
    // The channel answers within the request; its loading flag changes nothing for the answer.
    VexelEngine_Object_t* made = Skarrow_AssetLoaderChannel_Load(
        Skarrow_AssetLoader_get_Instance(nullptr)->models, entry->key, nullptr);
    // An asset of another type becomes null here, so the check below covers a missing asset, a
    // wrong type and a destroyed object alike.
    auto* model = qorv::codegen::IsInst<Skarrow_CharacterModelData_t>(
        reinterpret_cast<QorvObject*>(made), QORV_CLASS("Skarrow.CharacterModelData"));
    if (!Alive(model))
    {
        SkarrowRoute::LogError("CharacterModelLoader: the resources have no model " +
                                   SkarrowRoute::Utf8(entry->key) + " of character " +
                                   std::to_string(request->character),
                               self);
        return nullptr;
    }
    return model;
}

extern "C" void Skarrow_CharacterModelLoader_Update(Skarrow_CharacterModelLoader_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_Update);
    using namespace CharacterModelLoaderBodies;
    RequestList* pending = Pending(
        NullCheck(self), QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterModelRequest>"));
    // The count is fixed before the first callback. With three requests waiting, a fourth added by
    // the first callback stays in the list for the next update, so a callback that asks again each
    // time cannot trap this loop.
    const int32_t due = SkarrowRoute::Count(pending);
    for (int32_t i = 0; i < due; ++i)
    {
        // The previous round's callback may have destroyed the loader, and OnDestroy may already
        // have emptied the list, so both are checked before index 0 is read.
        if (!Alive(self) || SkarrowRoute::Count(pending) == 0)
            return;
        // The oldest request leaves the list before its callback runs, so that a callback which
        // destroys the loader leaves only the unanswered ones for OnDestroy.
        auto* request = SkarrowRoute::At<Skarrow_CharacterModelRequest_t*>(pending, 0);
        SkarrowRoute::RemoveAt<Skarrow_CharacterModelRequest_t*>(pending, 0);
        // A failed load gives null and the request is still answered, so its caller is not left
        // waiting.
        Skarrow_CharacterModelData_t* model = Skarrow_CharacterModelLoader_LoadModel(self, request, nullptr);
        // The counter is raised before the callback, because the loader may no longer exist when
        // the callback returns.
        self->answered += 1;
        Answer(request, model);
    }
}

extern "C" void Skarrow_CharacterModelLoader_OnDestroy(Skarrow_CharacterModelLoader_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelLoader_OnDestroy);
    using namespace CharacterModelLoaderBodies;
    // The field is read directly instead of through Pending, so a loader that never had a request
    // does not create a list just to be destroyed.
    RequestList* pending = NullCheck(self)->pending;
    if (pending == nullptr)
        return;
    // Each waiting request leaves the list first; a request a callback makes now is answered at
    // once (Enqueue), so the list only shrinks.
    self->closing = true;
    // The count is read anew in each round, and every round removes one request before its
    // callback runs, so no request is answered twice.
    while (SkarrowRoute::Count(pending) > 0)
    {
        auto* request = SkarrowRoute::At<Skarrow_CharacterModelRequest_t*>(pending, 0);
        SkarrowRoute::RemoveAt<Skarrow_CharacterModelRequest_t*>(pending, 0);
        self->answered += 1;
        // Waiting requests get null without a load, so their callers learn that no model will
        // come.
        Answer(request, nullptr);
    }
}
