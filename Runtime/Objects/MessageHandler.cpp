/*
 * Numbers the engine messages, collects handlers per class and tells with one bit whether a type
 * handles a message. Initialize sorts the message records by name and writes the ids back into
 * them; registration needs those ids and fills m_Entries by type index. ResolveCallbacks then
 * copies handlers down the hierarchy and builds the bit matrix, and HandleMessage tests the bit
 * before it calls through the entry. The matrix is a snapshot: a type and message pair registered
 * later gets no delivery until ResolveCallbacks runs again.
 */
#include "Runtime/Objects/MessageHandler.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StringCompare.h"

namespace
{
constinit RuntimeStatic<MessageHandler> s_MessageHandler("Objects", "MessageHandler", kMemBaseObject,
                                                         kRuntimeStaticCreateOnFirstUse);

bool SameText(const char* a, const char* b)
{
    // Null equals only null, so a missing parameter name and an empty one count as a conflict;
    // strcmp itself must not be given a null.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void LogMessageConflict(const char* prefix, const char* name, const char* suffix)
{
    FormatBuffer text("%s%s%s", prefix, name, suffix);
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
}
} // namespace

MessageHandler::MessageHandler()
    : m_SupportedMessages(kMemPermanent), m_Entries(kMemPermanent), m_Messages(kMemPermanent)
{
}

MessageHandler::~MessageHandler() = default;

void MessageHandler::Initialize(const TypeManager& types, const RTTI& base)
{
    const dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessageIdentifiers();
    Initialize(types, base, messages.data(), messages.size());
}

void MessageHandler::Initialize(const TypeManager& types, const RTTI& base,
                                MessageIdentifier* const* messages, size_t count)
{
    m_Types = &types;
    m_Base = &base;

    // The first record of every name, in list order; later ones are checked against it.
    dynamic_array<MessageIdentifier*> firsts(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        MessageIdentifier* message = messages[i];
        if (message->options & kExcludeFromMessageTable)
            continue;
        auto same = std::find_if(firsts.begin(), firsts.end(),
                                 [message](const MessageIdentifier* first)
                                 { return std::strcmp(first->messageName, message->messageName) == 0; });
        if (same == firsts.end())
        {
            firsts.push_back(message);
            continue;
        }
        const MessageIdentifier& first = **same;
        const char* const kParameterConflict = ". The parameter of one message has to be the same across all "
                                               "definitions of that message.";
        if (first.parameterType != message->parameterType)
            LogMessageConflict("There are conflicting definitions of the message: ", message->messageName,
                               kParameterConflict);
        if (!SameText(first.scriptParameterName, message->scriptParameterName))
            LogMessageConflict("There are conflicting definitions of the message: ", message->messageName,
                               kParameterConflict);
        // A conflict is reported and nothing more. The table keeps the first record's options, so
        // kSendToScripts set only on a later record does not bring the message to the generic
        // handlers.
        if (first.options != message->options)
            LogMessageConflict("There are conflicting options of the message: ", message->messageName, "");
    }

    // FindMessageID does a binary search in this same StrCmp order, so the two must change
    // together. Names are unique by now, which leaves no ties.
    std::sort(firsts.begin(), firsts.end(),
              [](const MessageIdentifier* a, const MessageIdentifier* b)
              { return StrCmp(a->messageName, b->messageName) < 0; });
    m_Messages.clear();
    for (size_t id = 0; id < firsts.size(); ++id)
    {
        // A message's id is its place in the sorted table, so m_Messages[id] needs no search.
        // Records named OnExit, OnEnter and OnExit give two entries: OnEnter with 0 and OnExit
        // with 1.
        MessageIdentifier copy = *firsts[id];
        copy.messageID = int32_t(id);
        m_Messages.push_back(copy);
    }
    m_MessageCount = int32_t(m_Messages.size());

    for (size_t i = 0; i < count; ++i)
    {
        // Goes over the whole list again, so that later records of a name get the shared id as
        // well; excluded records are left as they were.
        MessageIdentifier* message = messages[i];
        if (!(message->options & kExcludeFromMessageTable))
            message->messageID = FindMessageID(message->messageName);
    }
}

int32_t MessageHandler::FindMessageID(const char* name) const
{
    if (name == nullptr)
        return -1;
    auto found = std::lower_bound(m_Messages.begin(), m_Messages.end(), name,
                                  [](const MessageIdentifier& m, const char* n)
                                  { return StrCmp(m.messageName, n) < 0; });
    // The search stops at the first name not below the wanted one, which may be a different name:
    // looking for OnB among OnA and OnC stops at OnC and gives -1.
    return found != m_Messages.end() && std::strcmp(found->messageName, name) == 0 ? found->messageID : -1;
}

const MessageIdentifier& MessageHandler::GetMessage(int32_t messageID) const
{
    static const MessageIdentifier s_None;
    return messageID >= 0 && messageID < m_MessageCount ? m_Messages[messageID] : s_None;
}

void MessageHandler::GrowEntries(const RTTI& classType)
{
    uint32_t last = classType.typeIndex;
    // Reaches at least to the end of the base's index range, so types without handlers of their
    // own also have an entry to inherit into. A base at index 0 with a descendantCount of 5 gives
    // last = 4, five entries.
    if (m_Base != nullptr && m_Base->typeIndex != kUndefinedTypeIndex && m_Base->descendantCount != 0)
        last = std::max(last, m_Base->typeIndex + m_Base->descendantCount - 1);
    if (m_Entries.size() < size_t(last) + 1)
        m_Entries.resize(size_t(last) + 1);
}

void MessageHandler::RegisterMessageCallback(const RTTI& classType, const MessageIdentifier& message,
                                             MessageCallback callback, const RTTI* parameterType)
{
    SK_REFUSE_IF_VOID(
        classType.typeIndex == kUndefinedTypeIndex || message.messageID < 0,
        "The handler of %s for the message %s cannot be registered: the class has no type index "
        "or the message no id.",
        classType.className, message.messageName);
    // Growing may move the entries, so the reference is taken afterwards.
    GrowEntries(classType);
    Entry& entry = m_Entries[classType.typeIndex];
    const size_t slots = size_t(message.messageID) + 1;
    // The arrays reach only as far as the highest message id entered (id 5 makes six slots), so
    // readers must compare the size before they index. Both arrays grow together.
    if (entry.callbacks.size() < slots)
    {
        entry.callbacks.resize_initialized(slots, nullptr);
        entry.parameterTypes.resize_initialized(slots, nullptr);
    }
    entry.callbacks[message.messageID] = callback;
    entry.parameterTypes[message.messageID] = parameterType;
}

void MessageHandler::RegisterAllMessagesHandler(const RTTI& classType, MessageCallback generic,
                                                CanHandleMessageCallback canHandle)
{
    if (classType.typeIndex == kUndefinedTypeIndex)
        return;
    GrowEntries(classType);
    Entry& entry = m_Entries[classType.typeIndex];
    entry.generic = generic;
    entry.canHandle = canHandle;
}

bool MessageHandler::EntryHasCallback(const Entry& entry, int32_t messageID) const
{
    // The id must lie within the message table, because the second test indexes m_Messages
    // unchecked.
    if (size_t(messageID) < entry.callbacks.size() && entry.callbacks[messageID] != nullptr)
        return true;
    return entry.generic != nullptr && (m_Messages[messageID].options & kSendToScripts);
}

// Inheritance comes first because the matrix is built from the merged entries. A handler with the
// wrong parameter type is therefore inherited too and reported once for each type that ends up
// with it.
void MessageHandler::ResolveCallbacks()
{
    // 1. Inheritance, nearest ancestor first.
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const RTTI* type = m_Types != nullptr ? m_Types->GetTypeByIndex(uint32_t(i)) : nullptr;
        if (type == nullptr)
            continue;
        Entry& entry = m_Entries[i];
        // Only empty slots are filled, so the nearest ancestor wins. The order of the types does
        // not matter: an ancestor merged earlier merely offers what this walk would find further
        // up.
        for (const RTTI* ancestor = type->base; ancestor != nullptr; ancestor = ancestor->base)
        {
            if (ancestor->typeIndex >= m_Entries.size())
                continue;
            const Entry& inherited = m_Entries[ancestor->typeIndex];
            if (entry.callbacks.size() < inherited.callbacks.size())
            {
                entry.callbacks.resize_initialized(inherited.callbacks.size(), nullptr);
                entry.parameterTypes.resize_initialized(inherited.callbacks.size(), nullptr);
            }
            for (size_t m = 0; m < inherited.callbacks.size(); ++m)
            {
                if (entry.callbacks[m] == nullptr && inherited.callbacks[m] != nullptr)
                {
                    entry.callbacks[m] = inherited.callbacks[m];
                    entry.parameterTypes[m] = inherited.parameterTypes[m];
                }
            }
            if (entry.generic == nullptr)
                entry.generic = inherited.generic;
        }
    }

