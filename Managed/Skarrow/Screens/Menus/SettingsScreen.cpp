// Skarrow.SettingsScreen (SettingsScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SettingsScreen.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/SettingsScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowSettingsScreen
{
using Page = Skarrow_SettingsScreen_t;
constexpr int32_t kWindowsStorePlatform = 20;
constexpr int32_t kAndroidPlatform = 11;
// Exclusive bound: level 15 counts as old, level 16 does not.
constexpr int32_t kOldAndroidApiLevel = 16;
// Matched by position with the first label array in Awake: 183 goes to optionLabel1, 199 to
// optionLabel7. The loop runs over the length of this table, so the label array must have at least
// as many entries or it is read past its end.
constexpr int32_t kFirstTexts[] = {183, 188, 189, 195, 1241, 198, 199};
// Paired in the same way with optionLabel8 to optionLabel10.
constexpr int32_t kLastTexts[] = {1504, 1505, 1506};

// One layout of the page. Show picks a whole form, so the heights and positions change together
// and never mix.
struct Form
{
    int32_t backgroundHeight;
    int32_t frameHeight;
    float groupY;
    float footerY;
};
// The full form is 120 units taller than the short one in both heights (423 against 303, 435
// against 315), and in both the frame is 12 taller than the background. Keep these differences
// when changing a height.
constexpr Form kFullForm = {423, 435, -182.0f, -30.0f};
constexpr Form kShortForm = {303, 315, -60.0f, -90.0f};
// The depths are the same in both forms, so they stay outside Form.
constexpr float kGroupZ = -1.0f;
constexpr float kFooterZ = 1.0f;

// A missing profile counts as not completed, which leads Show to the short form.
bool TutorialCompleted()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr && Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr);
}

int32_t Platform()
{
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr));
}

void SetText(Skarrow_UILabel_t* label, int32_t id)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(id, nullptr), nullptr);
}

// Reads the whole position, replaces y and z and writes it back, so x keeps its value: (5, 0, 0)
// placed at y -60 and z -1 becomes (5, -60, -1).
void Place(VexelEngine_Transform_t* transform, float y, float z)
{
    if (!Alive(transform))
        return;
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    position.y = y;
    position.z = z;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}

void SetHeight(Skarrow_UIWidget_t* widget, int32_t height)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_height(widget, height, nullptr);
}

// Tests the screen before its table, because switching groups or moving parts beforehand may have
// destroyed it.
void RepositionTable(Page* self)
{
    if (Alive(self) && Alive(self->table))
        Skarrow_UITable_set_repositionNow(self->table, true, nullptr);
}

// Shows or hides the group; returns whether the screen still lives.
bool ShowWhen(Page* self, VexelEngine_GameObject_t* group, bool shown)
{
    if (shown)
        Skarrow_SettingsScreen_ShowObject(group, nullptr);
    else
        Skarrow_SettingsScreen_HideObject(group, nullptr);
    // Only the screen decides the result: a missing group is skipped and does not stop the caller.
    return Alive(self);
}
} // namespace SkarrowSettingsScreen

namespace SettingsPageSteps = SkarrowSettingsScreen;

extern "C" void Skarrow_SettingsScreen_ctor(SettingsPageSteps::Page* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_SettingsScreen_Awake(SettingsPageSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SettingsScreen_Awake);
    Skarrow_UILabel_t* first[] = {self->optionLabel1, self->optionLabel2, self->optionLabel3,
                                  self->optionLabel4, self->optionLabel5, self->optionLabel6,
                                  self->optionLabel7};
    // The screen is tested before each label, since setting a text may end its life; the remaining
    // labels are then left alone.
    for (size_t i = 0;
         i < sizeof(SettingsPageSteps::kFirstTexts) / sizeof(SettingsPageSteps::kFirstTexts[0]) &&
         Alive(self);
         ++i)
        SettingsPageSteps::SetText(first[i], SettingsPageSteps::kFirstTexts[i]);
    if (!Alive(self))
        return;
    // The version label has no text id; it shows the fixed prefix and the bundle version, so "1.2"
    // reads "Version 1.2".
    if (Alive(self->versionLabel))
    {
        QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
        Skarrow_UILabel_set_text(
            self->versionLabel, System_String_Concat_String_String(QORV_STRING("Version "), version, nullptr),
            nullptr);
    }
    // Built only after the test above, because these fields are read from the screen here.
    Skarrow_UILabel_t* last[] = {self->optionLabel8, self->optionLabel9, self->optionLabel10};
    for (size_t i = 0;
         i < sizeof(SettingsPageSteps::kLastTexts) / sizeof(SettingsPageSteps::kLastTexts[0]) && Alive(self);
         ++i)
        SettingsPageSteps::SetText(last[i], SettingsPageSteps::kLastTexts[i]);
}

extern "C" void Skarrow_SettingsScreen_Setup(SettingsPageSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SettingsScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // The debug object survives only when both switches are on; with one or none it is destroyed.
    if (!(flags->debugSwitch1 && flags->debugSwitch2) && Alive(self->debugObject))
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(self->debugObject), nullptr);
        // Clearing the field keeps a later Setup from destroying the same object again.
        self->debugObject = nullptr;
    }
}

