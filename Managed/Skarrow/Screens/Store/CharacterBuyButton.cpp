// Skarrow.CharacterBuyButton and its stand-ins (CharacterBuyButton.decl). Main thread only.
//
// OnClick and Buy run the store, the purchase handler and the social log-in, whose script code may
// destroy the button: the button is checked again after each before it is touched.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterBuyNeighbours.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameButton.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RefreshModeBehaviour.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/CharacterBuyButton.usages.h"

// The whole body sits in one named namespace: the unity build joins it with other bodies.
namespace SkarrowCharacterBuyButtonBodies
{
using Button = Skarrow_CharacterBuyButton_t;
using qorv::codegen::NullCheck;
using SkarrowScreenText::SetText;
using SkarrowScreenText::SetTextOf;
using SkarrowScreenText::Text;
using SkarrowUI::Alive;

// Refresh tests the price kind with >= kCoinsKind, so the order of these numbers matters: kind 1
// falls below the test and never reaches the sale branch.
constexpr int32_t kCollectKind = 1;
constexpr int32_t kCoinsKind = 2;
constexpr int32_t kKeysKind = 5;
constexpr int32_t kSocialKind = 7;
// States run from 0 to 5. SetState refuses other numbers and uses this as the upper limit when it
// walks the state objects.
constexpr int32_t kStateCount = 6;
// Event kinds are a separate scale from the price kinds above, though 7 occurs in both.
// GetEventCharacter accepts either event kind, while Refresh also asks for an active event of kind
// 3.
constexpr int32_t kCharacterEventKind = 3;
constexpr int32_t kFeaturedEventKind = 7;
// Mode 2 shows this character while the neighbours' eventOverride is off.
constexpr int32_t kDefaultEventCharacter = 49;
// A TimeSpan tick is 100 nanoseconds, which makes ten million ticks a second.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr char kPluralSuffix[] = "s";
constexpr char kCollectFormat[] = "{0}/{1}";
constexpr char kStateError[] = "CharacterBuyButton: no state object for state ";
// The game palette's colours of the looks and the timer, the store palette's of scheme 1.
constexpr int32_t kLockedColour = 73;
constexpr int32_t kSelectColour = 62;
constexpr int32_t kSelectedColour = 70;
constexpr int32_t kTimerColour = 19;

// May give null; Refresh, ShowOwned and ShowLockedLook each test for it and go on as if nothing
// were unlocked, selected or collected.
Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Maps the byte range 0 to 255 onto 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. The float
// divisor keeps the division from dropping the fraction.
ColorRGBAf ToColour(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// An object that fails the Alive test is skipped, so a button whose layout lacks a part can run
// the same code.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Switches the component's whole game object, unlike SetEnabled, which switches the one behaviour
// and leaves its object active.
template <class C> void SetComponentActive(C* component, bool active)
{
    if (Alive(component))
        SetActive(SkarrowUI::GameObjectOf(component), active);
}

template <class B> void SetEnabled(B* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour),
                                                  enabled, nullptr);
}

void SetColour(Skarrow_UIWidget_t* widget, ColorRGBAf colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
}

// Replaces "{n}" in order by the arguments.
std::string Format(std::string text, std::initializer_list<std::string> arguments)
{
    int32_t index = 0;
    for (const std::string& argument : arguments)
    {
        const std::string token = "{" + std::to_string(index++) + "}";
        // The search resumes after the inserted text, so an argument that contains its own token
        // cannot make this loop run forever. "{0}/{1}" with 3 and 10 becomes "3/10".
        for (size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + argument.size()))
            text.replace(at, token.size(), argument);
    }
    return text;
}

