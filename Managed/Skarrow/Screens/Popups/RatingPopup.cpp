// Skarrow.RatingPopup (RatingPopup.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CharacterPopup.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RatingPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIToggle.h"
#include "VexelEngine/Application.h"
#include "Skarrow/RatingPopup.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowRatingPopup
{
// Used to close the prompt. IsFront compares against its own UTF-16 literal of the same name, so a
// rename has to change both places or the answers stop being recorded.
constexpr char kPopupName[] = "RatingPopup";
constexpr char kEventName[] = "rating_prompt";
constexpr char kAnswerKey[] = "answer";
constexpr char kRated[] = "rate";
constexpr char kNever[] = "never";
constexpr char kLater[] = "later";
// The platform that opens no store page.
constexpr int32_t kNoStorePlatform = 20;
// The first of five consecutive text ids: Show gives label1 id 16, label2 id 17, and so on to
// label5 with id 20.
constexpr int32_t kFirstText = 16;
// The popup frame's display kind and size.
constexpr int32_t kFrameKind = 1;
constexpr float kFrameSize = 19.0f;

// Guards the answer handlers. Once the prompt is no longer the current popup, a repeated tap finds
// this false, so the answer is not stored or logged a second time.
bool IsFront()
{
    QorvString* front = Skarrow_ScreenController_get_CurrentPopupName(nullptr);
    return front != nullptr && qorv::codegen::StringView(front) == std::u16string_view(u"RatingPopup");
}

// Closes the prompt and keeps the answer's version in the values.
void CloseAndKeepVersion(Skarrow_PlayerProfile_t* profile)
{
    // Existence is asked first, and Alive then rejects a controller that has already been
    // destroyed. Without a usable controller nothing is closed, but the version below is still
    // stored in the profile.
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
            Skarrow_ScreenController_ClosePopupsUntil(controller, qorv::codegen::NewString(kPopupName), nullptr);
    QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
    Skarrow_PlayerProfile_set_RatedVersion(profile, version, nullptr);
}

void LogAnswer(const char* value)
{
    Skarrow_AnalyticsTracker_LogEventWithParameters(qorv::codegen::NewString(kEventName),
                                                    qorv::codegen::NewString(kAnswerKey),
                                                    qorv::codegen::NewString(value), nullptr);
}
} // namespace SkarrowRatingPopup

namespace RP = SkarrowRatingPopup;

extern "C" void Skarrow_RatingPopup_ctor(Skarrow_RatingPopup_t* self, const QorvMethod*)
{
    Skarrow_CharacterPopup_ctor(reinterpret_cast<Skarrow_CharacterPopup_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_RatingPopup_Show(Skarrow_RatingPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Everything after the base Show reads fields of the popup, so the method stops if the popup
    // did not survive that call.
    if (!Alive(self))
        return;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    Skarrow_CharacterPopup_PlacePreview(reinterpret_cast<Skarrow_CharacterPopup_t*>(self), RP::kFrameKind, zero, zero,
                                        RP::kFrameSize, nullptr);
    // A label that is missing or destroyed is skipped without shifting the others: with label2
    // gone, label3 still gets id 18.
    Skarrow_UILabel_t* labels[] = {self->label1, self->label2, self->label3, self->label4, self->label5};
    for (int32_t i = 0; i < 5; ++i)
        if (Alive(labels[i]))
            Skarrow_UILabel_set_text(labels[i], Skarrow_Strings_Get(RP::kFirstText + i, nullptr), nullptr);
}

extern "C" void Skarrow_RatingPopup_RateNow(Skarrow_RatingPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RatingPopup_RateNow);
    NullCheck(self);
    // Just the recording of the answer depends on the prompt being in front. The store page step
    // below runs in either case.
    if (RP::IsFront())
    {
        // The profile is fetched before the close and reused afterwards for both the version and
        // the rated flag.
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        RP::CloseAndKeepVersion(profile);
        Skarrow_PlayerProfile_set_HasRated(profile, true, nullptr);
        RP::LogAnswer(RP::kRated);
    }
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == RP::kNoStorePlatform)
        return;
    QorvString* address = Skarrow_SocialStatus_GetStoreReviewUrl(nullptr);
    // Platforms without a store page have an empty address: there is nothing to open.
    if (address != nullptr && address->length > 0)
        VexelEngine_Application_OpenURL_Wrapper(address, nullptr);
}

extern "C" void Skarrow_RatingPopup_NotNow(Skarrow_RatingPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RatingPopup_NotNow);
    NullCheck(self);
    if (!RP::IsFront())
        return;
    // The toggle is read before the popup closes: closing may destroy it.
    const bool never = Alive(self->neverAskToggle) && Skarrow_UIToggle_get_value(self->neverAskToggle, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    RP::CloseAndKeepVersion(profile);
    // HasRated takes the state of the toggle. Ticked stores true, the same value RateNow stores,
    // and logs "never"; unticked or without a toggle it stores false and logs "later". The version
    // has been stored in both cases.
    Skarrow_PlayerProfile_set_HasRated(profile, never, nullptr);
    RP::LogAnswer(never ? RP::kNever : RP::kLater);
}
