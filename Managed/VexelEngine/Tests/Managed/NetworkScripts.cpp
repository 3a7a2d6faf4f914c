// Bodies of the legacy networking test scripts (NetworkScripts.decl).
#include "Managed/VexelEngine/Tests/Managed/NetworkScripts.h"
#include <cstdio>
#include <string>
#include "EngineTests/NetConnectionListener.h"
#include "EngineTests/NetworkScripts.usages.h"
#include "EngineTests/NetInstantiateListener.h"
#include "EngineTests/NetRpcSecond.h"
#include "EngineTests/NetRpcTarget.h"
#include "EngineTests/NetStateScript.h"
#include "EngineTests/YieldsOnce.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "VexelEngine/BitStream.h"
#include "VexelEngine/NetworkMessageInfo.h"
#include "VexelEngine/NetworkPlayer.h"
#include "VexelEngine/Vector3.h"

// The scripts turn each call they receive into a line of text, so the records show which method
// ran, in what order and with which arguments. Every line goes through Record, which appends it to
// a process-wide list and then runs a hook if one is set. The state script also passes its fields
// through the stream, and Steps leaves its enumerator in a shared slot. Some bodies raise an
// exception, but only after their line is recorded. Nothing here empties the list, the slot or the
// hook.
std::vector<std::string>& NetworkScriptRecords()
{
    static std::vector<std::string> records;
    return records;
}

// Returns a reference to the pointer, so the slot can be both read and reset from outside. It
// starts as null and holds just the latest enumerator, as each Steps call overwrites it.
QorvObject*& NetworkScriptEnumerator()
{
    static QorvObject* enumerator = nullptr;
    return enumerator;
}

std::function<void(const std::string& record)>& NetworkScriptHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

namespace NetScriptBodies
{
void Record(const std::string& text)
{
    // The line is stored before the hook runs, so the hook finds it at the end of the list, and
    // lines recorded from within the hook come after it. The hook runs inside the script's call,
    // so it can act at that exact point.
    NetworkScriptRecords().push_back(text);
    if (NetworkScriptHook())
        NetworkScriptHook()(text);
}

// Null becomes the word "null", which looks the same as a string with that text. Each UTF-16 unit
// is cut down to one char, so only ASCII text comes through unchanged.
std::string Text(const QorvString* string)
{
    if (string == nullptr)
        return "null";
    std::string out;
    for (int32_t i = 0; i < string->length; ++i)
        out += char(string->chars[i]);
    return out;
}

std::string HitText(const char* who, int32_t damage, const VexelEngine_NetworkMessageInfo_t& info)
{
    // For damage 5, sender 2 and time 1.5 the line is "Hit 5 sender 2 time 1.500". Longer text
    // would be cut to fit the buffer and still be terminated.
    char text[128];
    std::snprintf(text, sizeof text, "%s %d sender %d time %.3f", who, damage, info.m_Sender.index,
                  info.m_TimeStamp);
    return text;
}
} // namespace NetScriptBodies

extern "C" void EngineTests_NetRpcTarget_Hit(EngineTests_NetRpcTarget_t*, int32_t damage,
                                             VexelEngine_NetworkMessageInfo_t info, const QorvMethod*)
{
    NetScriptBodies::Record(NetScriptBodies::HitText("Hit", damage, info));
}

extern "C" void EngineTests_NetRpcTarget_Narrow(EngineTests_NetRpcTarget_t*, int16_t value, const QorvMethod*)
{
    NetScriptBodies::Record("Narrow " + std::to_string(value));
}

extern "C" void EngineTests_NetRpcTarget_Bytes(EngineTests_NetRpcTarget_t*, QorvArray* data,
                                               const QorvMethod*)
{
    // The length comes first, so an empty array still leaves a line, "Bytes 0:". The bytes 1 and
    // 255 give "Bytes 2: 1 255".
    std::string text = "Bytes " + std::to_string(qorv::codegen::ArrayLength(data)) + ":";
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(data); ++i)
        text += " " + std::to_string(int(qorv::codegen::ArrayElement<uint8_t>(data, i)));
    NetScriptBodies::Record(text);
}