std::string TwoDigits(int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes also hold the
    // terminator. The width is a minimum: 5 gives "05" and 123 stays "123".
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

void SetCollider(Button* self, bool enabled)
{
    if (Alive(self->collider))
        VexelEngine_Collider_set_enabled_Wrapper(self->collider, enabled, nullptr);
}

// The look's colour on the button's main widget (its object when none is set), at once.
void TweenLook(Button* self, int32_t paletteColour)
{
    // Without a live GameButton there is no target for the colour, so the look goes on without it.
    Skarrow_GameButton_t* button = self->button;
    if (!Alive(button))
        return;
    VexelEngine_GameObject_t* target = Alive(button->mainWidget) ? SkarrowUI::GameObjectOf(button->mainWidget)
                                                                 : SkarrowUI::GameObjectOf(button);
    Skarrow_TweenColor_Begin(target, 0.0f, ToColour(Skarrow_ColorPalette_Get(paletteColour, nullptr)),
                             nullptr);
}

void HidePriceGroups(Button* self)
{
    SetActive(self->priceTag, false);
    SetActive(self->priceGroup, false);
    SetActive(self->priceGroupAlt, false);
}

// The price and timer labels take turns. ShowTimedOffer does the reverse, and hiding the timer's
// object here also stops the countdown in Update.
void ShowPriceLabel(Button* self)
{
    SetComponentActive(self->priceLabel, true);
    SetComponentActive(self->timerLabel, false);
}

// The manager when one was made (none is made here).
Skarrow_TimedEventManager_t* Events(QorvClass* managerClass)
{
    // This reads a static field that may be null, so each caller has to allow for a missing
    // manager.
    return Skarrow_TimedEventManager_Statics(managerClass)->instance;
}

// The remaining time of the running event, in ticks (none: 0).
int64_t EventTicksLeft(Skarrow_TimedEventManager_t* events)
{
    // Widened to 64 bits before the multiplication: 300 seconds are already 3,000,000,000 ticks,
    // more than a 32-bit integer holds.
    return events != nullptr
               ? int64_t(Skarrow_TimedEventManager_GetSecondsRemaining(events, nullptr)) * kTicksPerSecond
               : 0;
}

// Negative time is raised to zero, so an event that is already over is formatted as 00:00:00.
System_TimeSpan_t Span(int64_t ticks)
{
    System_TimeSpan_t span{};
    span._ticks = ticks < 0 ? 0 : ticks;
    return span;
}

extern "C" void Skarrow_CharacterBuyButton_ctor(Button* self, const QorvMethod*)
{
    NullCheck(self)->collectFormat = Text(kCollectFormat);
    // Differs from 0, so a countdown that is already at zero is still written once by Update.
    self->lastShownSeconds = -1;
}

// A collect requirement in the catalogue wins over the kind the store reports. The store is asked
// when there is no entry or the entry has another requirement.
extern "C" int32_t Skarrow_CharacterBuyButton_GetPriceKind(int32_t character, const QorvMethod*)
{
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry != nullptr && entry->requirementKind == kCollectKind)
        return kCollectKind;
    return Skarrow_CharacterStore_GetPriceKind(character, nullptr);
}

// Returns 0 both for "nothing found" and possibly as an index, so callers must read found before
// they use the result. The pointer must not be null, as it is written first on every path.
extern "C" int32_t Skarrow_CharacterBuyButton_GetEventCharacter(bool* found, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_GetEventCharacter);
    *found = false;
    Skarrow_TimedEventManager_t* events = Events(QORV_CLASS("Skarrow.TimedEventManager"));
    if (events == nullptr)
        return 0;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr)
        return 0;
    // The event is held as a plain object, so its kind is read through the interface slot. The
    // request above passes 0, which leaves the choice of accepted kinds to the test below.
    const int32_t kind = qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                               Skarrow_ITimedEvent_get_Kind_Slot);
    if (kind != kCharacterEventKind && kind != kFeaturedEventKind)
        return 0;
    // The character event is tried before the general one, and this order decides the path for an
    // object that passes both casts.
    if (auto* featured = qorv::codegen::IsInst<Skarrow_CharacterTimedEvent_t>(
            active, QORV_CLASS("Skarrow.CharacterTimedEvent")))
        return Skarrow_CharacterTimedEvent_TryGetCharacter(featured, found, nullptr);
    if (auto* target = qorv::codegen::IsInst<Skarrow_TimedEvent_t>(active, QORV_CLASS("Skarrow.TimedEvent")))
    {
        int32_t character = 0;
        *found = qorv::codegen::CallVirtual<bool>(reinterpret_cast<QorvObject*>(target),
                                                  Skarrow_TimedEvent_TryGetTarget_Slot, &character);
        // The out value counts only when the virtual call reports success; otherwise the result is
        // 0 again.
        return *found ? character : 0;
    }
    return 0;
}

