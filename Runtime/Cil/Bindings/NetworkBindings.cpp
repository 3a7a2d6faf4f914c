// Bodies of the legacy networking internal calls: NetworkPlayer, NetworkViewID, NetworkView,
// NetworkMessageInfo and BitStream, over the network manager (slot 13) and the state stream
// packer. Without a network manager every query answers as a disconnected one does, without its
// log.
#include <cstring>
#include <string>
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/StateStreamPacker.h"

namespace
{
// Passes the byte count along with the text, so the length is not searched for. Empty text becomes
// an empty managed string, not null.
QorvString* Text(const EngineString& text)
{
    return Scripting::NewStringFromUTF8Length(text.c_str(), uint32_t(text.size()));
}

// A managed BitStream keeps its packer in its first field; 0 raises NullReferenceException
// "CHECK_PTR".
StateStreamPacker& PackerOf(QorvObject* self)
{
    // A null stream is caught first, because the next step reads memory behind the object's
    // address.
    Scripting::RaiseIfNull(self);
    StateStreamPacker* packer = nullptr;
    // The first field starts right after the object header. Copying its bytes reads the pointer
    // without treating the managed object as another type.
    std::memcpy(&packer, reinterpret_cast<char*>(self) + sizeof(QorvObject), sizeof packer);
    if (packer == nullptr)
        Scripting::RaiseNullReferenceException("CHECK_PTR");
    return *packer;
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    QorvString* VexelEngine_NetworkPlayer_Internal_GetIPAddress(int32_t index)
    {
        // Asked for on each call and not kept, since the manager may be absent. The script then
        // gets an empty string rather than null.
        const NetworkManager* manager = GetNetworkManagerPtr();
        return Text(manager != nullptr ? manager->GetIPAddress(index) : EngineString());
    }

    int32_t VexelEngine_NetworkPlayer_Internal_GetPort(int32_t index)
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        // Port 0 stands for no answer.
        return manager != nullptr ? manager->GetPort(index) : 0;
    }

