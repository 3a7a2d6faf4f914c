#pragma once
// The legacy networking's calls into scripts: the RPC invoker (an arriving call runs on the first
// script behaviour of the view's game object whose method of that name has the RPC attribute and
// whose declared parameters match the data), "OnSerializeNetworkView" of an observed script
// behaviour with a script BitStream bound to the state packer for the call, and
// "OnNetworkInstantiate" on the scripts of a network-instantiated hierarchy.
//
// Every script call may destroy any object: behaviours, views and game objects are looked up again
// by instance id after each one, and the hierarchy's scripts are collected before the first call.
//
// Thread rules: main thread (inside the network manager's packet processing and update).
#include <cstdint>
#include <vector>
#include "Runtime/Network/NetworkRPC.h"

struct QorvMethod;

// Installs the invoker and the script calls of the network module; Remove takes them out again.
void InstallNetworkScriptBridge();
void RemoveNetworkScriptBridge();

// The declared parameter kinds of a script method, in order (kUnsupported for a type no RPC can
// carry: other integer widths, double, by-reference parameters, arrays of other element types).
std::vector<RPCParameterKind> NetworkRPCParameterKinds(const QorvMethod* method);
