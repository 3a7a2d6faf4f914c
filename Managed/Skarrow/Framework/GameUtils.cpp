// Skarrow.GameUtils' small helpers (ComponentQueries.decl): layers, digit counts, version
// comparison, transform paths, the masking key, region codes, sleep, the stack trace and the
// comparison modes. The typed searches and the masking itself have their bodies elsewhere
// (ComponentQueries.cpp, GameStats.cpp).
#include <chrono>
#include <cstdint>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GameUtils.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/StackTraceUtility.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Int32.h"
#include "mscorlib/String.h"
#include "mscorlib/StringComparison.h"
#include "Skarrow/GameUtils.usages.h"

namespace
{
QorvString* Utf16(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

bool Missing(void* object)
{
    return IsNullByEngineComparison(static_cast<VexelEngine_Object_t*>(object));
}

// The '.'-separated parts of a version text; an empty text is one empty part, as a split gives.
std::vector<std::u16string> VersionParts(QorvString* text)
{
    std::vector<std::u16string> parts(1);
    for (char16_t c : qorv::codegen::StringView(qorv::codegen::NullCheck(text)))
    {
        if (c == u'.')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

int32_t ParsePart(const std::u16string& part)
{
    return System_Int32_Parse_String(Utf16(part), nullptr);
}
} // namespace

extern "C" void Skarrow_GameUtils_SetLayerRecursively(VexelEngine_Transform_t* transform,
                                                                                 int32_t layer, const QorvMethod*)
{
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
        VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(transform)), nullptr),
        layer, nullptr);
}

extern "C" int32_t Skarrow_GameUtils_CountDigits(int32_t n, const QorvMethod*)
{
    // The magnitude in 64 bits: int.MinValue has one more than int.MaxValue.
    uint64_t magnitude = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
    int32_t digits = 1;
    while (magnitude >= 10)
    {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

extern "C" int32_t Skarrow_GameUtils_CompareVersions(QorvString* a, QorvString* b, const QorvMethod*)
{
    const std::vector<std::u16string> left = VersionParts(a);
    const std::vector<std::u16string> right = VersionParts(b);
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i)
    {
        const int32_t x = i < left.size() ? ParsePart(left[i]) : 0;
        const int32_t y = i < right.size() ? ParsePart(right[i]) : 0;
        if (x != y)
            return int32_t(uint32_t(x) - uint32_t(y)); // wraps as the script language's int does
    }
    return 0;
}

extern "C" QorvString* Skarrow_GameUtils_GetPath(VexelEngine_Transform_t* transform, const QorvMethod*)
{
    std::u16string path;
    for (VexelEngine_Transform_t* at = transform; !Missing(at); at = VexelEngine_Transform_get_parent(at, nullptr))
        path = u"/" +
               std::u16string(qorv::codegen::StringView(VexelEngine_Object_get_name_Wrapper(
                   reinterpret_cast<VexelEngine_Object_t*>(at), nullptr))) +
               path;
    return Utf16(path);
}

extern "C" QorvString* Skarrow_GameUtils_GetRegionFromLocale(QorvString* locale, const QorvMethod*)
{
    if (locale == nullptr || qorv::codegen::StringView(locale).empty())
        return qorv::codegen::NewString("");
    QorvString* lower = System_String_ToLower(System_String_Trim(locale, nullptr), nullptr);
    std::u16string parts[3];
    size_t count = 1;
    for (char16_t c : qorv::codegen::StringView(lower))
    {
        if (c == u'-' || c == u'_')
        {
            if (++count > 2)
                return qorv::codegen::NewString("");
            continue;
        }
        parts[count - 1] += c;
    }
    return Utf16(count == 2 ? parts[1] : std::u16string());
}

extern "C" void Skarrow_GameUtils_Sleep(int32_t milliseconds, const QorvMethod*)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

extern "C" QorvString* Skarrow_GameUtils_GetStackTrace(const QorvMethod*)
{
    return VexelEngine_StackTraceUtility_ExtractStackTrace(nullptr);
}

extern "C" int32_t Skarrow_GameUtils_get_InvariantComparison(const QorvMethod*)
{
    return System_StringComparison_InvariantCulture;
}

extern "C" int32_t Skarrow_GameUtils_get_IgnoreCaseComparison(const QorvMethod*)
{
    return System_StringComparison_InvariantCultureIgnoreCase;
}