// Compares the event's character with the UI manager's current index, not with the character of a
// button. Without a live manager the answer is false.
extern "C" bool Skarrow_CharacterBuyButton_IsCharacterEventRunning(const QorvMethod*)
{
    bool found = false;
    const int32_t character = Skarrow_CharacterBuyButton_GetEventCharacter(&found, nullptr);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    return found && Alive(manager) &&
           character == Skarrow_UIManager_get_CurrentCharacterIndex(manager, nullptr);
}

// 93,784 seconds give "26:03:04" with wholeHours, and "1 day 02:03:04" without it. Part seconds
// are dropped by the integer division.
extern "C" QorvString* Skarrow_CharacterBuyButton_FormatRemaining(bool wholeHours, System_TimeSpan_t span,
                                                                  const QorvMethod*)
{
    const int64_t seconds = span._ticks / kTicksPerSecond;
    const int64_t days = seconds / 86400;
    // The remainder of 24 serves the two forms without wholeHours; the whole-hours form divides
    // anew so that hours can pass 23.
    const int64_t hours = seconds / 3600 % 24;
    const int64_t minutes = seconds / 60 % 60;
    const int64_t secs = seconds % 60;
    if (wholeHours)
        return Text(TwoDigits(seconds / 3600) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs));
    // The day part appears from 86,400 seconds on, and the suffix is left out for exactly one day:
    // 172,800 seconds give "2 days 00:00:00".
    if (days >= 1)
        return Text(std::to_string(days) + " day" + (days == 1 ? "" : kPluralSuffix) + " " +
                    TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs));
    return Text(TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs));
}

// Must run before the button can show anything, since Refresh returns while isReady is false. The
// mode decides where Refresh takes the character from: 0 the store's browsed one, 1 the given one,
// 2 the event's.
extern "C" void Skarrow_CharacterBuyButton_Init(Button* self, int32_t mode, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_Init);
    NullCheck(self)->isReady = true;
    self->mode = mode;
    self->store = Skarrow_CharacterStore_get_Instance(nullptr);
    // The collider and GameButton are looked up once and kept; the look methods use these fields
    // and skip a part that is not alive.
    self->collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    self->button = SkarrowUI::ComponentOf<Skarrow_GameButton_t>(self, QORV_CLASS("Skarrow.GameButton"));
    // Passes no character, so in mode 1 this first pass works with whatever the character field
    // already holds.
    Skarrow_CharacterBuyButton_Refresh(self, false, 0, nullptr);
}

