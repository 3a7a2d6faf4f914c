// Skarrow.AdNetworkShare, AdNetworkNames, CountryGroup and CountryGroups (CountryGroups.decl).
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdNetworkNames.h"
#include "Skarrow/AdNetworkShare.h"
#include "Skarrow/CountryGroup.h"
#include "Skarrow/CountryGroups.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/CountryGroups.usages.h"

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;

namespace
{
using ShareList = System_Collections_Generic_List_1_Skarrow_AdNetworkShare_t;
using ShareListOps = qorv::corlib::ListOps<ShareList, Skarrow_AdNetworkShare_t*>;
using GroupList = System_Collections_Generic_List_1_Skarrow_CountryGroup_t;
using GroupListOps = qorv::corlib::ListOps<GroupList, Skarrow_CountryGroup_t*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

// Works out which ad networks, each with an order and a share, apply to a device's region. The
// static constructor makes one built-in group; BuildGroups lays the online settings over the
// built-in groups, and GetAdNetworks keeps that result in loadedGroups until a reload. A lookup
// goes from locale to lower-case region to the first group listing it, and otherwise ends at the
// built-in default group. With the debug flag forceAdNetworks set, neither the locale nor the
// loaded groups are used. Positions in this name table also select the debug flags and the
// built-in entries, so all three must change together.
constexpr const char16_t* kNetworks[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo"};
constexpr std::u16string_view kDefaultGroupName = u"default";
constexpr std::u16string_view kGroupListKey = u"adGroups";


// Covers the Unicode spaces and line breaks as well as the ASCII ones, the range from tab to
// carriage return included. The zero width space U+200B lies just past the 0x200A bound and does
// not count.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x1680 || c == 0x202F || c == 0x205F;
}

// Returns a copy, so the result does not depend on the string that was viewed. Text of white space
// only is used up by the first loop, and the empty test then stops the second.
std::u16string Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

// Changes A to Z only, so the result is the same under every device language. Codes from the
// settings and the region from the locale both pass through here, which is what lets GetAdNetworks
// compare them exactly.
std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return text;
}

// The parts are views into the given text, which must outlive them. Empty parts are kept: "a;;b"
// gives three parts, and text without a semicolon gives one.
std::vector<std::u16string_view> SplitOnSemicolon(std::u16string_view text)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(u';', start);
        if (at == std::u16string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Settings keys are joined with dots: group "vip" with "countries" gives "adGroups.vip.countries",
// and with "alpha" and "order" it gives "adGroups.vip.alpha.order". The group name goes in with
// its case unchanged.
std::u16string Key(std::u16string_view group, std::u16string_view middle, std::u16string_view suffix = {})
{
    std::u16string key(kGroupListKey);
    key += u'.';
    key += group;
    key += u'.';
    key += middle;
    if (!suffix.empty())
    {
        key += u'.';
        key += suffix;
    }
    return key;
}

// The class comes from the caller because QORV_CLASS is used here only in functions that open with
// QORV_METHOD_PROLOGUE.
Skarrow_AdNetworkShare_t* NewShare(QorvClass* klass, QorvString* name, int32_t order, int32_t share)
{
    auto* made = qorv::codegen::New<Skarrow_AdNetworkShare_t>(klass);
    Skarrow_AdNetworkShare_ctor(made, name, order, share, nullptr);
    return made;
}

// The group keeps the two list pointers it is given, so a later change to either list shows in the
// group.
Skarrow_CountryGroup_t* NewGroup(QorvClass* klass, QorvString* name, TextList* countries, ShareList* networks)
{
    auto* made = qorv::codegen::New<Skarrow_CountryGroup_t>(klass);
    Skarrow_CountryGroup_ctor(made, name, countries, networks, nullptr);
    return made;
}

// The first group of the list with that name, or null.
Skarrow_CountryGroup_t* Named(GroupList* groups, std::u16string_view name)
{
    for (int32_t i = 0; i < GroupListOps::Count(groups); ++i)
    {
        // The comparison is exact, case included: "Default" does not find the group "default".
        // Null groups and groups without a name are passed over.
        Skarrow_CountryGroup_t* group = GroupListOps::Get(groups, i);
        if (group != nullptr && group->name != nullptr && View(group->name) == name)
            return group;
    }
    return nullptr;
}

GroupList* Defaults()
{
    return Skarrow_CountryGroups_get_DefaultGroups(nullptr);
}
} // namespace

extern "C" void Skarrow_AdNetworkShare_ctor(Skarrow_AdNetworkShare_t* self, QorvString* name, int32_t order,
                                            int32_t share, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
    self->order = order;
    self->share = share;
}

extern "C" QorvArray* Skarrow_AdNetworkNames_get_All(const QorvMethod*)
{
    // Each call makes a new array, so a caller that changes its array does not affect the next
    // one. The 5 is the length of kNetworks and must follow it.
    QorvArray* names = qorv::codegen::NewArray(qorv_defaults.stringClass, 5);
    for (int32_t i = 0; i < 5; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) = NewText(std::u16string_view(kNetworks[i]));
    return names;
}

