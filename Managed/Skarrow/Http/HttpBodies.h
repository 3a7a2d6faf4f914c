#pragma once
// Helpers shared by the bodies of the game's HTTP layer (Http.decl): texts between managed strings
// and C++, and the closed collection instances the header collection keeps.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"

struct System_Exception_t;

namespace SkarrowHttpBodies
{
using HeaderValues = System_Collections_Generic_List_1_String_t;
using HeaderMap = System_Collections_Generic_Dictionary_2_String_System_Collections_Generic_List_1_String_t;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using ValueListOps = qorv::corlib::ListOps<HeaderValues, QorvString*>;
using HeaderMapOps = qorv::corlib::DictionaryOps<HeaderMap, QorvString*, HeaderValues*>;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;

QorvString* NewText(std::u16string_view text);
QorvString* NewText(const std::string& utf8);
std::u16string_view View(QorvString* text);
std::string Utf8(QorvString* text);
[[noreturn]] void RaiseArgumentNull(const char* parameter);
// "Namespace.Class: message" of one exception, for the layer's log lines.
std::u16string ExceptionText(System_Exception_t* exception);
// One value as it is, several joined with the list separator.
std::u16string Joined(HeaderValues* values);
} // namespace SkarrowHttpBodies
