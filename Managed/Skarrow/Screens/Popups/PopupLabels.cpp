// Skarrow.PopupLabels (PopupLabels.decl): the fixed fragment table, tested in table order with an
// ordinal substring test.
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/PopupLabels.h"
#include "Skarrow/PopupLabels.usages.h"

namespace SkarrowPopupLabels
{
struct Fragment
{
    std::u16string_view fragment;
    const char* label;
};

// The order decides between names that hold several fragments: the specific popups come before
// the general words ("Popup" last). The fifth, sixth, seventh and ninth are their own labels.
constexpr Fragment kFragments[] = {
    {u"QuitRun", "quit_run"},
    {u"LinkPopup", "link"},
    {u"ConfirmAction", "confirm_action"},
    {u"BirthDate", "age_gate"},
    {u"Rating", "Rating"},
    {u"Update", "Update"},
    {u"Tip", "Tip"},
    {u"PreviewInfo", "preview_info"},
    {u"Popup", "Popup"},
};
constexpr char kPrefix[] = "popup_";
} // namespace SkarrowPopupLabels

extern "C" void Skarrow_PopupLabels_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupLabels_cctor);
    auto* statics = Skarrow_PopupLabels_Statics(QORV_CLASS("Skarrow.PopupLabels"));
    statics->MainScreenName = qorv::codegen::NewString("MainScreen");
    statics->ShopScreenName = qorv::codegen::NewString("ShopScreen");
    statics->FriendsScreenName = qorv::codegen::NewString("FriendsScreen");
}

extern "C" QorvString* Skarrow_PopupLabels_GetPopupLabel(QorvString* objectName, const QorvMethod*)
{
    const std::u16string_view name = qorv::codegen::StringView(qorv::codegen::NullCheck(objectName));
    for (const SkarrowPopupLabels::Fragment& each : SkarrowPopupLabels::kFragments)
        if (name.find(each.fragment) != std::u16string_view::npos)
            return qorv::codegen::NewString((std::string(SkarrowPopupLabels::kPrefix) + each.label).c_str());
    return qorv::codegen::NewString("");
}