// Rebuilds the button from scratch in a fixed order: choose character and outfit, load their
// records, work out price and ownership, then set the state and its look. The later steps read the
// fields filled by the earlier ones.
extern "C" void Skarrow_CharacterBuyButton_Refresh(Button* self, bool useGiven, int32_t characterId,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_Refresh);
    if (!NullCheck(self)->isReady)
        return;
    Skarrow_PlayerProfile_t* profile = Profile();
    if (self->mode == 2)
    {
        auto* statics = Skarrow_CharacterBuyNeighbours_Statics(QORV_CLASS("Skarrow.CharacterBuyNeighbours"));
        self->character = statics->eventOverride ? statics->eventCharacter : kDefaultEventCharacter;
        self->outfit = statics->eventOutfit;
    }
    else if (self->mode == 1)
    {
        // When no character is given, the one from the last call is kept, so a plain refresh
        // redraws the same entry.
        if (useGiven)
        {
            self->character = characterId;
            const int32_t remembered =
                profile != nullptr ? Skarrow_PlayerProfile_GetSelectedOutfit(profile, characterId, nullptr)
                                   : 0;
            // An outfit remembered by the profile is used only if the shop still has a record for
            // it; otherwise the selection falls back to 0.
            self->outfit = Skarrow_CharacterShopFacts_GetOutfit(characterId, remembered, nullptr) != nullptr
                               ? remembered
                               : 0;
        }
        SetActive(self->modeOneHidden, false);
    }
    else if (self->store != nullptr)
    {
        self->character = Skarrow_CharacterStore_get_BrowsedCharacter(self->store, nullptr);
        self->outfit = Skarrow_CharacterStore_get_BrowsedOutfit(self->store, nullptr);
    }
    self->characterRecord = Skarrow_CharacterCatalog_Get(self->character, nullptr);
    // Mode 1 deals with the character alone. The null record makes the price, ownership and sale
    // tests below ignore outfits.
    self->outfitRecord = self->mode == 1
                             ? nullptr
                             : Skarrow_CharacterShopFacts_GetOutfit(self->character, self->outfit, nullptr);
    self->priceKind = Skarrow_CharacterBuyButton_GetPriceKind(self->character, nullptr);
    self->price = Skarrow_CharacterCatalog_RequiredTokens(self->character, nullptr);
    self->owned =
        profile != nullptr && Skarrow_PlayerProfile_IsCharacterUnlocked(profile, self->character, nullptr);
    // Cleared on each pass, because the branch below runs only with an outfit record and a value
    // from the previous entry would otherwise remain.
    self->outfitOwned = false;
    if (Skarrow_OutfitEntry_t* outfit = self->outfitRecord)
    {
        // The outfit's currency and price replace the character's, so from here on price and
        // priceKind describe what the button sells.
        self->priceKind = outfit->currency;
        self->price = outfit->price;
        self->outfitOwned = profile != nullptr && Skarrow_PlayerProfile_IsOutfitUnlocked(
                                                      profile, self->character, self->outfit, nullptr);
    }
    Skarrow_TimedEventManager_t* events = Events(QORV_CLASS("Skarrow.TimedEventManager"));
    // An outfit of a character that is not owned gets no timed offer. The last test needs an
    // active event of kind 3, so a running event of kind 7 is not enough by itself.
    self->hasTimedOffer = Skarrow_CharacterBuyButton_IsCharacterEventRunning(nullptr) &&
                          (self->owned || self->outfitRecord == nullptr) && events != nullptr &&
                          Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(
                              events, kCharacterEventKind, nullptr) != nullptr;
    const bool socialOverride =
        Skarrow_CharacterBuyNeighbours_Statics(QORV_CLASS("Skarrow.CharacterBuyNeighbours"))->socialOverride;
    // Has to come before the sale test: kind 7 is also >= kCoinsKind and would be shown with a
    // price. With socialOverride on, the entry does take that path.
    if (self->priceKind == kSocialKind && !socialOverride)
    {
        if (self->owned)
        {
            Skarrow_CharacterBuyButton_SetState(self, 1, nullptr);
            Skarrow_CharacterBuyButton_ShowOwned(self, nullptr);
        }
        else
        {
            Skarrow_CharacterBuyButton_SetState(self, 5, nullptr);
            Skarrow_CharacterBuyButton_ShowSocialLogin(self, nullptr);
        }
        return;
    }
    const bool hasOutfit = self->outfitRecord != nullptr;
    // For sale means a locked character without an outfit, or a locked outfit of an owned
    // character. A locked character with an outfit is not for sale and ends in ShowOwned, which
    // gives it the locked look.
    const bool forSale = (!self->owned && !hasOutfit) || (self->owned && hasOutfit && !self->outfitOwned);
    if (self->priceKind >= kCoinsKind && forSale)
    {
        Skarrow_CharacterBuyButton_SetState(self, self->hasTimedOffer ? 3 : 0, nullptr);
        if (self->hasTimedOffer)
            Skarrow_CharacterBuyButton_ShowTimedOffer(self, nullptr);
        else
            Skarrow_CharacterBuyButton_ShowPrice(self, nullptr);
        return;
    }
    // State 3 can be set here too, for example for an owned character without an outfit during its
    // event; a click then goes to Buy.
    Skarrow_CharacterBuyButton_SetState(self, self->hasTimedOffer ? 3 : 1, nullptr);
    if (self->hasTimedOffer)
        Skarrow_CharacterBuyButton_ShowTimedOffer(self, nullptr);
    else
        Skarrow_CharacterBuyButton_ShowOwned(self, nullptr);
}

// A number outside 0 to 5 is logged and leaves the old state and objects as they were.
extern "C" void Skarrow_CharacterBuyButton_SetState(Button* self, int32_t state, const QorvMethod*)
{
    if (state < 0 || state >= kStateCount)
    {
        const std::string message = kStateError + std::to_string(state);
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(message)), nullptr, nullptr);
        return;
    }
    // Stored even when there are no state objects, because OnClick chooses its action from this
    // field.
    NullCheck(self)->state = state;
    QorvArray* objects = self->stateObjects;
    // Stops at the shorter of six and the array's length, so a missing or short array is accepted.
    // Each object is switched on or off, which leaves at most one index active.
    for (int32_t i = 0; objects != nullptr && i < kStateCount && i < qorv::codegen::ArrayLength(objects); ++i)
        SetActive(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, i), i == state);
}

