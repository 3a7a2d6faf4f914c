// Bodies of ResourceScripts.decl: the advertising-identifier receiver and the closed generic loads,
// written the way every closed instance of the engine API's generic members is written
// (Managed/VexelEngine/GenericMembers.h).
#include "EngineTests/AdvertisingRecorder.h"
#include "EngineTests/GenericInstances.h"
#include "EngineTests/ResourceScripts.usages.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/GenericMembers.h"
#include "VexelEngine/AssetBundle.h"
#include "VexelEngine/Resources.h"

using namespace VexelEngineGenerics;

// Gives the resource tests their callback receivers and their typed loads for Transform. The
// receivers write to static fields of one class, with a separate counter for each, so a test can
// tell which of them ran and how often. The typed loads add no loading of their own: they pass the
// type object of Transform to the untyped load and cast what comes back.
extern "C" void EngineTests_AdvertisingRecorder_Received(QorvString* advertisingId, bool trackingEnabled,
                                                         QorvString* errorMsg, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AdvertisingRecorder_Received);
    auto* statics = EngineTests_AdvertisingRecorder_Statics(QORV_CLASS("EngineTests.AdvertisingRecorder"));
    // Each call overwrites the identifier, the flag and the error, so these fields describe the
    // latest call only, while calls keeps adding up.
    statics->lastIdentifier = advertisingId;
    statics->lastTracking = trackingEnabled;
    statics->lastError = errorMsg;
    ++statics->calls;
}

extern "C" void EngineTests_AdvertisingRecorder_ReceivedOther(QorvString*, bool, QorvString*,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AdvertisingRecorder_ReceivedOther);
    // The arguments are dropped; only the separate counter shows that this receiver was reached.
    ++EngineTests_AdvertisingRecorder_Statics(QORV_CLASS("EngineTests.AdvertisingRecorder"))->otherCalls;
}

extern "C" void EngineTests_AdvertisingRecorder_ReceivedAndThrows(QorvString*, bool, QorvString*,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AdvertisingRecorder_ReceivedAndThrows);
    // Counted before the throw, because nothing after Throw runs. A test can thus see that the
    // receiver was reached even though it failed.
    ++EngineTests_AdvertisingRecorder_Statics(QORV_CLASS("EngineTests.AdvertisingRecorder"))->throwingCalls;
    qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException("advertisingId", "the receiver refuses"));
}

extern "C" VexelEngine_Transform_t*
VexelEngine_Resources_Load_String_2__VexelEngine_Transform(QorvString* path, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Resources_Load_String_2__VexelEngine_Transform);
    // The same class serves twice, as the type asked for and as the target of the cast, so the two
    // cannot disagree.
    QorvClass* t = QORV_CLASS("VexelEngine.Transform");
    // The reinterpret_cast only changes the C++ pointer type and checks nothing; the managed type
    // is dealt with by CastTo.
    return reinterpret_cast<VexelEngine_Transform_t*>(
        CastTo(reinterpret_cast<QorvObject*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
                   path, reinterpret_cast<System_Type_t*>(TypeOf(t)), nullptr)),
               t));
}

// Null gives null; otherwise each element cast to T.
extern "C" QorvArray* VexelEngine_Resources_ConvertObjects__VexelEngine_Transform(QorvArray* rawObjects,
                                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Resources_ConvertObjects__VexelEngine_Transform);
    // The null test comes first, so ElementsAs is not called without an array.
    return rawObjects != nullptr ? ElementsAs(rawObjects, QORV_CLASS("VexelEngine.Transform")) : nullptr;
}

extern "C" VexelEngine_Transform_t*
VexelEngine_AssetBundle_LoadAsset_String__VexelEngine_Transform(VexelEngine_AssetBundle_t* self,
                                                                QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AssetBundle_LoadAsset_String__VexelEngine_Transform);
    // Same pattern as the Resources load above, except that the load is an instance call and self
    // goes along as the bundle to load from.
    QorvClass* t = QORV_CLASS("VexelEngine.Transform");
    return reinterpret_cast<VexelEngine_Transform_t*>(
        CastTo(reinterpret_cast<QorvObject*>(VexelEngine_AssetBundle_LoadAsset_String_System_Type(
                   self, name, reinterpret_cast<System_Type_t*>(TypeOf(t)), nullptr)),
               t));
}
