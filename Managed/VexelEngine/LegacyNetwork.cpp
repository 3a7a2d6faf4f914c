// The legacy networking API (Network.decl): players, view ids, the view lookup, message
// information and the bit stream's Serialize forms, each over the internal calls.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/BitStream.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/LegacyNetwork.usages.h"
#include "VexelEngine/NetworkMessageInfo.h"
#include "VexelEngine/NetworkPlayer.h"
#include "VexelEngine/NetworkView.h"
#include "VexelEngine/NetworkViewID.h"

using qorv::codegen::NewString;

namespace
{
using Player = VexelEngine_NetworkPlayer_t;
using ViewID = VexelEngine_NetworkViewID_t;

// 1e-05 (bits 0x3727C5AC), the maxDelta of the Serialize forms without one.
constexpr float kDefaultMaxDelta = 1e-05f;

// A player is local when its index equals the one the engine reports at this moment. Nothing is
// cached, so the address, port and guid getters each ask again on every call.
bool IsLocal(const Player* self)
{
    return self->index == VexelEngine_NetworkPlayer_Internal_GetPlayerIndex_Wrapper(nullptr);
}
} // namespace

// --- NetworkPlayer -------------------------------------------------------------------------------

extern "C" void VexelEngine_NetworkPlayer_ctor(Player* self, QorvString*, int32_t, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_NetworkPlayer_ctor);
    // The address and port parameters are unnamed and ignored. The error is logged, not thrown
    // from here, so construction goes on to the store below.
    VexelEngine_Debug_LogError_Object(
        reinterpret_cast<QorvObject*>(QORV_STRING("A NetworkPlayer is not made from an address and port")),
        nullptr);
    // Gives the struct a definite value. Note that 0 differs from the unassigned player, whose
    // index is -1.
    self->index = 0;
}

// The local player has its own call, which takes no index; other players are looked up by theirs.
// If the engine reports 1, a player with index 1 gets GetLocalIP, and one with index 3 gets
// GetIPAddress of 3.
extern "C" QorvString* VexelEngine_NetworkPlayer_get_ipAddress(Player* self, const QorvMethod*)
{
    return IsLocal(self) ? VexelEngine_NetworkPlayer_Internal_GetLocalIP_Wrapper(nullptr)
                         : VexelEngine_NetworkPlayer_Internal_GetIPAddress_Wrapper(self->index, nullptr);
}

// Makes the same local or remote choice as the address getter, so the two describe the same player
// as long as the engine's index does not change between the calls.
extern "C" int32_t VexelEngine_NetworkPlayer_get_port(Player* self, const QorvMethod*)
{
    return IsLocal(self) ? VexelEngine_NetworkPlayer_Internal_GetLocalPort_Wrapper(nullptr)
                         : VexelEngine_NetworkPlayer_Internal_GetPort_Wrapper(self->index, nullptr);
}

// Follows the address and port getters: the local query without an index, or the indexed one.
extern "C" QorvString* VexelEngine_NetworkPlayer_get_guid(Player* self, const QorvMethod*)
{
    return IsLocal(self) ? VexelEngine_NetworkPlayer_Internal_GetLocalGUID_Wrapper(nullptr)
                         : VexelEngine_NetworkPlayer_Internal_GetGUID_Wrapper(self->index, nullptr);
}

// The player argument is unused, so the same query is made whichever player this is called on.
extern "C" QorvString* VexelEngine_NetworkPlayer_get_externalIP(Player*, const QorvMethod*)
{
    return VexelEngine_NetworkPlayer_Internal_GetExternalIP_Wrapper(nullptr);
}

// Independent of the player too, like externalIP.
extern "C" int32_t VexelEngine_NetworkPlayer_get_externalPort(Player*, const QorvMethod*)
{
    return VexelEngine_NetworkPlayer_Internal_GetExternalPort_Wrapper(nullptr);
}

