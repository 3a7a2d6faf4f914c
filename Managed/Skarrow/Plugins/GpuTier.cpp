// Skarrow.GpuTier (GpuTier.decl): the device rating table and its matching.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/GpuTier.h"
#include "Skarrow/GpuTierRating.h"
#include "Skarrow/GpuTier.usages.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/FormatException.h"
#include "mscorlib/Int32.h"

namespace
{
using TierTable = System_Collections_Generic_Dictionary_2_String_Int32_t;
using TierTableOps = qorv::corlib::DictionaryOps<TierTable, QorvString*, int32_t>;
using Handler = Skarrow_GpuTier_UnlistedDeviceHandler_t;

constexpr std::u16string_view kRemovedText = u"(tm)";

QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

// Removes every match of \s*@\s*[0-9.]+\s*[mg]hz, leftmost first, as the pattern matches greedily.
std::u16string RemoveClockSuffixes(const std::u16string& name)
{
    std::u16string out;
    size_t i = 0;
    while (i < name.size())
    {
        size_t j = i;
        while (j < name.size() && IsSpace(name[j]))
            ++j;
        size_t end = std::u16string::npos;
        if (j < name.size() && name[j] == u'@')
        {
            size_t k = j + 1;
            while (k < name.size() && IsSpace(name[k]))
                ++k;
            const size_t digits = k;
            while (k < name.size() && ((name[k] >= u'0' && name[k] <= u'9') || name[k] == u'.'))
                ++k;
            if (k > digits)
            {
                while (k < name.size() && IsSpace(name[k]))
                    ++k;
                if (k + 3 <= name.size() && (name[k] == u'm' || name[k] == u'g') && name[k + 1] == u'h' &&
                    name[k + 2] == u'z')
                    end = k + 3;
            }
        }
        if (end != std::u16string::npos)
        {
            i = end;
            continue;
        }
        out.push_back(name[i]);
        ++i;
    }
    return out;
}

[[noreturn]] void RaiseFormat(const std::u16string& message)
{
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::GetFormatException(qorv::utils::StringUtils::Utf16ToUtf8(message).c_str()));
}
} // namespace

extern "C" void Skarrow_GpuTier_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_cctor);
    auto* statics = Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"));
    statics->table = TierTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 0, nullptr);
    statics->initialized = false;
    statics->score = 0;
    statics->tier = 0;
}

extern "C" bool Skarrow_GpuTier_IsTablePlatform(const QorvMethod*)
{
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    return platform == 11 || platform == 20 || platform == 2;
}

extern "C" int32_t Skarrow_GpuTier_TierFromScore(int32_t score, float threshold, const QorvMethod*)
{
    // Compared exactly: a float holds no integer above 2^24 exactly, so float(2,147,483,647) would
    // round up to 2^31 and rate the highest score as at the threshold. A double holds both exactly.
    return double(score) < double(threshold) ? Skarrow_GpuTierRating_Low : Skarrow_GpuTierRating_High;
}

extern "C" QorvString* Skarrow_GpuTier_GetNormalizedDeviceName(const QorvMethod*)
{
    QorvString* raw = VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr);
    std::u16string name = raw != nullptr ? std::u16string(qorv::codegen::StringView(raw)) : std::u16string();
    for (char16_t& c : name)
        c = qorv::utils::StringUtils::ToLower(c);
    for (size_t at = name.find(kRemovedText); at != std::u16string::npos; at = name.find(kRemovedText, at))
        name.erase(at, kRemovedText.size());
    return NewText(RemoveClockSuffixes(name));
}

extern "C" TierTable* Skarrow_GpuTier_LoadTable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_LoadTable);
    auto* statics = Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"));
    TierTable* table = TierTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Int32>"), 0, nullptr);
    statics->table = table;
    QorvClass* textAssetClass = QORV_CLASS("VexelEngine.TextAsset");
    auto* asset =
        reinterpret_cast<VexelEngine_TextAsset_t*>(VexelEngine_Resources_Load_String_System_Type_Wrapper(
            QORV_STRING("Settings/GpuTiers"),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(textAssetClass))),
            nullptr));
    if (asset == nullptr)
        RaiseFormat(u"GpuTier: no device table in the resources at Settings/GpuTiers");
    QorvString* text = VexelEngine_TextAsset_get_text_Wrapper(asset, nullptr);
    const std::u16string_view all = text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view();
    auto trimmed = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    size_t start = 0;
    while (start <= all.size())
    {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = all.size();
        const std::u16string_view line = all.substr(start, end - start);
        start = end + 1;
        size_t first = 0, last = line.size();
        while (first < last && trimmed(line[first]))
            ++first;
        while (last > first && trimmed(line[last - 1]))
            --last;
        if (first == last || line[first] == u'#')
            continue;
        const size_t space = line.find(u' ');
        if (space == std::u16string_view::npos)
            RaiseFormat(u"GpuTier: the table line \"" + std::u16string(line) + u"\" has no score");
        size_t scoreEnd = line.find(u' ', space + 1);
        if (scoreEnd == std::u16string_view::npos)
            scoreEnd = line.size();
        const int32_t score = System_Int32_Parse_String(NewText(line.substr(space + 1, scoreEnd - space - 1)),
                                                        QORV_METHOD("System.Int32::Parse(System.String)"));
        TierTableOps::Set(table, NewText(line.substr(0, space)), score);
    }
    return table;
}

