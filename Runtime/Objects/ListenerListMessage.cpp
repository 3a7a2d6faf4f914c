/*
 * Passes the message to the list's owners through a plain callback, handling each one under its
 * own runtime type.
 */
#include "Runtime/Objects/ListenerListMessage.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Utilities/ListenerList.h"

namespace
{
struct Delivery
{
    const MessageIdentifier* message;
    MessageData* data;
};

void DeliverToOwner(Object* owner, void* context)
{
    if (owner == nullptr)
        return;
    const Delivery& delivery = *static_cast<const Delivery*>(context);
    GetMessageHandler().HandleMessage(*owner, owner->GetRuntimeTypeIndex(), delivery.message->messageID,
                                      *delivery.data);
}
} // namespace

void SendMessageToListeners(ListenerList& list, const MessageIdentifier& message, MessageData& data)
{
    // The record holds only addresses, one of them the caller's data, so nothing may keep it after
    // NotifyOwners returns.
    Delivery delivery{&message, &data};
    list.NotifyOwners(&DeliverToOwner, &delivery);
}
