// Skarrow.NativeAdView (NativeAdView.decl): the native ad's checks, text fitting and layout.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/NativeAdData.h"
#include "Skarrow/NativeAdView.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/Object.h"
#include "Skarrow/NativeAdView.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using AdView = Skarrow_NativeAdView_t;

// Fills a native ad view with an ad's texts and pictures, provided that they suit the layout. Show
// first runs CheckLayout, which fits the texts on trial and tests the picture ratios, then lets
// MirrorLayout turn the title and icon to the side the title's script needs, and finally writes
// the strings made by FitText into the labels. Making the view visible is a separate step, Open,
// while OnClick and OnClose both end in Hide. Text is measured through the static settings of
// PLIXText, so a measurement depends on which label applied its settings last.
std::u16string NavView(QorvString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(qorv::codegen::StringView(text));
}

QorvString* NavText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

QorvString* NavAscii(const char* text)
{
    return qorv::codegen::NewString(text);
}

// A null delegate means that nobody has subscribed, and the event is then skipped.
void NavRaise(System_Action_t* handlers)
{
    if (handlers != nullptr)
        System_Action_Invoke(handlers, nullptr);
}

// The one-line width of the text under the label's text settings (applied by the caller).
float NavLineWidth(const std::u16string& text, Skarrow_PLIXText_StaticFields* settings)
{
    const int32_t wrap = settings->wrapWidth;
    // The wrap width is raised so far that the text stays on one line, since a wrapped text would
    // report the width of its longest line. The old value goes back afterwards because the
    // settings are static and shared.
    settings->wrapWidth = 1000000;
    const float width = Skarrow_PLIXText_MeasureText(NavText(text), nullptr).x;
    settings->wrapWidth = wrap;
    return width;
}

// The caller keeps from + count within the list, as the index is not checked. A count of zero
// gives an empty line.
std::u16string NavJoin(const std::vector<std::u16string>& words, size_t from, size_t count)
{
    std::u16string line;
    for (size_t i = 0; i < count; ++i)
        line += (i == 0 ? u"" : u" ") + words[from + i];
    return line;
}

// The pivot of the other side: left and right swap, the middle column stays.
int32_t NavMirroredPivot(int32_t pivot)
{
    // Pivots are numbered row by row, three to a row, so the column is the pivot modulo 3: columns
    // 0 and 2 change places, while 1, 4 and 7 stay. Applying it twice gives the first pivot back.
    switch (pivot)
    {
    case 0:
        return 2;
    case 2:
        return 0;
    case 3:
        return 5;
    case 5:
        return 3;
    case 6:
        return 8;
    case 8:
        return 6;
    default:
        return pivot;
    }
}

// Negates the local x, so a second call undoes the first. MirrorLayout therefore calls it once per
// change of side.
void NavMirrorX(void* widget)
{
    if (!SkarrowUI::Alive(widget))
        return;
    VexelEngine_Transform_t* transform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(widget), nullptr);
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.x = -at.x;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

float NavRatio(VexelEngine_Texture2D_t* texture)
{
    // A missing texture and one without height both give 0, which lies outside the ranges that
    // CheckLayout accepts and also avoids a division by zero.
    if (!SkarrowUI::Alive(texture))
        return 0.0f;
    const int32_t width = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_width_Slot);
    const int32_t height = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_height_Slot);
    return height <= 0 ? 0.0f : float(width) / float(height);
}

void NavReject(const std::string& reason)
{
    Skarrow_AnalyticsTracker_LogEvent(NavAscii("nativead_layout_rejected"), NavAscii("reason"),
                                      NavAscii(reason.c_str()), nullptr);
}

std::string NavSize(Skarrow_UILabel_t* label)
{
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    return std::to_string(Skarrow_UIWidget_get_width(widget, nullptr)) + "x" +
           std::to_string(Skarrow_UIWidget_get_height(widget, nullptr));
}
} // namespace

