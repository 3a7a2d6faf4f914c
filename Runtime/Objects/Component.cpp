/*
 * Ties a component to its game object through one pointer, m_GameObject, and does the name, id and
 * message-to-all work by forwarding to that object. The pointer may be null, so those methods fall
 * back to the class name, to 0 or to doing nothing. CheckConsistency repairs a link the game
 * object does not know about, and Transfer reads and writes the link.
 */
#include "Runtime/Objects/Component.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObjectLink.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectLinkTransfer.h"
#include "Runtime/Serialize/Serialize.h"

namespace Vexel
{
int32_t Component::GetGameObjectInstanceID() const
{
    Object* gameObject = GameObjectAsObject(m_GameObject);
    return gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject != nullptr)
        SendMessageToGameObject(*m_GameObject, message, data);
}

bool Component::HandleMessage(const MessageIdentifier& message, MessageData& data)
{
    return GetMessageHandler().HandleMessage(*this, GetRuntimeTypeIndex(), message.messageID, data);
}

const char* Component::GetName() const
{
    return m_GameObject != nullptr ? GetGameObjectName(*m_GameObject) : GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        SetGameObjectName(*m_GameObject, name);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    // Detached is a valid state and needs no repair. Only the one-sided link is handled: this
    // component names a game object whose list lacks it.
    if (m_GameObject == nullptr || GameObjectHasComponent(*m_GameObject, *this))
        return;
    FormatBuffer text("CheckConsistency: GameObject does not reference component %s. Fixing.",
                      GetClassName());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, GetGameObjectInstanceID());
    AddComponentToGameObject(*m_GameObject, *this);
}

void Component::SetEnabled(bool)
{
    FormatBuffer text(
        "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
        GetClassName());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
}

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Copies between live objects keep each component's own game object.
    if (transfer.HasFlag(kCopySerializedState))
        return;
    Object* gameObject = GameObjectAsObject(m_GameObject);
    TransferObjectLink(transfer, gameObject, "m_GameObject", "PPtr<GameObject>",
                       kMetaHidden | kMetaDependency);
    // The link travels through a local Object pointer, so a transfer that loads or remaps it must
    // store the result back; one that only writes leaves the field untouched.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_GameObject = ObjectAsGameObject(gameObject);
}
} // namespace Vexel

SK_IMPLEMENT_OBJECT_SERIALIZE(Vexel::Component)