    // 2. The matrix, all bits cleared.
    m_TypeCount = uint32_t(m_Entries.size());
    // Rounded up to whole 32-bit words below: 10 types and 7 messages need 70 bits, (70 + 31) / 32
    // = 3 words.
    m_BitCount = uint64_t(m_TypeCount) * uint64_t(m_MessageCount);
    m_SupportedMessages.clear();
    m_SupportedMessages.resize_initialized(size_t((m_BitCount + 31) / 32), 0u);

    // 3. One bit per (type, message).
    for (uint32_t i = 0; i < m_TypeCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        for (int32_t j = 0; j < m_MessageCount; ++j)
        {
            if (!EntryHasCallback(entry, j))
                continue;
            const MessageIdentifier& message = m_Messages[j];
            if (size_t(j) < entry.callbacks.size() && entry.callbacks[j] != nullptr &&
                entry.parameterTypes[j] != message.parameterType)
            {
                const RTTI* handlerType = entry.parameterTypes[j];
                FormatBuffer text(
                    "The message: %s in the class with type index: %d uses a parameter type that is "
                    "different from the message's parameter type: %s != %s.",
                    message.messageName, int(i), handlerType != nullptr ? handlerType->className : "null",
                    message.parameterType != nullptr ? message.parameterType->className : "null");
                LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript);
                // The bit stays clear, which also keeps the message from the type's generic
                // handler.
                continue;
            }
            // The same formula as in HasMessageCallback. With 10 types, message 3 and type 7 give
            // bit 37, which is bit 5 of word 1.
            const uint64_t bit = uint64_t(j) * m_TypeCount + i;
            m_SupportedMessages[size_t(bit >> 5)] |= 1u << (bit & 31);
        }
    }
}