extern "C" void Skarrow_NativeAdView_ctor(AdView* self, const QorvMethod*)
{
    // The pivot the title has when it is not mirrored; MirrorLayout derives the mirrored one from
    // it and returns to it later.
    NullCheck(self)->titlePivot = 7;
}

// Produces the add and remove pair for one event. The field holds the combined handlers and is
// changed through SkarrowEvents, the same helper that reads it before raising.
#define SK_NATIVE_AD_EVENT(Name, field)                                                                        \
    extern "C" void Skarrow_NativeAdView_add_##Name(AdView* self, System_Action_t* handler, const QorvMethod*) \
    {                                                                                                         \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                  \
    }                                                                                                         \
    extern "C" void Skarrow_NativeAdView_remove_##Name(AdView* self, System_Action_t* handler,                 \
                                                       const QorvMethod*)                                     \
    {                                                                                                         \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                               \
    }

SK_NATIVE_AD_EVENT(Clicked, clicked)
SK_NATIVE_AD_EVENT(Closed, closed)
SK_NATIVE_AD_EVENT(Opened, opened)
SK_NATIVE_AD_EVENT(Hidden, hidden)
#undef SK_NATIVE_AD_EVENT

extern "C" bool Skarrow_NativeAdView_get_IsMirrored(AdView* self, const QorvMethod*)
{
    return NullCheck(self)->mirrored;
}

// Returns false, with labels and textures not filled, if there is no data or the ad does not fit.
// On success the widgets are filled, but the game object is not activated here.
extern "C" bool Skarrow_NativeAdView_Show(AdView* self, Skarrow_NativeAdData_t* data, const QorvMethod*)
{
    NullCheck(self);
    if (data == nullptr || !Skarrow_NativeAdView_CheckLayout(self, data, nullptr))
        return false;
    // Has to come before the texts are fitted: mirroring sets the title's overflow mode to 0, and
    // FitText passes a text in that mode through whole.
    Skarrow_NativeAdView_MirrorLayout(self, Skarrow_NativeAdData_get_Title(data, nullptr), nullptr);
    Skarrow_UILabel_t* labels[] = {self->buttonLabel, self->titleLabel, self->bodyLabel};
    QorvString* texts[] = {Skarrow_NativeAdData_get_ButtonText(data, nullptr), Skarrow_NativeAdData_get_Title(data, nullptr),
                           Skarrow_NativeAdData_get_Body(data, nullptr)};
    // The two arrays run in step, so a label and its text must keep the same index. The result of
    // FitText is not needed here, because CheckLayout has already judged the same texts.
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!SkarrowUI::Alive(labels[i]))
            continue;
        QorvString* fitted = nullptr;
        Skarrow_NativeAdView_FitText(self, texts[i], labels[i], &fitted, 0, nullptr);
        Skarrow_UILabel_set_text(labels[i], fitted, nullptr);
    }
    VexelEngine_Texture2D_t* icon = Skarrow_NativeAdData_get_Icon(data, nullptr);
    VexelEngine_Texture2D_t* cover = Skarrow_NativeAdData_get_Cover(data, nullptr);
    if (SkarrowUI::Alive(self->iconWidget))
        Skarrow_UITexture_set_mainTexture(self->iconWidget,
                                          reinterpret_cast<VexelEngine_Texture_t*>(SkarrowUI::Alive(icon) ? icon : self->defaultIcon),
                                          nullptr);
    if (SkarrowUI::Alive(self->coverWidget))
        Skarrow_UITexture_set_mainTexture(self->coverWidget,
                                          reinterpret_cast<VexelEngine_Texture_t*>(SkarrowUI::Alive(cover) ? cover : self->defaultCover),
                                          nullptr);
    return true;
}

extern "C" void Skarrow_NativeAdView_Open(AdView* self, const QorvMethod*)
{
    // The object is switched on first, so handlers of the opened event find an active view.
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), true, nullptr);
    NavRaise(SkarrowEvents::Read(self->opened));
}

