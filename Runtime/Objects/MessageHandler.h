#pragma once
// MessageHandler: the engine's table of which component classes handle which engine message, and
// through which function. Classes register handlers from their class initialise callbacks;
// ResolveCallbacks then lets subclasses inherit their ancestors' handlers and builds a bit matrix,
// so that sending a message costs one bit test per component:
//   bit (message id x type count + type index) is set when that type handles that message.
// Script components register one generic handler (with a can-handle check) that receives the
// messages whose options include kSendToScripts.
//
// Life: Initialize (after TypeManager::InitializeAllTypes) -> RegisterMessageCallback /
// RegisterAllMessagesHandler -> ResolveCallbacks -> sending -> Cleanup. No message may be sent
// before ResolveCallbacks. Main thread only.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageIdentifier.h"

class Object;
class TypeManager;
struct RTTI;

// handler(receiver, message id, data); the receiver is an object of the registering class.
using MessageCallback = void (*)(Object* receiver, int32_t messageID, MessageData& data);
using CanHandleMessageCallback = bool (*)(Object* receiver, int32_t messageID, MessageData& data);

// Adapts a member function `void T::Method(MessageData&)` to a MessageCallback.
template <class T, void (T::*Method)(MessageData&)>
void MessageMemberCallback(Object* receiver, int32_t, MessageData& data)
{
    (static_cast<T*>(receiver)->*Method)(data);
}

class MessageHandler
{
public:
    MessageHandler();
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Gives the messages their ids: every record without kExcludeFromMessageTable, numbered in
    // byte-wise name order, the id written back into each record of that name. Conflicting
    // definitions of one name are logged; the first record wins. The table covers the type range
    // of `base` (Object's, so that every object type has an entry).
    void Initialize(const TypeManager& types, const RTTI& base);
    void Initialize(const TypeManager& types, const RTTI& base, MessageIdentifier* const* messages,
                    size_t count);

    // Enters a class's handler for a message; parameterType is the record the handler expects
    // (it must be the message's own, or the pair is disabled at resolution).
    void RegisterMessageCallback(const RTTI& classType, const MessageIdentifier& message,
                                 MessageCallback callback, const RTTI* parameterType);
    // The catch-all of one class (script components).
    void RegisterAllMessagesHandler(const RTTI& classType, MessageCallback generic,
                                    CanHandleMessageCallback canHandle);

    // Handlers are inherited down the hierarchy (a class's own handler wins), and the bit matrix
    // is built; parameter-type mismatches are logged and disabled.
    void ResolveCallbacks();
    // Empties the table; the message records keep their ids.
    void Cleanup();

    // The bit: the type handles the message. False for unset type indices and messages without
    // an id.
    bool HasMessageCallback(uint32_t typeIndex, int32_t messageID) const
    {
        if (typeIndex >= m_TypeCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const uint64_t bit = uint64_t(messageID) * m_TypeCount + typeIndex;
        return (m_SupportedMessages[size_t(bit >> 5)] >> (bit & 31)) & 1u;
    }
    // The type has its own handler for the message, or a generic one whose check accepts now.
    bool CanHandleMessageNow(Object& receiver, uint32_t typeIndex, int32_t messageID) const;
    // Delivers to one receiver of the given type when its bit is set (the type's handler, else its
    // generic handler); returns whether it was delivered.
    bool HandleMessage(Object& receiver, uint32_t typeIndex, int32_t messageID, MessageData& data) const;

    int32_t GetMessageCount() const { return m_MessageCount; }
    uint32_t GetTypeCount() const { return m_TypeCount; }
    // The stored copy of a message; ids out of range give an empty record.
    const MessageIdentifier& GetMessage(int32_t messageID) const;
    const char* GetMessageName(int32_t messageID) const { return GetMessage(messageID).messageName; }
    const RTTI* GetMessageParameterType(int32_t messageID) const
    {
        return GetMessage(messageID).parameterType;
    }
    // -1 when no message has the name.
    int32_t FindMessageID(const char* name) const;

private:
    struct Entry
    {
        dynamic_array<MessageCallback> callbacks;  // by message id; null = none
        dynamic_array<const RTTI*> parameterTypes; // by message id
        MessageCallback generic = nullptr;
        CanHandleMessageCallback canHandle = nullptr;
    };

    void GrowEntries(const RTTI& classType);
    bool EntryHasCallback(const Entry& entry, int32_t messageID) const;

    const TypeManager* m_Types = nullptr;
    const RTTI* m_Base = nullptr;
    dynamic_array<uint32_t> m_SupportedMessages;
    uint64_t m_BitCount = 0;
    dynamic_array<Entry> m_Entries;
    uint32_t m_TypeCount = 0;
    int32_t m_MessageCount = 0;
    dynamic_array<MessageIdentifier> m_Messages; // in id order, which is name order
};

// The process-wide message handler (created on first use on the main thread).
MessageHandler& GetMessageHandler();