extern "C" void EngineTests_NetRpcTarget_Place(EngineTests_NetRpcTarget_t*, QorvString* text,
                                               VexelEngine_Vector3_t where, const QorvMethod*)
{
    char numbers[96];
    // The %g format drops trailing zeros and keeps six significant digits, so (1, 2.5, 0) becomes
    // " 1 2.5 0".
    std::snprintf(numbers, sizeof numbers, " %g %g %g", where.x, where.y, where.z);
    NetScriptBodies::Record("Place " + NetScriptBodies::Text(text) + numbers);
}

extern "C" void EngineTests_NetRpcTarget_Unmarked(EngineTests_NetRpcTarget_t*, int32_t value,
                                                  const QorvMethod*)
{
    NetScriptBodies::Record("Unmarked " + std::to_string(value));
}

extern "C" void EngineTests_NetRpcTarget_Vanish(EngineTests_NetRpcTarget_t*, int32_t value, const QorvMethod*)
{
    NetScriptBodies::Record("Vanish " + std::to_string(value));
}

extern "C" QorvObject* EngineTests_NetRpcTarget_Steps(EngineTests_NetRpcTarget_t*, int32_t value,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_NetRpcTarget_Steps);
    NetScriptBodies::Record("Steps " + std::to_string(value));
    // The object is allocated with New and no constructor is called on it here.
    auto* steps = qorv::codegen::New<EngineTests_YieldsOnce_t>(QORV_CLASS("EngineTests.YieldsOnce"));
    // The slot and the return value are the same pointer, so a test can look at the very object
    // the caller received.
    NetworkScriptEnumerator() = &steps->object;
    return &steps->object;
}

extern "C" void EngineTests_NetRpcTarget_Points(EngineTests_NetRpcTarget_t*, QorvArray* points,
                                                const QorvMethod*)
{
    std::string text = "Points " + std::to_string(qorv::codegen::ArrayLength(points)) + ":";
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(points); ++i)
    {
        const VexelEngine_Vector3_t& point = qorv::codegen::ArrayElement<VexelEngine_Vector3_t>(points, i);
        char numbers[96];
        // Each point adds three numbers with no mark between points, so (1, 2, 3) and (4, 5, 6)
        // give "Points 2: 1 2 3 4 5 6".
        std::snprintf(numbers, sizeof numbers, " %g %g %g", point.x, point.y, point.z);
        text += numbers;
    }
    NetScriptBodies::Record(text);
}

extern "C" void EngineTests_NetRpcTarget_Flags(EngineTests_NetRpcTarget_t*, QorvArray* flags,
                                               const QorvMethod*)
{
    std::string text = "Flags " + std::to_string(qorv::codegen::ArrayLength(flags)) + ":";
    // An array of true and false gives "Flags 2: 1 0".
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(flags); ++i)
        text += qorv::codegen::ArrayElement<bool>(flags, i) ? " 1" : " 0";
    NetScriptBodies::Record(text);
}

extern "C" void EngineTests_NetRpcTarget_Fails(EngineTests_NetRpcTarget_t*, int32_t value, const QorvMethod*)
{
    // Recorded first, because Raise leaves the function and a later line would never be written.
    NetScriptBodies::Record("Fails " + std::to_string(value));
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException("the first script refuses"));
}

// Shares its method name with the raising script but returns normally, so a "Second Fails" line
// shows that the call reached this script too.
extern "C" void EngineTests_NetRpcSecond_Fails(EngineTests_NetRpcSecond_t*, int32_t value, const QorvMethod*)
{
    NetScriptBodies::Record("Second Fails " + std::to_string(value));
}