    QorvString* VexelEngine_NetworkPlayer_Internal_GetExternalIP()
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        return Text(manager != nullptr ? manager->GetExternalIP() : EngineString());
    }

    int32_t VexelEngine_NetworkPlayer_Internal_GetExternalPort()
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetExternalPort() : 0;
    }

    QorvString* VexelEngine_NetworkPlayer_Internal_GetLocalIP()
    {
        // Needs no network manager, unlike the local port: the address comes straight from the
        // networking library.
        return Text(EngineString(GetLocalIP().c_str()));
    }

    int32_t VexelEngine_NetworkPlayer_Internal_GetLocalPort()
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetLocalPort() : 0;
    }

    int32_t VexelEngine_NetworkPlayer_Internal_GetPlayerIndex()
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        // Without a manager the local player has the same index as an unassigned one, so scripts
        // need only one test.
        return manager != nullptr ? manager->GetPlayerIndex() : NetworkManager::kUnassignedPlayer;
    }

    QorvString* VexelEngine_NetworkPlayer_Internal_GetGUID(int32_t index)
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        // The missing identifier is the text "0", not an empty string as for the addresses.
        return Text(manager != nullptr ? manager->GetGUID(index) : EngineString("0"));
    }

    QorvString* VexelEngine_NetworkPlayer_Internal_GetLocalGUID()
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        return Text(manager != nullptr ? manager->GetLocalGUID() : EngineString("0"));
    }

    void VexelEngine_NetworkViewID_INTERNAL_get_unassigned(NetworkViewID* value)
    {
        *value = NetworkViewID{};
    }

    bool VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_IsMine(NetworkViewID* value)
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        // Without a manager no ID counts as allocated here. The null test must stay on the left,
        // as it guards the call.
        return manager != nullptr && manager->WasViewIdAllocatedByMe(*value);
    }

    void VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_GetOwner(NetworkViewID* value, int32_t* player)
    {
        // The output is written on both paths, so the caller's variable never keeps an old owner.
        const NetworkManager* manager = GetNetworkManagerPtr();
        *player = manager != nullptr ? manager->GetViewIDOwner(*value) : NetworkManager::kUnassignedPlayer;
    }

    QorvString* VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_GetString(NetworkViewID* value)
    {
        return Text(NetworkViewIDToString(*value));
    }

    bool VexelEngine_NetworkViewID_INTERNAL_CALL_Internal_Compare(NetworkViewID* lhs, NetworkViewID* rhs)
    {
        // Compares the two IDs by value and needs no manager, so it also works while disconnected.
        return *lhs == *rhs;
    }

    QorvObject* VexelEngine_NetworkView_INTERNAL_CALL_Find(NetworkViewID* viewID)
    {
        const NetworkManager* manager = GetNetworkManagerPtr();
        // Null has two causes that the script cannot tell apart: there is no manager, or the
        // manager knows no view with this ID.
        Object* view = manager != nullptr ? manager->ViewIDToNetworkView(*viewID) : nullptr;
        return view != nullptr ? Scripting::GetOrCreateManagedObject(view) : nullptr;
    }

    QorvObject* VexelEngine_NetworkMessageInfo_NullNetworkView(void*)
    {
        // The argument is ignored and the answer is always null.
        return nullptr;
    }

    // The integer crosses as a one-byte flag and comes back as 0 or 1.
    void VexelEngine_BitStream_Serializeb(QorvObject* self, int32_t* value)
    {
        StateStreamPacker& packer = PackerOf(self);
        // The flag is written back in both directions, so sending changes the caller's integer as
        // well: 5 goes out as true and comes back as 1.
        bool flag = *value != 0;
        packer.Serialize(flag);
        *value = flag ? 1 : 0;
    }

    // 8 bits at the character's address: its low byte is written, or overwritten when reading.
    void VexelEngine_BitStream_Serializec(QorvObject* self, char16_t* value)
    {
        StateStreamPacker& packer = PackerOf(self);
        // One byte is copied out, handed to the packer and copied back, so the character's other
        // byte is never touched. On a little-endian device 0x0141 sends 0x41, and reading 0x42
        // into it gives 0x0142. Characters above 255 therefore do not cross whole.
        char low = 0;
        std::memcpy(&low, value, 1);
        packer.Serialize(low);
        std::memcpy(value, &low, 1);
    }

    void VexelEngine_BitStream_Serializes(QorvObject* self, int16_t* value)
    {
        // The packer gets the script's own variable by reference: it is the source when writing
        // and the destination when reading. The calls for the other numeric and vector types work
        // the same way.
        PackerOf(self).Serialize(*value);
    }

    void VexelEngine_BitStream_Serializei(QorvObject* self, int32_t* value)
    {
        PackerOf(self).Serialize(*value);
    }

    void VexelEngine_BitStream_Serializef(QorvObject* self, float* value, float maximumDelta)
    {
        // The allowed difference goes to the packer untouched; this layer neither checks nor
        // applies it.
        PackerOf(self).Serialize(*value, maximumDelta);
    }

    void VexelEngine_BitStream_INTERNAL_CALL_Serializeq(QorvObject* self, Quaternionf* value,
                                                        float maximumDelta)
    {
        PackerOf(self).Serialize(*value, maximumDelta);
    }

    void VexelEngine_BitStream_INTERNAL_CALL_Serializev(QorvObject* self, Vector3f* value, float maximumDelta)
    {
        PackerOf(self).Serialize(*value, maximumDelta);
    }

    void VexelEngine_BitStream_INTERNAL_CALL_Serializen(QorvObject* self, NetworkViewID* viewID)
    {
        // The whole ID goes through the packer's own overload, so its layout is not known here.
        PackerOf(self).Serialize(*viewID);
    }

    // Reading replaces the reference with a new string of the text read.
    void VexelEngine_BitStream_Serialize(QorvObject* self, QorvString** value)
    {
        StateStreamPacker& packer = PackerOf(self);
        // The directions are split because a managed string cannot be changed in place: reading
        // must make a new one, while writing needs only the present text.
        if (packer.IsReading())
        {
            // Starts empty and is filled by the packer; the old managed string is not consulted.
            std::string text;
            packer.Serialize(text);
            *value = Scripting::NewStringFromUTF8Length(text.data(), uint32_t(text.size()));
            return;
        }
        // Sent as UTF-8. The size is passed explicitly, so a zero character inside the text does
        // not cut it short. The script's reference is left as it was.
        const EngineString utf8 = Scripting::StringToNative(*value);
        std::string text(utf8.c_str(), utf8.size());
        packer.Serialize(text);
    }

    bool VexelEngine_BitStream_get_isReading(QorvObject* self)
    {
        return PackerOf(self).IsReading();
    }

    bool VexelEngine_BitStream_get_isWriting(QorvObject* self)
    {
        // The exact opposite of isReading, so one of the two is true for any stream that has a
        // packer; without one both raise.
        return !PackerOf(self).IsReading();
    }

} // extern "C"
