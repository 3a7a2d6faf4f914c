// The handlers of the notification receiver tests (NotificationHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/Json.h"
#include "Skarrow/NotificationOpenedHandler.h"
#include "Skarrow/NotificationReceivedHandler.h"
#include "Skarrow/OpenedNotification.h"
#include "Skarrow/RemoteNotificationInfo.h"
#include "SkarrowTests/NotificationHandlers.h"
#include "VexelEngine/NotificationServices.h"
#include "SkarrowTests/NotificationHandlers.usages.h"

namespace
{
// Turns a null string into the word "null", so an absent text still shows up between the
// separators of an entry. A string that really reads "null" looks the same in the record.
std::string NotificationHandlerText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// A null value is answered here and does not reach the serializer. A null result from the
// serializer also ends as "null", through NotificationHandlerText.
std::string NotificationHandlerJson(QorvObject* value)
{
    return value == nullptr ? "null" : NotificationHandlerText(Skarrow_Json_Serialize(value, nullptr));
}
} // namespace

// Needs a non-null info, since its fields are read directly; the fields themselves may be null.
// With text1 "Hi" and the other two null the entry is "receivedHi|null|null;".
extern "C" void SkarrowTests_NotificationHandlers_OnReceived(Skarrow_RemoteNotificationInfo_t* info, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "received" + NotificationHandlerText(info->text1) + "|" +
                                  NotificationHandlerText(info->text2) + "|" +
                                  NotificationHandlerJson(reinterpret_cast<QorvObject*>(info->payload)) + ";";
}

// Same layout as OnReceived but with one text, so message "Hi" and a null payload give
// "openedHi|null;". The opened object itself must not be null.
extern "C" void SkarrowTests_NotificationHandlers_OnOpened(Skarrow_OpenedNotification_t* opened, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "opened" + NotificationHandlerText(opened->message) + "|" +
                                  NotificationHandlerJson(reinterpret_cast<QorvObject*>(opened->payload)) + ";";
}

// Has the signature of OnReceived so that the same delegate type can carry it. The notification is
// ignored, so a null one is fine here.
extern "C" void SkarrowTests_NotificationHandlers_ClearPlatformList(Skarrow_RemoteNotificationInfo_t*,
                                                                    const QorvMethod*)
{
    // The entry is written before the platform call, so it precedes anything recorded as a result
    // of that call.
    SkarrowTestRecord::Calls() += "cleared;";
    VexelEngine_iOS_NotificationServices_ClearRemoteNotifications_Wrapper(nullptr);
}

extern "C" Skarrow_NotificationReceivedHandler_t* SkarrowTests_NotificationHandlers_Received(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_NotificationHandlers_Received);
    auto* handler = qorv::codegen::New<Skarrow_NotificationReceivedHandler_t>(
        QORV_CLASS("Skarrow.NotificationReceivedHandler"));
    Skarrow_NotificationReceivedHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.NotificationHandlers::OnReceived")),
        nullptr);
    return handler;
}

// Returns the same delegate type as Received, with ClearPlatformList behind it. A test picks this
// one when the receiver's list has to be cleared from inside the callback.
extern "C" Skarrow_NotificationReceivedHandler_t* SkarrowTests_NotificationHandlers_Clearing(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_NotificationHandlers_Clearing);
    auto* handler = qorv::codegen::New<Skarrow_NotificationReceivedHandler_t>(
        QORV_CLASS("Skarrow.NotificationReceivedHandler"));
    // The target is null because ClearPlatformList is a free function with no instance argument.
    Skarrow_NotificationReceivedHandler_ctor(
        handler, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.NotificationHandlers::ClearPlatformList")), nullptr);
    return handler;
}

extern "C" Skarrow_NotificationOpenedHandler_t* SkarrowTests_NotificationHandlers_Opened(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_NotificationHandlers_Opened);
    auto* handler =
        qorv::codegen::New<Skarrow_NotificationOpenedHandler_t>(QORV_CLASS("Skarrow.NotificationOpenedHandler"));
    Skarrow_NotificationOpenedHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.NotificationHandlers::OnOpened")),
        nullptr);
    return handler;
}