extern "C" int32_t Skarrow_GpuTier_Evaluate(TierTable* table, float threshold, Handler* handler,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_Evaluate);
    if (!Skarrow_GpuTier_IsTablePlatform(nullptr))
        return Skarrow_GpuTierRating_Unrated;
    const std::u16string name(qorv::codegen::StringView(Skarrow_GpuTier_GetNormalizedDeviceName(nullptr)));
    size_t best = 0;
    int32_t score = 0;
    TierTableOps::ForEach(table,
                          [&](QorvString* fragment, int32_t value)
                          {
                              const std::u16string_view text = fragment != nullptr
                                                                   ? qorv::codegen::StringView(fragment)
                                                                   : std::u16string_view();
                              if (text.size() > best && name.find(text) != std::u16string::npos)
                              {
                                  best = text.size();
                                  score = value;
                              }
                          });
    if (best == 0)
    {
        if (handler != nullptr)
            Skarrow_GpuTier_UnlistedDeviceHandler_Invoke(
                handler, VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr), nullptr);
        return Skarrow_GpuTierRating_Unrated;
    }
    Skarrow_GpuTier_set_Score(score, nullptr);
    return Skarrow_GpuTier_TierFromScore(score, threshold, nullptr);
}

extern "C" void Skarrow_GpuTier_Initialize(float threshold, Handler* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_Initialize);
    auto* statics = Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"));
    Skarrow_GpuTier_LoadTable(nullptr);
    std::atomic_ref<Handler*>(statics->unlistedDevice).store(handler, std::memory_order_release);
    statics->initialized = true;
    Skarrow_GpuTier_Refresh(threshold, nullptr);
}

extern "C" void Skarrow_GpuTier_Refresh(float threshold, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_Refresh);
    auto* statics = Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"));
    if (!statics->initialized)
        return;
    const int32_t tier = Skarrow_GpuTier_Evaluate(statics->table, threshold,
                                                  SkarrowEvents::Read(statics->unlistedDevice), nullptr);
    Skarrow_GpuTier_set_Tier(tier, nullptr);
}

extern "C" int32_t Skarrow_GpuTier_get_Score(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_get_Score);
    return Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->score;
}

extern "C" void Skarrow_GpuTier_set_Score(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_set_Score);
    Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->score = value;
}

extern "C" int32_t Skarrow_GpuTier_get_Tier(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_get_Tier);
    return Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->tier;
}

extern "C" void Skarrow_GpuTier_set_Tier(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_set_Tier);
    Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->tier = value;
}

extern "C" void Skarrow_GpuTier_add_UnlistedDevice(Handler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_add_UnlistedDevice);
    SkarrowEvents::Add(Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->unlistedDevice, value);
}

extern "C" void Skarrow_GpuTier_remove_UnlistedDevice(Handler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_remove_UnlistedDevice);
    SkarrowEvents::Remove(Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"))->unlistedDevice, value);
}

extern "C" QorvString* Skarrow_GpuTier_Describe(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GpuTier_Describe);
    auto* statics = Skarrow_GpuTier_Statics(QORV_CLASS("Skarrow.GpuTier"));
    QorvString* raw = VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr);
    std::u16string text = raw != nullptr ? std::u16string(qorv::codegen::StringView(raw)) : std::u16string();
    const char* tierName = statics->tier == Skarrow_GpuTierRating_High  ? "High"
                           : statics->tier == Skarrow_GpuTierRating_Low ? "Low"
                                                                        : "Unrated";
    const std::string tail = std::string(" tier ") + tierName + " score " + std::to_string(statics->score);
    text += std::u16string(tail.begin(), tail.end());
    return NewText(text);
}