extern "C" void Skarrow_NativeAdView_Hide(AdView* self, const QorvMethod*)
{
    // Switched off before the event, so handlers of the hidden event find the view already
    // inactive.
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), false, nullptr);
    NavRaise(SkarrowEvents::Read(self->hidden));
}

extern "C" void Skarrow_NativeAdView_OnClick(AdView* self, const QorvMethod*)
{
    NavRaise(SkarrowEvents::Read(NullCheck(self)->clicked));
    // A click handler may have destroyed the view, and hiding it would then touch a dead object.
    if (SkarrowUI::Alive(self))
        Skarrow_NativeAdView_Hide(self, nullptr);
}

extern "C" void Skarrow_NativeAdView_OnClose(AdView* self, const QorvMethod*)
{
    NavRaise(SkarrowEvents::Read(NullCheck(self)->closed));
    // The same test as in OnClick: the closed handlers may have destroyed the view.
    if (SkarrowUI::Alive(self))
        Skarrow_NativeAdView_Hide(self, nullptr);
}

extern "C" void Skarrow_NativeAdView_Update(AdView* self, const QorvMethod*)
{
    // Keys are ignored while the object or one of its parents is inactive, so a hidden view does
    // not raise the closed event.
    if (!VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), nullptr))
        return;
    if (VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(27, nullptr))
        Skarrow_NativeAdView_OnClose(self, nullptr);
}

// Does nothing if the setting is missing or empty, so no blank address is opened.
extern "C" void Skarrow_NativeAdView_OpenInfoLink(AdView* self, const QorvMethod*)
{
    NullCheck(self);
    QorvString* link = Skarrow_NativeAdView_GetSettingOrNone(NavAscii("nativead_info_link"), nullptr);
    if (link != nullptr && link->length > 0)
        VexelEngine_Application_OpenURL_Wrapper(link, nullptr);
}

// Null covers both missing settings and an unknown key, which leaves callers a single case to
// test.
extern "C" QorvString* Skarrow_NativeAdView_GetSettingOrNone(QorvString* key, const QorvMethod*)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* value = nullptr;
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, key, &value, nullptr))
        return nullptr;
    return value;
}

extern "C" void Skarrow_NativeAdView_LogError(QorvObject* message, const QorvMethod*)
{
    std::string text = "null";
    // A null message and a ToString that returns null are both logged as the word null.
    if (message != nullptr)
        if (QorvString* described = qorv::codegen::CallVirtual<QorvString*>(message, System_Object_ToString_Slot))
            text = qorv::utils::StringUtils::Utf16ToUtf8(described->chars, described->length);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NavAscii(("NativeAdView: " + text).c_str())), nullptr, nullptr);
}