// Index -1 stands for no player. Equality looks only at the index, so two unassigned players
// compare equal.
extern "C" Player VexelEngine_NetworkPlayer_get_unassigned(const QorvMethod*)
{
    return Player{-1};
}

// The index is the whole identity of a player. Equality, Equals and GetHashCode must keep using
// the same field, or hashed lookups would break.
extern "C" bool VexelEngine_NetworkPlayer_op_Equality(Player lhs, Player rhs, const QorvMethod*)
{
    return lhs.index == rhs.index;
}

// Written as its own comparison and not as a negated call, so a change to equality has to be made
// here as well.
extern "C" bool VexelEngine_NetworkPlayer_op_Inequality(Player lhs, Player rhs, const QorvMethod*)
{
    return lhs.index != rhs.index;
}

extern "C" bool VexelEngine_NetworkPlayer_Equals(Player* self, QorvObject* other, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_NetworkPlayer_Equals);
    // The null test must come first because klass is read through the pointer. The class has to be
    // exactly NetworkPlayer, so a boxed integer with the same number is not equal.
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.NetworkPlayer"))
        return false;
    return qorv::codegen::Unbox<Player>(other, QORV_CLASS("VexelEngine.NetworkPlayer")).index == self->index;
}

// Equal players give equal hashes, since Equals compares this same index. The unassigned player
// hashes to -1.
extern "C" int32_t VexelEngine_NetworkPlayer_GetHashCode(Player* self, const QorvMethod*)
{
    return self->index;
}

// The text is the index in decimal, so index 2 gives "2" and the unassigned player gives "-1".
extern "C" QorvString* VexelEngine_NetworkPlayer_ToString(Player* self, const QorvMethod*)
{
    return NewString(std::to_string(self->index).c_str());
}

// --- NetworkViewID -------------------------------------------------------------------------------

extern "C" ViewID VexelEngine_NetworkViewID_get_unassigned(const QorvMethod*)
{
    // Unlike the unassigned player, which is a constant here, the unassigned view id is asked of
    // the engine, which fills this buffer.
    ViewID value{};
    VexelEngine_NetworkViewID_INTERNAL_get_unassigned_Wrapper(&value, nullptr);
    return value;
}

extern "C" bool VexelEngine_NetworkViewID_get_isMine(ViewID* self, const QorvMethod*)
{
    // The call receives the address of a copy, so nothing done through that pointer can change the
    // caller's id.
    ViewID value = *self;
    return VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_IsMine_Wrapper(&value, nullptr);
}

// Uses two locals: a copy of the id as input, and a player that the internal call fills as output.
extern "C" Player VexelEngine_NetworkViewID_get_owner(ViewID* self, const QorvMethod*)
{
    ViewID value = *self;
    Player owner{};
    VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_GetOwner_Wrapper(&value, &owner, nullptr);
    return owner;
}

extern "C" QorvString* VexelEngine_NetworkViewID_ToString(ViewID* self, const QorvMethod*)
{
    // Copied first for the same reason as in isMine.
    ViewID value = *self;
    return VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_GetString_Wrapper(&value, nullptr);
}

// Whether two ids match is decided by the engine, not by comparing a, b and c here. The operands
// are by-value parameters, so their addresses refer to this function's own copies.
extern "C" bool VexelEngine_NetworkViewID_op_Equality(ViewID lhs, ViewID rhs, const QorvMethod*)
{
    return VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare_Wrapper(&lhs, &rhs, nullptr);
}

// Negates the same engine comparison that equality uses, which keeps the two operators opposite.
extern "C" bool VexelEngine_NetworkViewID_op_Inequality(ViewID lhs, ViewID rhs, const QorvMethod*)
{
    return !VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare_Wrapper(&lhs, &rhs, nullptr);
}