extern "C" void Skarrow_CharacterBuyButton_SetButtonBehaviourEnabled(Button* self, bool enabled,
                                                                     const QorvMethod*)
{
    SetEnabled(NullCheck(self)->buttonBehaviour, enabled);
}

// Scheme 1 takes its colours from the base colours and scheme 0 from the game palette; another
// number leaves the accents unchanged.
extern "C" void Skarrow_CharacterBuyButton_ApplyColorScheme(Button* self, int32_t scheme, const QorvMethod*)
{
    NullCheck(self);
    auto* accentB = reinterpret_cast<Skarrow_UIWidget_t*>(self->accentB);
    auto* accentC = reinterpret_cast<Skarrow_UIWidget_t*>(self->accentC);
    if (scheme == 1)
    {
        SetColour(self->accentA, ToColour(Skarrow_BaseColors_Get(8, nullptr)));
        SetColour(accentB, ToColour(Skarrow_BaseColors_Get(9, nullptr)));
        SetColour(accentC, ToColour(Skarrow_BaseColors_Get(9, nullptr)));
    }
    else if (scheme == 0)
    {
        SetColour(accentB, ToColour(Skarrow_ColorPalette_Get(18, nullptr)));
        SetColour(accentC, ToColour(Skarrow_ColorPalette_Get(18, nullptr)));
        SetColour(self->accentA, ToColour(Skarrow_ColorPalette_Get(17, nullptr)));
    }
}