extern "C" void EngineTests_NetRpcSecond_Hit(EngineTests_NetRpcSecond_t*, int32_t damage,
                                             VexelEngine_NetworkMessageInfo_t info, const QorvMethod*)
{
    NetScriptBodies::Record(NetScriptBodies::HitText("Second Hit", damage, info));
}

// Takes an int32_t where the first script's method of the same name takes an int16_t, so one name
// stands for two signatures. The "Second" prefix tells which ran.
extern "C" void EngineTests_NetRpcSecond_Narrow(EngineTests_NetRpcSecond_t*, int32_t value, const QorvMethod*)
{
    NetScriptBodies::Record("Second Narrow " + std::to_string(value));
}

extern "C" void EngineTests_NetStateScript_OnSerializeNetworkView(EngineTests_NetStateScript_t* self,
                                                                  VexelEngine_BitStream_t* stream,
                                                                  VexelEngine_NetworkMessageInfo_t info,
                                                                  const QorvMethod*)
{
    // Counted before anything else, so a call that ends in an exception is included.
    ++self->calls;
    // The stream reference is kept after the call returns, so it can be examined later, outside
    // the callback.
    self->kept = stream;
    const bool reading = VexelEngine_BitStream_get_isReading_Wrapper(stream, nullptr);
    // The same two calls serve both directions, as the fields are passed by reference. Value must
    // stay ahead of scale, since a reader has to take the items in the order the writer put them.
    VexelEngine_BitStream_Serialize_Int32Ref(stream, &self->value, nullptr);
    VexelEngine_BitStream_Serialize_SingleRef_Single(stream, &self->scale, 0.1f, nullptr);
    NetScriptBodies::Record(std::string("State ") + (reading ? "reading" : "writing") + " sender " +
                            std::to_string(info.m_Sender.index));
    // Raising comes last, so by then both fields have been through the stream and the line is
    // recorded.
    if (self->raise)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException("the state script refuses"));
}

extern "C" void EngineTests_NetInstantiateListener_OnNetworkInstantiate(
    EngineTests_NetInstantiateListener_t* self, VexelEngine_NetworkMessageInfo_t info, const QorvMethod*)
{
    // The tag comes from the instance, so several listeners receiving the same message can be told
    // apart.
    NetScriptBodies::Record("Instantiated " + std::to_string(self->tag) + " sender " +
                            std::to_string(info.m_Sender.index));
}

extern "C" void EngineTests_NetConnectionListener_OnServerInitialized(EngineTests_NetConnectionListener_t*,
                                                                      VexelEngine_NetworkPlayer_t player,
                                                                      const QorvMethod*)
{
    NetScriptBodies::Record("OnServerInitialized " + std::to_string(player.index));
}

extern "C" void EngineTests_NetConnectionListener_OnPlayerConnected(EngineTests_NetConnectionListener_t*,
                                                                    VexelEngine_NetworkPlayer_t player,
                                                                    const QorvMethod*)
{
    NetScriptBodies::Record("OnPlayerConnected " + std::to_string(player.index));
}

extern "C" void EngineTests_NetConnectionListener_OnConnectedToServer(EngineTests_NetConnectionListener_t*,
                                                                      const QorvMethod*)
{
    // This callback carries no player, so the line is the bare name, unlike those of the
    // server-side callbacks.
    NetScriptBodies::Record("OnConnectedToServer");
}

extern "C" void EngineTests_NetConnectionListener_OnPlayerDisconnected(EngineTests_NetConnectionListener_t*,
                                                                       VexelEngine_NetworkPlayer_t player,
                                                                       const QorvMethod*)
{
    NetScriptBodies::Record("OnPlayerDisconnected " + std::to_string(player.index));
}

extern "C" void
EngineTests_NetConnectionListener_OnDisconnectedFromServer(EngineTests_NetConnectionListener_t*,
                                                           int32_t reason, const QorvMethod*)
{
    // The reason is written as its raw number, so a test has to compare it with the numeric value.
    NetScriptBodies::Record("OnDisconnectedFromServer " + std::to_string(reason));
}