extern "C" bool VexelEngine_NetworkViewID_Equals(ViewID* self, QorvObject* other, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_NetworkViewID_Equals);
    // Null is ruled out before klass is read, and the exact class is checked before unboxing. A
    // null or another type gives false without an engine call.
    if (other == nullptr || other->klass != QORV_CLASS("VexelEngine.NetworkViewID"))
        return false;
    // Both sides are copied into locals because the comparison takes addresses and the right-hand
    // value comes out of a box.
    ViewID lhs = *self;
    ViewID rhs = qorv::codegen::Unbox<ViewID>(other, QORV_CLASS("VexelEngine.NetworkViewID"));
    return VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare_Wrapper(&lhs, &rhs, nullptr);
}

// XOR of the three fields, so their order does not count: 5, 3 and 1 give 7, and so do 1, 3 and 5.
// Different ids may therefore share a hash, and Equals has to settle such cases.
extern "C" int32_t VexelEngine_NetworkViewID_GetHashCode(ViewID* self, const QorvMethod*)
{
    return self->a ^ self->b ^ self->c;
}

// --- NetworkView and NetworkMessageInfo ----------------------------------------------------------

extern "C" VexelEngine_NetworkView_t* VexelEngine_NetworkView_Find(ViewID viewID, const QorvMethod*)
{
    // The parameter is already a private copy, so its address can be passed without another local.
    return VexelEngine_NetworkView_INTERNAL_CALL_Find_Wrapper(&viewID, nullptr);
}

extern "C" double VexelEngine_NetworkMessageInfo_get_timestamp(VexelEngine_NetworkMessageInfo_t* self,
                                                               const QorvMethod*)
{
    return self->m_TimeStamp;
}

// Returns a copy of the stored player; changing it leaves the message information as it was.
extern "C" Player VexelEngine_NetworkMessageInfo_get_sender(VexelEngine_NetworkMessageInfo_t* self,
                                                            const QorvMethod*)
{
    return self->m_Sender;
}

// The view is looked up from the stored id on each call and is not kept in the message
// information, so repeated reads repeat the lookup.
extern "C" VexelEngine_NetworkView_t*
VexelEngine_NetworkMessageInfo_get_networkView(VexelEngine_NetworkMessageInfo_t* self,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_NetworkMessageInfo_get_networkView);
    ViewID unassigned = VexelEngine_NetworkViewID_get_unassigned(nullptr);
    ViewID own = self->m_ViewID;
    // The same engine comparison as the id's equality operator. It must come before the lookup, so
    // that an unassigned id is reported and not searched for.
    if (VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare_Wrapper(&own, &unassigned, nullptr))
    {
        VexelEngine_Debug_LogError_Object(reinterpret_cast<QorvObject*>(QORV_STRING(
                                              "No NetworkView is assigned to this NetworkMessageInfo object. "
                                              "Note that this is expected in OnNetworkInstantiate().")),
                                          nullptr);
        // Logging does not end the method. The result on this path comes from an internal call
        // that is given the message information, not from Find.
        return VexelEngine_NetworkMessageInfo_NullNetworkView_Wrapper(self, nullptr);
    }
    return VexelEngine_NetworkView_Find(own, nullptr);
}

// --- BitStream -----------------------------------------------------------------------------------

extern "C" void VexelEngine_BitStream_Serialize_BooleanRef(VexelEngine_BitStream_t* self, bool* value,
                                                           const QorvMethod*)
{
    // The internal call works on a 32-bit integer, so the bool is widened to 1 or 0 first.
    // Afterwards any nonzero flag, 2 for example, is stored back as true. Without that store, a
    // value the call puts in flag would be lost to the caller.
    int32_t flag = *value ? 1 : 0;
    VexelEngine_BitStream_Serializeb_Wrapper(self, &flag, nullptr);
    *value = flag != 0;
}

// No temporary is needed here, unlike the bool form: the caller's own pointer goes to the call, so
// whatever it writes lands directly in the caller's variable.
extern "C" void VexelEngine_BitStream_Serialize_CharRef(VexelEngine_BitStream_t* self, char16_t* value,
                                                        const QorvMethod*)
{
    VexelEngine_BitStream_Serializec_Wrapper(self, value, nullptr);
}