// Chooses between three looks in order: selected, selectable, locked. The selected test comes
// first, since an entry in use would usually also pass the ownership test.
extern "C" void Skarrow_CharacterBuyButton_ShowOwned(Button* self, const QorvMethod*)
{
    NullCheck(self);
    ShowPriceLabel(self);
    Skarrow_PlayerProfile_t* profile = Profile();
    const bool selectedCharacter = profile != nullptr && Skarrow_PlayerProfile_get_SelectedCharacter(
                                                             profile, nullptr) == self->character;
    // The profile is read here only after selectedCharacter is true, which already proves that it
    // is not null.
    const bool selectedOutfit = selectedCharacter && Skarrow_PlayerProfile_GetSelectedOutfit(
                                                         profile, self->character, nullptr) == self->outfit;
    const bool hasOutfit = self->outfitRecord != nullptr;
    // In mode 1 the character alone decides; in the other modes its selected outfit must match as
    // well.
    if (selectedCharacter && (self->mode == 1 || selectedOutfit))
    {
        Skarrow_CharacterBuyButton_ShowSelectedLook(self, nullptr);
        return;
    }
    if (self->owned && (!hasOutfit || self->outfitOwned))
    {
        Skarrow_CharacterBuyButton_ShowSelectLook(self, nullptr);
        return;
    }
    // A locked character without an outfit, and not of the collect kind, gets no further change
    // beyond the price label shown above.
    if (!hasOutfit && self->priceKind != kCollectKind)
        return;
    Skarrow_CharacterBuyButton_ShowLockedLook(self, nullptr);
    // ShowLockedLook can return early because the button is gone and reports nothing, so the test
    // is repeated before the fields are read.
    if (!Alive(self))
        return;
    // The locked look leaves the price groups alone, unlike the other looks, so they are set here:
    // the group for a character, the tag for an outfit.
    SetActive(self->priceGroup, !hasOutfit);
    SetActive(self->priceGroupAlt, false);
    if (!hasOutfit)
    {
        SetActive(self->priceTag, false);
        return;
    }
    // The return above handled the case without an outfit, so the record is not null here.
    SetText(self->outfitPriceLabel, Text(std::to_string(self->outfitRecord->price)));
    SetEnabled(self->coinPriceIcon, self->priceKind == kCoinsKind);
    SetEnabled(self->keyPriceIcon, self->priceKind == kKeysKind);
    if (self->characterRecord != nullptr)
    {
        std::string name =
            SkarrowScreenText::Utf8(Skarrow_Strings_Get(self->characterRecord->nameTextId, nullptr));
        if (!name.empty())
        {
            // Raises only the letters a to z. The bytes of other letters in UTF-8 lie outside that
            // range and pass through whole.
            for (char& c : name)
                if (c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
            SetText(self->outfitNameLabel, Text(name));
        }
    }
    SetActive(self->priceTag, true);
}

// Applies the look first and fills in the price afterwards, so the label and icons are set last.
// After Refresh the outfit's values equal the button's own price fields.
extern "C" void Skarrow_CharacterBuyButton_ShowPrice(Button* self, const QorvMethod*)
{
    NullCheck(self);
    int32_t kind = self->priceKind;
    int32_t price = self->price;
    if (Skarrow_OutfitEntry_t* outfit = self->outfitRecord)
    {
        kind = outfit->currency;
        price = outfit->price;
    }
    if (kind == kCollectKind)
        Skarrow_CharacterBuyButton_ShowLockedLook(self, nullptr);
    else
        Skarrow_CharacterBuyButton_ShowSelectLook(self, nullptr);
    if (!Alive(self))
        return;
    SetText(self->priceLabel, Text(std::to_string(price)));
    // Each icon follows its own kind, so a kind other than 2 or 5 shows the number with neither
    // icon.
    SetComponentActive(self->coinIcon, kind == kCoinsKind);
    SetComponentActive(self->keyIcon, kind == kKeysKind);
    ShowPriceLabel(self);
}

extern "C" void Skarrow_CharacterBuyButton_ShowSocialLogin(Button* self, const QorvMethod*)
{
    NullCheck(self);
    ShowPriceLabel(self);
    // A missing store counts as no log-in under way, which leaves the button in its idle,
    // clickable form.
    const bool pending =
        self->store != nullptr && Skarrow_CharacterStore_get_IsSocialLoginPending(self->store, nullptr);
    SetActive(self->loginPendingGroup, pending);
    SetActive(self->loginIdleGroup, !pending);
    if (pending)
    {
        SetTextOf(self->loginPendingLabel, 1179);
        // The locked look also turns the collider off, so the button takes no click while a log-in
        // is pending.
        Skarrow_CharacterBuyButton_ShowLockedLook(self, nullptr);
    }
    else
    {
        SetTextOf(self->loginIdleLabel, 1178);
        Skarrow_CharacterBuyButton_ShowSelectLook(self, nullptr);
    }
}

extern "C" void Skarrow_CharacterBuyButton_ShowTimedOffer(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_ShowTimedOffer);
    // This look enables the button and its collider, which a click in state 3 needs to reach Buy.
    Skarrow_CharacterBuyButton_ShowSelectLook(NullCheck(self), nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->timerLabel))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->timerLabel),
                                   ToColour(Skarrow_ColorPalette_Get(kTimerColour, nullptr)), nullptr);
    SetComponentActive(self->coinIcon, false);
    SetComponentActive(self->keyIcon, false);
    SetText(self->timerLabel,
            Skarrow_CharacterBuyButton_FormatRemaining(
                false, Span(EventTicksLeft(Events(QORV_CLASS("Skarrow.TimedEventManager")))), nullptr));
    // Update counts down only while the timer label is active and enabled, so this switch is also
    // what starts the countdown.
    SetComponentActive(self->priceLabel, false);
    SetComponentActive(self->timerLabel, true);
    QorvString* title = Skarrow_CharacterBuyNeighbours_GetEventTitle(self->character, nullptr);
    // GetEventTitle below returns null, which makes text 1211 the title shown.
    if (title != nullptr)
        SetText(self->titleLabel, title);
    else
        SetTextOf(self->titleLabel, 1211);
    QorvArray* objects = self->stateObjects;
    // Index 3 needs an array of at least four. It is the object of state 3, which Refresh switched
    // on before calling this method.
    if (objects == nullptr || qorv::codegen::ArrayLength(objects) <= 3)
        return;
    VexelEngine_GameObject_t* badgeObject =
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, 3);
    if (!Alive(badgeObject))
        return;
    auto* badge = reinterpret_cast<Skarrow_RefreshModeBehaviour_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            badgeObject, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.RefreshModeBehaviour")), nullptr));
    if (Alive(badge))
        Skarrow_RefreshModeBehaviour_Refresh(badge, false, nullptr);
}

