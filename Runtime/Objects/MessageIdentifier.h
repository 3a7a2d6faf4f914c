#pragma once
// MessageIdentifier: one engine message that engine systems send to the components of a game
// object ("OnTransformChanged", "OnCollisionEnter", ...). The name is also the name of the script
// method that receives it. The message handler gives the messages their ids (name order) at
// start-up; until then, and for messages left out of the table, the id is -1.
#include <cstdint>

struct RTTI;

enum MessageOptions : int32_t
{
    kMessageOptionsNone = 0,
    // Script components receive the message through their generic handler.
    kSendToScripts = 1,
    // The message stays out of the message table (keeps id -1, is never dispatched).
    kExcludeFromMessageTable = 2,
    // A disabled script component does not receive it (the script side applies this).
    kDontSendToDisabledScripts = 4,
};

struct MessageIdentifier
{
    const char* messageName = nullptr;
    // When set, the script-side class a script method's parameter must have to receive it.
    const char* scriptParameterName = nullptr;
    int32_t messageID = -1;
    // The type of the value sent with the message; null for messages without a value.
    const RTTI* parameterType = nullptr;
    int32_t options = kMessageOptionsNone;

    constexpr MessageIdentifier() = default;
    constexpr MessageIdentifier(const char* name, const RTTI* parameter, int32_t messageOptions,
                                const char* scriptParameter = nullptr)
        : messageName(name), scriptParameterName(scriptParameter), parameterType(parameter),
          options(messageOptions)
    {
    }
};