// Writes the text as it fits the label to fitted, and returns whether it is long enough and was
// not cut short. A text that fits on one line comes back unchanged; a longer one is broken at
// spaces into as many lines as the label allows. The label's overflow mode, width and height are
// put back before the end, so a trial fit leaves these as they were.
extern "C" bool Skarrow_NativeAdView_FitText(AdView* self, QorvString* text, Skarrow_UILabel_t* label,
                                             QorvString** fitted, int32_t minLength, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeAdView_FitText);
    NullCheck(self);
    *fitted = text;
    // Without a live label there is nothing to measure, so the length alone decides, and a null
    // text fails.
    if (!SkarrowUI::Alive(label))
        return text != nullptr && text->length >= minLength;
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(label);
    // Size and overflow mode are read before the mode is changed, so that the layout's own values
    // are the ones compared with and later restored.
    const int32_t width = Skarrow_UIWidget_get_width(widget, nullptr);
    const int32_t height = Skarrow_UIWidget_get_height(widget, nullptr);
    const int32_t overflow = Skarrow_UILabel_get_overflowMethod(label, nullptr);
    Skarrow_UILabel_set_overflowMethod(label, 2, nullptr);
    Skarrow_UILabel_ProcessText(label, nullptr);
    // Loads this label's text settings into the PLIXText statics, which NavLineWidth then measures
    // with. Left out, the widths would belong to whichever label was applied before.
    Skarrow_UILabel_ApplyTextSettings(label, nullptr);
    auto* settings = Skarrow_PLIXText_Statics(QORV_CLASS("Skarrow.PLIXText"));
    const std::u16string whole = NavView(text);
    bool result = false;
    // A label whose own mode is 0 takes the text whole without measuring. The test uses the saved
    // mode, since the label has been switched to 2 by now.
    if (overflow == 0 || NavLineWidth(whole, settings) <= float(width))
    {
        result = int32_t(whole.size()) >= minLength;
    }
    else
    {
        std::vector<std::u16string> words;
        size_t start = 0;
        // The bound includes the end of the text: after a trailing space the last search starts
        // there, finds nothing and leaves the loop. Runs of spaces yield no empty words, because a
        // word needs at least one character.
        while (start <= whole.size())
        {
            const size_t space = whole.find(u' ', start);
            const size_t end = space == std::u16string::npos ? whole.size() : space;
            if (end > start)
                words.push_back(whole.substr(start, end - start));
            if (space == std::u16string::npos)
                break;
            start = space + 1;
        }
        const int32_t maxLines = Skarrow_UILabel_get_maxLineCount(label, nullptr);
        // A line count of zero or less means no limit, expressed here as a number that no real
        // text reaches.
        const int32_t allowed = maxLines > 0 ? maxLines : 1000000;
        std::u16string out;
        bool cut = false;
        size_t next = 0;
        for (int32_t line = 0; line < allowed && next < words.size(); ++line)
        {
            // Starts with all the remaining words and drops the last one until the line is narrow
            // enough, so each line takes as many words as it can.
            size_t take = words.size() - next;
            while (take > 0 && NavLineWidth(NavJoin(words, next, take), settings) >= float(width))
                --take;
            if (take == 0)
            {
                // A word wider than the label on its own is left out; the attempt uses the line.
                ++next;
                continue;
            }
            std::u16string shown = NavJoin(words, next, take);
            next += take;
            // Words left over after the last allowed line mark the text as cut. With two lines
            // that each hold two words, "Play this great game today" becomes "Play this" and
            // "great game...", and the result is false because "today" is missing.
            if (line == allowed - 1 && next < words.size())
            {
                shown += u"...";
                cut = true;
            }
            out += (out.empty() ? u"" : u"\n") + shown;
        }
        *fitted = NavText(out);
        // The length is that of the finished text, with line breaks counted. A cut text fails
        // whatever its length, which is how CheckLayout comes to reject it.
        result = int32_t(out.size()) >= minLength && !cut;
    }
    // The mode goes back first and the size after it, so the saved width and height are what the
    // widget ends up with.
    Skarrow_UILabel_set_overflowMethod(label, overflow, nullptr);
    Skarrow_UIWidget_set_width(widget, width, nullptr);
    Skarrow_UIWidget_set_height(widget, height, nullptr);
    return result;
}