extern "C" void VexelEngine_BitStream_Serialize_Int16Ref(VexelEngine_BitStream_t* self, int16_t* value,
                                                         const QorvMethod*)
{
    VexelEngine_BitStream_Serializes_Wrapper(self, value, nullptr);
}

// Also passes the caller's pointer straight through. The NetworkPlayer form uses this same
// internal call for its index.
extern "C" void VexelEngine_BitStream_Serialize_Int32Ref(VexelEngine_BitStream_t* self, int32_t* value,
                                                         const QorvMethod*)
{
    VexelEngine_BitStream_Serializei_Wrapper(self, value, nullptr);
}

// The caller's maxDelta is forwarded unchanged, with no range check at this level.
extern "C" void VexelEngine_BitStream_Serialize_SingleRef_Single(VexelEngine_BitStream_t* self, float* value,
                                                                 float maxDelta, const QorvMethod*)
{
    VexelEngine_BitStream_Serializef_Wrapper(self, value, maxDelta, nullptr);
}

// Calls the internal function directly with the default maxDelta; the result is the same as
// passing 1e-05 to the form above.
extern "C" void VexelEngine_BitStream_Serialize_SingleRef(VexelEngine_BitStream_t* self, float* value,
                                                          const QorvMethod*)
{
    VexelEngine_BitStream_Serializef_Wrapper(self, value, kDefaultMaxDelta, nullptr);
}

// Takes one maxDelta for the whole quaternion, not one per component.
extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_QuaternionRef_Single(
    VexelEngine_BitStream_t* self, Quaternionf* value, float maxDelta, const QorvMethod*)
{
    VexelEngine_BitStream_INTERNAL_CALL_Serializeq_Wrapper(self, value, maxDelta, nullptr);
}

// Uses the same default as the float and vector forms, so changing the constant affects all three.
extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_QuaternionRef(VexelEngine_BitStream_t* self,
                                                                          Quaternionf* value,
                                                                          const QorvMethod*)
{
    VexelEngine_BitStream_INTERNAL_CALL_Serializeq_Wrapper(self, value, kDefaultMaxDelta, nullptr);
}

// As with the quaternion, a single maxDelta covers the whole vector, and the caller's vector is
// passed by its own address.
extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_Vector3Ref_Single(VexelEngine_BitStream_t* self,
                                                                              Vector3f* value, float maxDelta,
                                                                              const QorvMethod*)
{
    VexelEngine_BitStream_INTERNAL_CALL_Serializev_Wrapper(self, value, maxDelta, nullptr);
}

extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_Vector3Ref(VexelEngine_BitStream_t* self,
                                                                       Vector3f* value, const QorvMethod*)
{
    VexelEngine_BitStream_INTERNAL_CALL_Serializev_Wrapper(self, value, kDefaultMaxDelta, nullptr);
}

// A player travels as its bare index, through the same call as a plain int32. The index goes
// through a local and is stored back afterwards, so a value the call writes reaches the caller's
// player.
extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_NetworkPlayerRef(VexelEngine_BitStream_t* self,
                                                                             Player* value, const QorvMethod*)
{
    int32_t index = value->index;
    VexelEngine_BitStream_Serializei_Wrapper(self, &index, nullptr);
    value->index = index;
}

// The id is passed whole, by the caller's address, so the engine deals with its fields and no copy
// back is needed.
extern "C" void VexelEngine_BitStream_Serialize_VexelEngine_NetworkViewIDRef(VexelEngine_BitStream_t* self,
                                                                             ViewID* viewID,
                                                                             const QorvMethod*)
{
    VexelEngine_BitStream_INTERNAL_CALL_Serializen_Wrapper(self, viewID, nullptr);
}
