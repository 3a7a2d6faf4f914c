// Skarrow.ItemFlags (ItemFlags.decl): the flags as a sorted set of (kind, id) pairs, read from and
// written to their saved text.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/ItemFlags.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/ItemFlags.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ItemFlagSet = std::set<std::pair<int32_t, int32_t>>;

// A null string becomes an empty text, so a store without flags text parses to an empty set. The
// separators and digits are single bytes in UTF-8, so the parser can split the result byte by
// byte.
std::string ItemFlagsUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// A whole decimal int32 with an optional minus sign, nothing else.
bool ParseItemFlagNumber(const std::string& text, int32_t& value)
{
    // The longest int32 text, "-2147483648", has 11 characters. The limit also keeps strtoll far
    // from its own overflow, but it refuses longer texts made of leading zeros.
    if (text.empty() || text.size() > 11)
        return false;
    // strtoll would skip leading blanks and accept a plus sign, so each character is checked
    // first. "-" alone, "+5" and " 5" are all refused.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            return false;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    // Eleven characters still leave room for numbers outside int32: "9999999999" gets this far and
    // is refused here. On each failure `value` keeps what the caller put in it.
    if (errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = int32_t(parsed);
    return true;
}

// The flags of a saved text; each entry that does not parse is given to `bad`.
template <class Bad> ItemFlagSet ParseItemFlags(const std::string& text, Bad&& bad)
{
    ItemFlagSet flags;
    size_t start = 0;
    // The bound includes text.size() so that a trailing comma still yields its last, empty entry:
    // "1:2," gives "1:2" and then "", which goes to `bad`. An empty text is excluded separately,
    // because it means no flags rather than one bad entry.
    while (start <= text.size() && !text.empty())
    {
        // Without another comma find returns npos, which min cuts to the text's length. `start`
        // then becomes size + 1 and the loop ends.
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string entry = text.substr(start, end - start);
        // Only the first colon splits the entry. "1:2:3" gives "1" and "2:3", and the second part
        // fails as a number.
        const size_t colon = entry.find(':');
        int32_t kind = 0;
        int32_t id = 0;
        if (colon != std::string::npos && ParseItemFlagNumber(entry.substr(0, colon), kind) &&
            ParseItemFlagNumber(entry.substr(colon + 1), id))
            flags.insert({kind, id});
        else
            bad(entry);
        start = end + 1;
    }
    return flags;
}

// The set's order makes the text depend only on its content: the pairs (2,1), (1,5) and (1,-3)
// always give "1:-3,1:5,2:1". ParseItemFlags reads this form back to the same set.
std::string FormatItemFlags(const ItemFlagSet& flags)
{
    std::string text;
    for (const auto& [kind, id] : flags)
    {
        if (!text.empty())
            text += ',';
        text += std::to_string(kind) + ":" + std::to_string(id);
    }
    return text;
}

// The flags, read from the preferences first when the store was not initialised yet, so that no
// change ever replaces the saved flags unread.
ItemFlagSet ItemFlagsOf(Skarrow_ItemFlags_t* self)
{
    if (!self->initialized)
        Skarrow_ItemFlags_Initialize(self, nullptr);
    // Each call parses the text again and returns a separate set, so a change to that set counts
    // only once it is formatted back into self->flags. Bad entries are ignored here because
    // Initialize has already reported and dropped them.
    return ParseItemFlags(ItemFlagsUtf8(self->flags), [](const std::string&) {});
}
} // namespace

extern "C" void Skarrow_ItemFlags_ctor(Skarrow_ItemFlags_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" Skarrow_ItemFlags_t* Skarrow_ItemFlags_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemFlags_get_Instance);
    auto* statics = Skarrow_ItemFlags_Statics(QORV_CLASS("Skarrow.ItemFlags"));
    // Creating the store does not read the preferences. That waits for Initialize, called directly
    // or through ItemFlagsOf.
    if (statics->instance == nullptr)
    {
        auto* store = qorv::codegen::New<Skarrow_ItemFlags_t>(QORV_CLASS("Skarrow.ItemFlags"));
        Skarrow_ItemFlags_ctor(store, nullptr);
        statics->instance = store;
    }
    return statics->instance;
}

extern "C" bool Skarrow_ItemFlags_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemFlags_get_Exists);
    return Skarrow_ItemFlags_Statics(QORV_CLASS("Skarrow.ItemFlags"))->instance != nullptr;
}

// Drops only the shared reference. The saved preferences stay as they are, and the next
// get_Instance creates a new store.
extern "C" void Skarrow_ItemFlags_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemFlags_Discard);
    Skarrow_ItemFlags_Statics(QORV_CLASS("Skarrow.ItemFlags"))->instance = nullptr;
}

extern "C" void Skarrow_ItemFlags_Initialize(Skarrow_ItemFlags_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemFlags_Initialize);
    NullCheck(self);
    if (self->initialized)
        return;
    self->initialized = true;
    QorvString* key = QORV_STRING("item_flags");
    // Asking HasKey first lets a player without saved flags start with an empty set and no logged
    // error.
    const std::string saved =
        VexelEngine_PlayerPrefs_HasKey_Wrapper(key, nullptr)
            ? ItemFlagsUtf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(key, QORV_STRING(""), nullptr))
            : std::string();
    // One bad entry does not cost the others: "1:2,x,3:4" logs "x" and keeps both pairs.
    const ItemFlagSet flags = ParseItemFlags(saved, [](const std::string& entry) {
        const std::string line = "ItemFlags: an item flag that does not parse was dropped: " + entry;
        GAME_LOG_ERROR(qorv::codegen::NewString(line.c_str()), nullptr);
    });
    // The text is kept sorted and without duplicates, so "3:4,1:2,1:2" becomes "1:2,3:4". The
    // preferences are not rewritten here; that happens at the next real change in Set.
    self->flags = qorv::codegen::NewString(FormatItemFlags(flags).c_str());
}

extern "C" bool Skarrow_ItemFlags_get_IsInitialized(Skarrow_ItemFlags_t* self, const QorvMethod*)
{
    return NullCheck(self)->initialized;
}

extern "C" bool Skarrow_ItemFlags_IsSet(Skarrow_ItemFlags_t* self, int32_t kind, int32_t id, const QorvMethod*)
{
    return ItemFlagsOf(NullCheck(self)).count({kind, id}) != 0;
}

extern "C" void Skarrow_ItemFlags_Set(Skarrow_ItemFlags_t* self, int32_t kind, int32_t id, bool value,
                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemFlags_Set);
    ItemFlagSet flags = ItemFlagsOf(NullCheck(self));
    // insert reports false for a pair already present and erase returns 0 for an absent one.
    // Setting a flag to the value it already has therefore writes nothing to the preferences.
    const bool changed = value ? flags.insert({kind, id}).second : flags.erase({kind, id}) != 0;
    if (!changed)
        return;
    const std::string text = FormatItemFlags(flags);
    self->flags = qorv::codegen::NewString(text.c_str());
    // SetString has to come before Save, which writes out the preferences as they stand at that
    // moment.
    VexelEngine_PlayerPrefs_SetString(QORV_STRING("item_flags"), self->flags, nullptr);
    VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
}

extern "C" int32_t Skarrow_ItemFlags_CountSet(Skarrow_ItemFlags_t* self, int32_t kind, const QorvMethod*)
{
    int32_t count = 0;
    for (const auto& flag : ItemFlagsOf(NullCheck(self)))
        count += flag.first == kind ? 1 : 0;
    return count;
}