// Tests title, button, body, icon and cover in that order and stops at the first failure, so one
// rejected ad logs one reason. Missing data returns false without logging.
extern "C" bool Skarrow_NativeAdView_CheckLayout(AdView* self, Skarrow_NativeAdData_t* data, const QorvMethod*)
{
    NullCheck(self);
    if (data == nullptr)
        return false;
    QorvString* fitted = nullptr;
    // The title needs at least 20 characters, so one of 19 is rejected even if it fits. The button
    // and body have no minimum, and for them only a cut matters. The fitted strings are thrown
    // away here; Show makes them again.
    if (!Skarrow_NativeAdView_FitText(self, Skarrow_NativeAdData_get_Title(data, nullptr), self->titleLabel, &fitted, 20,
                                      nullptr))
    {
        NavReject("title " + NavSize(self->titleLabel));
        return false;
    }
    if (!Skarrow_NativeAdView_FitText(self, Skarrow_NativeAdData_get_ButtonText(data, nullptr), self->buttonLabel, &fitted,
                                      0, nullptr))
    {
        NavReject("button " + NavSize(self->buttonLabel));
        return false;
    }
    if (!Skarrow_NativeAdView_FitText(self, Skarrow_NativeAdData_get_Body(data, nullptr), self->bodyLabel, &fitted, 0,
                                      nullptr))
    {
        NavReject("body " + NavSize(self->bodyLabel));
        return false;
    }
    const float icon = NavRatio(Skarrow_NativeAdData_get_Icon(data, nullptr));
    // The icon has to be nearly square: 128 by 128 gives 1.0 and passes, while 128 by 110 gives
    // about 1.16 and fails. The limits themselves are excluded.
    if (!(icon > 0.9f && icon < 1.1f))
    {
        NavReject("icon ratio " + std::to_string(icon));
        return false;
    }
    const float cover = NavRatio(Skarrow_NativeAdData_get_Cover(data, nullptr));
    // The cover has to be a little less than twice as wide as high: 1200 by 627 gives about 1.91
    // and passes, while 1920 by 1080 gives about 1.78 and fails.
    if (!(cover > 1.8f && cover < 2.0f))
    {
        NavReject("cover ratio " + std::to_string(cover));
        return false;
    }
    return true;
}

extern "C" bool Skarrow_NativeAdView_IsMirroredTitle(QorvString* title, const QorvMethod*)
{
    // One UTF-16 unit in the ranges, which take in Hebrew and Arabic letters and their
    // presentation forms, is enough, so a mixed title counts as mirrored. A null title reads as
    // empty and gives false.
    for (char16_t c : NavView(title))
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFEFC))
            return true;
    return false;
}

extern "C" void Skarrow_NativeAdView_MirrorLayout(AdView* self, QorvString* title, const QorvMethod*)
{
    NullCheck(self);
    const bool wanted = Skarrow_NativeAdView_IsMirroredTitle(title, nullptr);
    // Acts only on a change of side. Negating x again for a second mirrored title in a row would
    // move the widgets back, and saving again would overwrite the stored size and mode with
    // mirrored values.
    if (wanted == self->mirrored || !SkarrowUI::Alive(self->titleLabel))
        return;
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(self->titleLabel);
    if (wanted)
    {
        // Saved before the pivot, alignment and overflow are changed, since the other branch needs
        // the unmirrored size and mode to return to.
        self->titleSize = Vector2f(float(Skarrow_UIWidget_get_width(widget, nullptr)),
                                   float(Skarrow_UIWidget_get_height(widget, nullptr)));
        self->savedOverflow = Skarrow_UILabel_get_overflowMethod(self->titleLabel, nullptr);
        Skarrow_UIWidget_set_pivot(widget, NavMirroredPivot(self->titlePivot), nullptr);
        Skarrow_UILabel_set_alignment(self->titleLabel, 3, nullptr);
        Skarrow_UILabel_set_overflowMethod(self->titleLabel, 0, nullptr);
    }
    else
    {
        Skarrow_UIWidget_set_pivot(widget, self->titlePivot, nullptr);
        Skarrow_UILabel_set_alignment(self->titleLabel, 1, nullptr);
        Skarrow_UILabel_set_overflowMethod(self->titleLabel, self->savedOverflow, nullptr);
        // Written after the overflow mode has been restored, so the saved size is the last to be
        // applied.
        Skarrow_UIWidget_set_width(widget, int32_t(self->titleSize.x), nullptr);
        Skarrow_UIWidget_set_height(widget, int32_t(self->titleSize.y), nullptr);
    }
    // Used in both directions, because negating x a second time brings back the first position.
    // Only the title and the icon change sides.
    NavMirrorX(self->titleLabel);
    NavMirrorX(self->iconWidget);
    self->mirrored = wanted;
}
