#pragma once
// Script remote procedure calls: the payload of a call ([view id][mode (3 bits)][relay flag and
// int32 target when the mode's recipients are 3][parameters]), the RPC modes, and the decoding of
// the parameters by the receiving method's declared types.
//
// Modes: bits 0-1 the recipients (0 server, 1 others, 2 all, 3 one player by index); bit 2
// buffered (the server replays the call to players who join later).
//
// The call into the script is the invoker's: the script bridge installs one (SetRPCInvoker); it
// receives the view's instance id, the name, the data positioned after the header and the call's
// info, and may destroy anything.
//
// Thread rules: main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

class KitBitStream;
class StateStreamPacker;

enum RPCMode : int32_t
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCTarget = 3,
    kRPCBuffered = 4,
};

// NetworkMessageInfo as scripts see it.
struct NetworkMessageInfoRecord
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

// The declared parameter types an RPC can receive; kUnsupported makes the call not match.
enum class RPCParameterKind
{
    kBool,
    kInt,
    kFloat,
    kString,
    kNetworkPlayer,
    kNetworkViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
    // One-dimensional arrays: an int32 count, then count x element-size bytes.
    kBoolArray,
    kByteArray,
    kIntArray,
    kFloatArray,
    kNetworkPlayerArray,
    kNetworkViewIDArray,
    kVector3Array,
    kQuaternionArray,
    kUnsupported,
};

struct RPCArgument
{
    RPCParameterKind kind = RPCParameterKind::kUnsupported;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool stringIsNull = false;
    std::string stringValue;
    NetworkViewID viewID;
    Vector3f vector{0, 0, 0};
    Quaternionf quaternion{0, 0, 0, 1};
    NetworkMessageInfoRecord info;
    // Array elements as raw bytes (count x element size) and their count.
    std::vector<uint8_t> arrayBytes;
    int32_t arrayCount = 0;
};

// The element size of an array kind in bytes, 0 for other kinds.
size_t RPCArrayElementSize(RPCParameterKind kind);

// Decodes one argument per kind from the data; false when a kind is unsupported or the data ends
// early (the call then does not match). The info of kMessageInfo comes from `info`, not the data.
bool DecodeRPCArguments(KitBitStream& data, const std::vector<RPCParameterKind>& kinds,
                        const NetworkMessageInfoRecord& info, std::vector<RPCArgument>& arguments);
// Writes the arguments in the same encodings (the sending side).
void EncodeRPCArguments(KitBitStream& data, const std::vector<RPCArgument>& arguments);

// One script component of the receiving game object, as the script bridge describes it.
struct RPCScriptCandidate
{
    std::string className;
    // A script component whose script could not be loaded.
    bool scriptMissing = false;
    bool hasMethod = false;
    bool hasRPCAttribute = false;
    std::vector<RPCParameterKind> parameters;
    // Calls the method; false when it raised (the bridge logs the exception).
    std::function<bool(const std::vector<RPCArgument>& arguments)> call;
};

// Runs the call on the first script that declares the method with the RPC attribute and whose
// parameters match the data after `headerBits`; a mismatch tries the next script. Errors are
// logged with the context object: a missing script or a method without the attribute stops the
// call; no script with the method logs the game object's name.
void InvokeRPCOnScripts(const std::vector<RPCScriptCandidate>& scripts, const std::string& name,
                        const std::string& gameObjectName, KitBitStream& data, size_t headerBits,
                        const NetworkMessageInfoRecord& info, int32_t contextInstanceID);

// A script method name that carries the RPC attribute: every network manager, present and later,
// registers it with its peer. The script bridge calls this while it prepares its script classes.
void RegisterScriptRPCName(const char* name);
const std::vector<std::string>& GetScriptRPCNames();

using RPCInvoker = std::function<void(int32_t viewInstanceID, const std::string& name, KitBitStream& data,
                                      const NetworkMessageInfoRecord& info)>;
void SetRPCInvoker(RPCInvoker invoker);
const RPCInvoker& GetRPCInvoker();

// The other calls into scripts, served by the script bridge (both may destroy anything):
// - serializeView runs "OnSerializeNetworkView" of an observed script behaviour with a script bit
//   stream bound to the packer; false when the observed component is no script behaviour.
// - networkInstantiate runs "OnNetworkInstantiate" on every script of the hierarchy of a
//   network-instantiated game object, depth first (a game object's scripts before its children).
struct NetworkScriptCalls
{
    std::function<bool(int32_t observedInstanceID, StateStreamPacker& packer,
                       const NetworkMessageInfoRecord& info)>
        serializeView;
    std::function<void(int32_t gameObjectInstanceID, const NetworkMessageInfoRecord& info)>
        networkInstantiate;
};
void SetNetworkScriptCalls(NetworkScriptCalls calls);
const NetworkScriptCalls& GetNetworkScriptCalls();