// The four look methods keep one order: button scheme, colour, enabled state, a test that the
// button still lives, then label and collider. This one leaves the price groups to its callers.
extern "C" void Skarrow_CharacterBuyButton_ShowLockedLook(Button* self, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->button))
        Skarrow_GameButton_SetScheme(self->button, 7, nullptr);
    TweenLook(self, kLockedColour);
    if (Alive(self->button))
        Skarrow_GameButton_DisableButton(self->button, nullptr);
    if (!Alive(self))
        return;
    SetText(self->actionLabel, Text(""));
    Skarrow_PlayerProfile_t* profile = Profile();
    const int32_t collected =
        profile != nullptr ? Skarrow_PlayerProfile_GetCollectedTokens(profile, self->character, nullptr) : 0;
    // With 3 tokens collected and a price of 10 the label reads "3/10". The price is the
    // character's token requirement unless an outfit's price replaced it.
    SetText(self->progressLabel, Text(Format(SkarrowScreenText::Utf8(self->collectFormat),
                                             {std::to_string(collected), std::to_string(self->price)})));
    if (Alive(self->characterIcon) && self->characterRecord != nullptr)
    {
        // The sprite name is set before MakePixelPerfect so that the size is worked out for the
        // new sprite.
        Skarrow_UISprite_set_spriteName(self->characterIcon, self->characterRecord->key, nullptr);
        qorv::codegen::CallVirtual<void>(reinterpret_cast<QorvObject*>(self->characterIcon),
                                         Skarrow_UIWidget_MakePixelPerfect_Slot);
    }
    SetCollider(self, false);
}

// The common clickable look: an owned entry, a price, an idle log-in and a timed offer all start
// from it, then add their own labels.
extern "C" void Skarrow_CharacterBuyButton_ShowSelectLook(Button* self, const QorvMethod*)
{
    HidePriceGroups(NullCheck(self));
    if (Alive(self->button))
        Skarrow_GameButton_SetScheme(self->button, 1, nullptr);
    TweenLook(self, kSelectColour);
    if (Alive(self->button))
        Skarrow_GameButton_EnableButton(self->button, nullptr);
    if (!Alive(self))
        return;
    SetTextOf(self->actionLabel, 690);
    SetCollider(self, true);
}

extern "C" void Skarrow_CharacterBuyButton_ShowSelectedLook(Button* self, const QorvMethod*)
{
    HidePriceGroups(NullCheck(self));
    if (Alive(self->button))
        Skarrow_GameButton_SetScheme(self->button, 3, nullptr);
    TweenLook(self, kSelectedColour);
    if (Alive(self->button))
        Skarrow_GameButton_ShowSelected(self->button, nullptr);
    if (!Alive(self))
        return;
    SetTextOf(self->actionLabel, 691);
    // A selected entry has nothing left to do on a click, so its collider goes off; the next
    // select look turns it on again.
    SetCollider(self, false);
}

// Shares scheme and colour with the selected look but stays clickable, and writes to the social
// label in place of the action label.
extern "C" void Skarrow_CharacterBuyButton_ShowSocialSelectLook(Button* self, const QorvMethod*)
{
    HidePriceGroups(NullCheck(self));
    if (Alive(self->button))
        Skarrow_GameButton_SetScheme(self->button, 3, nullptr);
    TweenLook(self, kSelectedColour);
    if (Alive(self->button))
        Skarrow_GameButton_EnableButton(self->button, nullptr);
    if (!Alive(self))
        return;
    SetTextOf(self->socialLabel, 1122);
    SetCollider(self, true);
}

