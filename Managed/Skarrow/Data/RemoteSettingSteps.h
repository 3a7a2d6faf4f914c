#pragma once
// The steps of the remote-setting reads (RemoteSettings.decl, and the unsupported-type branch of
// SettingsNeighbours.decl) that every closed instance's body takes, as templates over the
// instance's generated type T. A body names T's class with QORV_CLASS and hands it on:
//
//   extern "C" int32_t Skarrow_RemoteSetting_GetRemoteEnum__Game_Variant(bool* found,
//                                                                     const QorvMethod* method)
//   {
//       QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteEnum__Game_Variant);
//       return SkarrowRemote::GetRemoteEnum<int32_t>(found, QORV_CLASS("Game.Variant"));
//   }
//
// No error leaves a read. Main thread only.
#include <cstdint>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Data/DataUtilSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/RemoteSetting.h"

namespace SkarrowRemote
{
inline bool Empty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

template <class T> T GetRemoteEnum(bool* found, QorvClass* enumClass)
{
    *qorv::codegen::NullCheck(found) = false;
    QorvString* text = Skarrow_RemoteSetting_ReadText(nullptr);
    if (Empty(text))
        return T{};
    System_Type_t* type = SkarrowData::TypeOf(enumClass);
    try
    {
        int64_t value = 0;
        if (!Skarrow_RemoteSetting_TryMember(type, text, &value, nullptr))
            qorv::corlib::RaiseKeyNotFound();
        *found = true;
        return T(value);
    }
    catch (const QorvExceptionWrapper& raised)
    {
        *found = false;
        Skarrow_RemoteSetting_LogEnumFailure(text, type, raised.ex->message, nullptr);
        return T{};
    }
}

template <class T> T GetRemoteArray(bool* found, QorvClass* target)
{
    *qorv::codegen::NullCheck(found) = false;
    QorvString* text = Skarrow_RemoteSetting_ReadText(nullptr);
    if (Empty(text))
        return T{};
    if constexpr (!std::is_pointer_v<T>)
        return T{};
    else
    {
        if (target->rank == 0)
            return T{};
        System_Type_t* type = SkarrowData::TypeOf(target);
        try
        {
            System_Array_t* array = Skarrow_RemoteSetting_ReadArray(type, text, nullptr);
            *found = true;
            return reinterpret_cast<T>(array);
        }
        catch (const QorvExceptionWrapper& raised)
        {
            *found = false;
            Skarrow_RemoteSetting_LogArrayFailure(type, raised.ex->message, nullptr);
            return T{};
        }
    }
}

// The unsupported-type branch of an owner class: ok false, one log line naming the type.
template <class T> T UnsupportedValue(bool* ok, const char* owner, QorvClass* target)
{
    *qorv::codegen::NullCheck(ok) = false;
    Skarrow_RemoteSetting_LogUnsupported(qorv::codegen::NewString(owner), SkarrowData::TypeOf(target),
                                         nullptr);
    return T{};
}
} // namespace SkarrowRemote
