// Skarrow.PopupAnalyticsNames (PopupAnalyticsNames.decl): the fixed table of popup object names and
// their analytics names. The analytics names key the answer reports, so none of them changes once
// shipped; the object names match exactly (ordinal, case kept).
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PopupAnalyticsNames.h"

namespace SkarrowPopupAnalyticsNames
{
struct Entry
{
    std::u16string_view objectName;
    const char* analyticsName;
};

constexpr Entry kEntries[] = {
    {u"TipPopupB", "TipMissions"},
    {u"TipPopupC", "TipDailyWord"},
    {u"TipPopupD", "TipFriends"},
    {u"TipPopupF", "TipWordStreak"},
};
} // namespace SkarrowPopupAnalyticsNames

extern "C" QorvString* Skarrow_PopupAnalyticsNames_Get(QorvString* objectName, const QorvMethod*)
{
    if (objectName != nullptr)
        for (const SkarrowPopupAnalyticsNames::Entry& entry : SkarrowPopupAnalyticsNames::kEntries)
            if (qorv::codegen::StringView(objectName) == entry.objectName)
                return qorv::codegen::NewString(entry.analyticsName);
    return qorv::codegen::NewString("");
}