// Acts on the state of the last SetState call and looks at neither price nor ownership again, so
// Refresh must have run after a change to those.
extern "C" void Skarrow_CharacterBuyButton_OnClick(Button* self, const QorvMethod*)
{
    NullCheck(self);
    switch (self->state)
    {
    case 5:
        // Turns the collider off before the log-in starts, so a second click cannot start another
        // one.
        Skarrow_CharacterBuyButton_ShowLockedLook(self, nullptr);
        if (Alive(self) && self->store != nullptr)
        {
            if (Alive(self->loginPendingGroup) || Alive(self->loginIdleGroup))
            {
                SetActive(self->loginPendingGroup, true);
                SetActive(self->loginIdleGroup, false);
                SetTextOf(self->loginPendingLabel, 1179);
            }
            // Comes last because the log-in may run script that destroys the button; nothing of
            // the button is read after it.
            Skarrow_CharacterStore_StartSocialLogin(self->store, nullptr);
        }
        break;
    case 3:
        Skarrow_CharacterBuyButton_Buy(self, true, nullptr);
        break;
    case 0:
        Skarrow_CharacterBuyButton_Buy(self, false, nullptr);
        break;
    // The remaining states, such as 1 for an owned entry, select the character and outfit.
    default:
        Skarrow_CharacterStore_Select(self->character, self->outfit, nullptr);
        break;
    }
}

extern "C" void Skarrow_CharacterBuyButton_Buy(Button* self, bool withStoreProduct, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_Buy);
    NullCheck(self);
    if (self->mode < 0 || self->mode > 2 || self->store == nullptr)
        return;
    // Copied to locals because the store call may destroy the button; what follows the purchase
    // uses only mode and static fields.
    const int32_t mode = self->mode;
    // Modes 0, 1 and 2 are passed to the store as origins 1, 2 and 3.
    const int32_t origin = mode + 1;
    const int32_t character = self->character;
    // The plain purchase passes outfit 0 in mode 1, and the shown price in mode 0 alone; the other
    // modes send -1 in its place. The store product path takes neither.
    if (withStoreProduct)
        Skarrow_CharacterStore_BuyWithStoreProduct(self->store, origin, character, nullptr);
    else
        Skarrow_CharacterStore_Buy(self->store, origin, character, mode == 1 ? 0 : self->outfit,
                                   mode == 0 ? self->price : -1, nullptr);
    // Modes 1 and 2 ask the character screen for a new selection and a rebuild. The flags are set
    // whatever came of the purchase, as no result is read.
    if (mode == 1 || mode == 2)
    {
        auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
        flags->selectionPending = true;
        flags->rebuildPending = true;
    }
}

extern "C" void Skarrow_CharacterBuyButton_Update(Button* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyButton_Update);
    NullCheck(self);
    // The order matters: the label must be alive before its object is fetched and asked whether it
    // is active.
    if (!Alive(self->timerLabel) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(self->timerLabel),
                                                              nullptr) ||
        !VexelEngine_Behaviour_get_enabled_Wrapper(
            reinterpret_cast<VexelEngine_Behaviour_t*>(self->timerLabel), nullptr))
        return;
    int64_t ticks = 0;
    // An offer counts down the running event; otherwise the time left comes from the profile for
    // this character.
    if (self->hasTimedOffer)
        ticks = EventTicksLeft(Events(QORV_CLASS("Skarrow.TimedEventManager")));
    else
    {
        System_TimeSpan_t left = Skarrow_PlayerProfile_GetCharacterTimeLeft(self->character, nullptr);
        ticks = left._ticks;
    }
    // Keeps an expired time at zero, so the label stops at 00:00:00.
    if (ticks < 0)
        ticks = 0;
    const int32_t seconds = int32_t(ticks / kTicksPerSecond);
    // Many updates fall within one second; leaving here avoids building a new string until the
    // whole second changes.
    if (seconds == self->lastShownSeconds)
        return;
    SetText(self->timerLabel,
            Skarrow_CharacterBuyButton_FormatRemaining(self->hasTimedOffer, Span(ticks), nullptr));
    self->lastShownSeconds = seconds;
}

// --- Stand-ins -----------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_CharacterBuyNeighbours_GetEventTitle(int32_t, const QorvMethod*)
{
    return nullptr;
}

// After this, mode 2 shows character 49 with outfit 0, because eventCharacter is ignored while the
// override is off, and social entries go through the log-in state again.
extern "C" void Skarrow_CharacterBuyNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterBuyNeighbours_Reset);
    auto* statics = Skarrow_CharacterBuyNeighbours_Statics(QORV_CLASS("Skarrow.CharacterBuyNeighbours"));
    statics->eventOverride = false;
    statics->eventCharacter = 0;
    statics->eventOutfit = 0;
    statics->socialOverride = false;
}

} // namespace SkarrowCharacterBuyButtonBodies