extern "C" TextList* Skarrow_AdNetworkNames_GetForced(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNetworkNames_GetForced);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // Position i here answers for kNetworks[i]. With only forceAdNetwork2 set, the list returned
    // holds just "bravo".
    const bool forced[] = {flags->forceAdNetwork1, flags->forceAdNetwork2, flags->forceAdNetwork3,
                           flags->forceAdNetwork4, flags->forceAdNetwork5};
    TextList* names = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (int32_t i = 0; i < 5; ++i)
        if (forced[i])
            TextListOps::Add(names, NewText(std::u16string_view(kNetworks[i])));
    return names;
}

extern "C" void Skarrow_CountryGroup_ctor(Skarrow_CountryGroup_t* self, QorvString* name, TextList* countryCodes,
                                          ShareList* networks, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
    self->countryCodes = countryCodes;
    self->networks = networks;
}

extern "C" void Skarrow_CountryGroups_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountryGroups_cctor);
    auto* statics = Skarrow_CountryGroups_Statics(QORV_CLASS("Skarrow.CountryGroups"));
    // Left empty on purpose of the count test in GetAdNetworks: the first lookup that needs the
    // groups finds none and builds them.
    statics->loadedGroups = GroupListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CountryGroup>"));
    // Networks 3 and 4 are off unless the online settings give them a share.
    const struct
    {
        // The first number is an index into kNetworks, not the order. The row {3, 3, 0} is
        // therefore "delta" with order 3 and share 0, and {2, 4, 0} puts "charlie" after it with
        // order 4.
        int network, order, share;
    } entries[] = {{0, 1, 100}, {1, 2, 100}, {3, 3, 0}, {2, 4, 0}, {4, 5, 100}};
    ShareList* networks = ShareListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdNetworkShare>"));
    for (const auto& entry : entries)
        ShareListOps::Add(networks,
                          NewShare(QORV_CLASS("Skarrow.AdNetworkShare"), NewText(std::u16string_view(kNetworks[entry.network])), entry.order, entry.share));
    statics->defaultGroups = GroupListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CountryGroup>"));
    // The country list is empty, so a search by region cannot select this group. GetAdNetworks
    // reaches it by its name instead.
    GroupListOps::Add(statics->defaultGroups,
                      NewGroup(QORV_CLASS("Skarrow.CountryGroup"), NewText(kDefaultGroupName), TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>")), networks));
}

extern "C" void Skarrow_CountryGroups_ctor(Skarrow_CountryGroups_t*, const QorvMethod*) {}

extern "C" GroupList* Skarrow_CountryGroups_get_DefaultGroups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountryGroups_get_DefaultGroups);
    return Skarrow_CountryGroups_Statics(QORV_CLASS("Skarrow.CountryGroups"))->defaultGroups;
}

// Takes what follows the last hyphen or underscore: "en-US" gives "us" and "zh_Hans_CN" gives
// "cn". A null locale or one without a separator, such as "en", gives an empty text, which
// GetAdNetworks treats as no region.
extern "C" QorvString* Skarrow_CountryGroups_RegionFromLocale(QorvString* locale, const QorvMethod*)
{
    if (locale == nullptr)
        return NewText(std::u16string_view());
    const std::u16string_view text = View(locale);
    const size_t at = text.find_last_of(u"-_");
    if (at == std::u16string_view::npos)
        return NewText(std::u16string_view());
    return NewText(Lower(Trimmed(text.substr(at + 1))));
}