// Two questions shape the page: whether the tutorial is completed, and which login and device
// state applies. All groups are switched first, then the form is applied, and the table is asked
// to lay itself out last so that it sees the final set of groups.
extern "C" void Skarrow_SettingsScreen_Show(SettingsPageSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SettingsScreen_Show);
    // Read once before the base show, so the groups and the form chosen below agree even if the
    // profile changes meanwhile.
    const bool t = SettingsPageSteps::TutorialCompleted();
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The chain stops at the first call that reports the screen gone, so no later group field is
    // read from a dead screen. The extra group needs a completed tutorial and a platform other
    // than 20; the two hidden groups are switched off in either form.
    if (!SettingsPageSteps::ShowWhen(self, self->extraGroup,
                                     t && SettingsPageSteps::Platform() !=
                                              SettingsPageSteps::kWindowsStorePlatform) ||
        !SettingsPageSteps::ShowWhen(self, self->tutorialGroup, t) ||
        !SettingsPageSteps::ShowWhen(self, self->hiddenGroupA, false) ||
        !SettingsPageSteps::ShowWhen(self, self->hiddenGroupB, false) ||
        !SettingsPageSteps::ShowWhen(self, self->lateGroup, t))
        return;
    // Before the tutorial is completed, or for a restricted player, neither login group is shown
    // and the login flags are not queried.
    if (t && !Skarrow_AgeRestriction_get_IsRestricted(nullptr))
    {
        const int32_t flags = Skarrow_SocialStatus_GetLoginFlags(nullptr);
        // Values 1 and 3 count as connected; 0 and 2, for example, do not. Exactly one of the two
        // groups is then requested to show.
        const bool connected = flags == 1 || flags == 3;
        if (!SettingsPageSteps::ShowWhen(self, self->connectedGroup, connected) ||
            !SettingsPageSteps::ShowWhen(self, self->notConnectedGroup, !connected))
            return;
    }
    else if (!SettingsPageSteps::ShowWhen(self, self->connectedGroup, false) ||
             !SettingsPageSteps::ShowWhen(self, self->notConnectedGroup, false))
        return;
    // The device is queried only once the tutorial is completed; otherwise the group is simply
    // hidden.
    if (!SettingsPageSteps::ShowWhen(self, self->legacyGroup,
                                     t && Skarrow_SettingsScreen_IsOldAndroid(nullptr)))
        return;
    const SettingsPageSteps::Form& form = t ? SettingsPageSteps::kFullForm : SettingsPageSteps::kShortForm;
    SettingsPageSteps::SetHeight(self->background, form.backgroundHeight);
    SettingsPageSteps::SetHeight(self->backgroundFrame, form.frameHeight);
    SettingsPageSteps::Place(self->groupA, form.groupY, SettingsPageSteps::kGroupZ);
    SettingsPageSteps::Place(self->groupB, form.groupY, SettingsPageSteps::kGroupZ);
    SettingsPageSteps::Place(self->footer, form.footerY, SettingsPageSteps::kFooterZ);
    SettingsPageSteps::RepositionTable(self);
}

// The footer is moved only if the screen survives the base hide. The next Show places it again for
// the form it picks.
extern "C" void Skarrow_SettingsScreen_Hide(SettingsPageSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SettingsScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The footer leaves at the other form's height.
    SettingsPageSteps::Place(self->footer,
                             SettingsPageSteps::TutorialCompleted() ? SettingsPageSteps::kShortForm.footerY
                                                                    : SettingsPageSteps::kFullForm.footerY,
                             SettingsPageSteps::kFooterZ);
}

// Swaps the two login groups without a full Show, so neither the tutorial nor the age restriction
// is consulted here. The table is repositioned only if the screen outlives both switches.
extern "C" void Skarrow_SettingsScreen_ShowConnected(SettingsPageSteps::Page* self, const QorvMethod*)
{
    if (SettingsPageSteps::ShowWhen(self, NullCheck(self)->connectedGroup, true) &&
        SettingsPageSteps::ShowWhen(self, self->notConnectedGroup, false))
        SettingsPageSteps::RepositionTable(self);
}

// The reverse swap, under the same conditions.
extern "C" void Skarrow_SettingsScreen_ShowNotConnected(SettingsPageSteps::Page* self, const QorvMethod*)
{
    if (SettingsPageSteps::ShowWhen(self, NullCheck(self)->connectedGroup, false) &&
        SettingsPageSteps::ShowWhen(self, self->notConnectedGroup, true))
        SettingsPageSteps::RepositionTable(self);
}

extern "C" void Skarrow_SettingsScreen_ShowObject(VexelEngine_GameObject_t* obj, const QorvMethod*)
{
    // An object whose own flag is already on is left alone, so no needless activation is sent. The
    // flag says nothing of its parents: an object under an inactive parent can pass as shown.
    if (Alive(obj) && !VexelEngine_GameObject_get_activeSelf_Wrapper(obj, nullptr))
        VexelEngine_GameObject_SetActive_Wrapper(obj, true, nullptr);
}

extern "C" void Skarrow_SettingsScreen_HideObject(VexelEngine_GameObject_t* obj, const QorvMethod*)
{
    if (Alive(obj))
        VexelEngine_GameObject_SetActive_Wrapper(obj, false, nullptr);
}

extern "C" bool Skarrow_SettingsScreen_IsOldAndroid(const QorvMethod*)
{
    // The platform test comes first, so the Android queries are not made elsewhere. On Android
    // without flag B, level 15 gives true and level 16 false.
    return SettingsPageSteps::Platform() == SettingsPageSteps::kAndroidPlatform &&
           !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr) &&
           Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr) < SettingsPageSteps::kOldAndroidApiLevel;
}