void MessageHandler::Cleanup()
{
    m_Messages.clear_dealloc();
    m_Entries.clear_dealloc();
    m_SupportedMessages.clear_dealloc();
    // With the counts at 0 every bit test answers false, so HandleMessage delivers nothing until
    // the table is built again.
    m_BitCount = 0;
    m_TypeCount = 0;
    m_MessageCount = 0;
}

bool MessageHandler::CanHandleMessageNow(Object& receiver, uint32_t typeIndex, int32_t messageID) const
{
    if (typeIndex >= m_Entries.size() || messageID < 0 || messageID >= m_MessageCount)
        return false;
    const Entry& entry = m_Entries[typeIndex];
    if (size_t(messageID) < entry.callbacks.size() && entry.callbacks[messageID] != nullptr)
        return true;
    if (entry.generic == nullptr || !(m_Messages[messageID].options & kSendToScripts))
        return false;
    if (entry.canHandle == nullptr)
        return true;
    MessageData empty;
    return entry.canHandle(&receiver, messageID, empty);
}

bool MessageHandler::HandleMessage(Object& receiver, uint32_t typeIndex, int32_t messageID,
                                   MessageData& data) const
{
    // A set bit also vouches for both indexes, so the entry needs no further range check; its
    // callback array may still be too short for the id.
    if (!HasMessageCallback(typeIndex, messageID))
        return false;
    const Entry& entry = m_Entries[typeIndex];
    MessageCallback callback =
        size_t(messageID) < entry.callbacks.size() ? entry.callbacks[messageID] : nullptr;
    if (callback == nullptr)
        callback = entry.generic;
    if (callback == nullptr)
        return false;
    callback(&receiver, messageID, data);
    return true;
}

MessageHandler& GetMessageHandler()
{
    return *s_MessageHandler.Get();
}