extern "C" void Skarrow_CountryGroups_Log(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

// Makes a new list on each call and leaves loadedGroups alone; storing the result is up to
// GetAdNetworks. Values from the online settings come first, then those of a built-in group with
// the same name.
extern "C" GroupList* Skarrow_CountryGroups_BuildGroups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountryGroups_BuildGroups);
    GroupList* result = GroupListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CountryGroup>"));
    GroupList* defaults = Defaults();
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* list = nullptr;
    if (!Skarrow_OnlineSettings_TryGetValue(settings, NewText(kGroupListKey), &list, nullptr))
    {
        // The list is new but its groups are the built-in objects themselves, so changing one
        // through loadedGroups would also change the defaults.
        for (int32_t i = 0; i < GroupListOps::Count(defaults); ++i)
            GroupListOps::Add(result, GroupListOps::Get(defaults, i));
        return result;
    }
    for (std::u16string_view part : SplitOnSemicolon(View(qorv::codegen::NullCheck(list))))
    {
        const std::u16string name = Trimmed(part);
        // Null for a name that is not built in. Such a group takes its countries from the settings
        // alone and starts its networks at the values set below.
        Skarrow_CountryGroup_t* fallback = Named(defaults, name);
        TextList* countries = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
        QorvString* countryText = nullptr;
        // A country text from the settings replaces the built-in codes rather than adding to them.
        // For "us; CA" the codes become "us" and "ca".
        if (Skarrow_OnlineSettings_TryGetValue(settings, NewText(Key(name, u"countries")), &countryText, nullptr) &&
            countryText != nullptr)
        {
            // An empty code between two semicolons is stored too, but cannot match, because
            // GetAdNetworks searches only with a region that is not empty.
            for (std::u16string_view code : SplitOnSemicolon(View(countryText)))
                TextListOps::Add(countries, NewText(Lower(Trimmed(code))));
        }
        else if (fallback != nullptr && fallback->countryCodes != nullptr)
        {
            for (int32_t i = 0; i < TextListOps::Count(fallback->countryCodes); ++i)
                TextListOps::Add(countries,
                                 NewText(Lower(Trimmed(View(TextListOps::Get(fallback->countryCodes, i))))));
        }
        ShareList* networks = ShareListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdNetworkShare>"));
        // Every group gets all five networks, in the sequence of kNetworks and not sorted by
        // order. Code that needs them by order has to read that field.
        for (const char16_t* network : kNetworks)
        {
            // Without a built-in entry a network starts at the largest possible order and a share
            // of 0. These values, or those of the built-in entry, are handed to GetInt, whose
            // results are stored.
            int32_t order = INT32_MAX;
            int32_t share = 0;
            if (fallback != nullptr)
                for (int32_t i = 0; i < ShareListOps::Count(fallback->networks); ++i)
                {
                    Skarrow_AdNetworkShare_t* entry = ShareListOps::Get(fallback->networks, i);
                    if (entry != nullptr && entry->name != nullptr && View(entry->name) == network)
                    {
                        order = entry->order;
                        share = entry->share;
                        break;
                    }
                }
            order = Skarrow_OnlineSettings_GetInt(settings, NewText(Key(name, network, u"order")), order, nullptr);
            share = Skarrow_OnlineSettings_GetInt(settings, NewText(Key(name, network, u"share")), share, nullptr);
            ShareListOps::Add(networks, NewShare(QORV_CLASS("Skarrow.AdNetworkShare"), NewText(std::u16string_view(network)), order, share));
        }
        GroupListOps::Add(result, NewGroup(QORV_CLASS("Skarrow.CountryGroup"), NewText(name), countries, networks));
    }
    return result;
}

// The returned list is often the one held by a loaded or built-in group, not a copy, so a caller
// that edits it changes later lookups. In forced mode it is a new list.
extern "C" ShareList* Skarrow_CountryGroups_GetAdNetworks(QorvString* locale, bool reload, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CountryGroups_GetAdNetworks);
    // Looked up among the built-in groups, so an online group named "default" does not take over
    // this role. It is only reached through its own country codes.
    Skarrow_CountryGroup_t* fallback = Named(Defaults(), kDefaultGroupName);
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceAdNetworks)
    {
        TextList* forced = Skarrow_AdNetworkNames_GetForced(nullptr);
        ShareList* chosen = ShareListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdNetworkShare>"));
        if (fallback != nullptr)
            for (int32_t i = 0; i < ShareListOps::Count(fallback->networks); ++i)
            {
                // Walks the built-in entries rather than the forced names, so the result keeps
                // their sequence and order numbers.
                Skarrow_AdNetworkShare_t* entry = ShareListOps::Get(fallback->networks, i);
                for (int32_t j = 0; j < TextListOps::Count(forced); ++j)
                    if (View(TextListOps::Get(forced, j)) == View(entry->name))
                    {
                        // A new entry with share 100 leaves the built-in one untouched. Forcing
                        // "delta", whose built-in share is 0, therefore has an effect here without
                        // turning it on for normal lookups.
                        ShareListOps::Add(chosen, NewShare(QORV_CLASS("Skarrow.AdNetworkShare"), entry->name, entry->order, 100));
                        break;
                    }
            }
        // With no flag of a single network set, this list is empty; forced mode does not go on to
        // the default group.
        return chosen;
    }
    // Copied into a string of its own, so the comparisons below do not rely on the managed string
    // behind the view.
    const std::u16string region(View(Skarrow_CountryGroups_RegionFromLocale(locale, nullptr)));
    auto* statics = Skarrow_CountryGroups_Statics(QORV_CLASS("Skarrow.CountryGroups"));
    if (reload || GroupListOps::Count(statics->loadedGroups) == 0)
    {
        statics->loadedGroups = Skarrow_CountryGroups_BuildGroups(nullptr);
    }
    ShareList* match = nullptr;
    if (region.empty())
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("CountryGroups: the device locale names no region")),
                              nullptr, nullptr);
    else
        for (int32_t i = 0; i < GroupListOps::Count(statics->loadedGroups) && match == nullptr; ++i)
        {
            // The search ends at the first group that lists the region. If "us" stands in two
            // groups, the one named earlier in the settings wins.
            Skarrow_CountryGroup_t* group = GroupListOps::Get(statics->loadedGroups, i);
            for (int32_t j = 0; group != nullptr && j < TextListOps::Count(group->countryCodes); ++j)
                if (View(TextListOps::Get(group->countryCodes, j)) == region)
                {
                    match = group->networks;
                    break;
                }
        }
    // A region that no group lists and a matched group with no networks end the same way, with the
    // networks of the built-in default group.
    if (match != nullptr && ShareListOps::Count(match) > 0)
        return match;
    return fallback != nullptr ? fallback->networks : ShareListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AdNetworkShare>"));
}
