// Skarrow.PowerupTimerPanel and Skarrow.PowerupTimerRow (PowerupTimerPanel.decl): the HUD rows of the
// active timed items, their pool, columns and parking, and what one row shows.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DoubleItemEvent.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Hoverboard.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/ItemEvent.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PowerupTimerPanel.h"
#include "Skarrow/PowerupTimerRow.h"
#include "Skarrow/RunHudScreen.h"
#include "Skarrow/RunProfile.h"
#include "Skarrow/ScoreBonusPowerup.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/PowerupTimerPanel.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Panel = Skarrow_PowerupTimerPanel_t;
using Row = Skarrow_PowerupTimerRow_t;
using Record = Skarrow_ActivePowerup_t;
using RecordList = System_Collections_Generic_List_1_Skarrow_ActivePowerup_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Record*>;
using RowList = System_Collections_Generic_List_1_Skarrow_PowerupTimerRow_t;
using RowListOps = qorv::corlib::ListOps<RowList, Row*>;
using KindList = System_Collections_Generic_List_1_Int32_t;
using KindListOps = qorv::corlib::ListOps<KindList, int32_t>;

// These kinds get branches of their own: 1 can show a count or the event look, 24 stops the
// refresh of a kind-1 row, 10 tints the HUD's multiplier label, and 21 takes its bar from the
// jetpack instead of the record.
constexpr int32_t kHoverboardKind = 1;
constexpr int32_t kDoubleHoverboardKind = 24;
constexpr int32_t kMultiplierKind = 10;
constexpr int32_t kJetpackKind = 21;
// An id for the profile's consumable counts, not an item kind; that it equals kHoverboardKind does
// not make the two interchangeable.
constexpr int32_t kConsumableHoverboard = 1;
// The row's column by its widget pivot: 0 (top left) the right column, 6 (bottom left) the left.
constexpr int32_t kRightSide = 0;
constexpr int32_t kLeftSide = 6;
// The nine kinds of the rows made at start, in this order.
constexpr int32_t kStartKinds[] = {7, 28, 27, 6, 1, 10, 8, 26, 21};
// What the content width leaves out of the frame and background widths.
constexpr int32_t kContentInset = 5;
// In local units of the label's transform, added to x once per row.
constexpr float kCountLabelNudge = 0.5f;
constexpr float kBlinkCycles = 4.0f;
// PowerupTimerRow.BackgroundName, HighlightBackgroundName and CycleSpeed;
// PowerupTimerPanel.MissingKindMessage.
constexpr const char* kBackgroundName = "PowerupRowBack";
constexpr const char* kHighlightBackgroundName = "PowerupRowGlow";
// Phase units per second. One colour leg spans one unit, so it lasts about 0.12 s.
constexpr float kCycleSpeed = 8.2343f;
constexpr const char* kMissingKindMessage = "PowerupTimerPanel: no item catalogue entry for kind ";
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kGray(0.5f, 0.5f, 0.5f, 1.0f);

Skarrow_UIWidget_t* AsWidget(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

ColorRGBAf ColourLerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    // The clamp keeps a blend from running past either end colour.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

ColorRGBAf FromBytes(const ColorRGBA32& c)
{
    return ColorRGBAf(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

bool SameText(QorvString* text, std::string_view wanted)
{
    // Each byte of `wanted` is widened to one UTF-16 unit, which is right for ASCII text such as
    // the sprite names and decimal counts passed here. A null text matches nothing, not even an
    // empty string.
    if (text == nullptr)
        return false;
    const auto view = qorv::codegen::StringView(text);
    if (view.size() != wanted.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (view[i] != char16_t(uint8_t(wanted[i])))
            return false;
    return true;
}

// Sprite names change only when they differ, so that a steady row allocates nothing per frame.
void SetSpriteName(Skarrow_UISprite_t* sprite, const char* name)
{
    if (Alive(sprite) && !SameText(SkarrowUIFields::SpriteName(sprite), name))
        Skarrow_UISprite_set_spriteName(sprite, qorv::codegen::NewString(name), nullptr);
}

// For names that already are managed strings. The reference test comes first because it is
// cheapest; the text is compared only when two different objects are present, and a null on just
// one side goes on to the setter.
void SetSpriteName(Skarrow_UISprite_t* sprite, QorvString* name)
{
    if (!Alive(sprite))
        return;
    QorvString* current = SkarrowUIFields::SpriteName(sprite);
    if (current == name)
        return;
    if (current != nullptr && name != nullptr &&
        qorv::codegen::StringView(current) == qorv::codegen::StringView(name))
        return;
    Skarrow_UISprite_set_spriteName(sprite, name, nullptr);
}

// Takes an untyped pointer so that labels and sprites can share it; a dead or null widget is
// skipped.
void SetColour(void* widget, const ColorRGBAf& colour)
{
    if (Alive(AsWidget(widget)))
        SkarrowUIFields::SetColor(AsWidget(widget), colour);
}

// The component's object, kept in `cached` (looked up again once it is gone); null without one.
template <class C> VexelEngine_GameObject_t* ObjectOf(C* component, VexelEngine_GameObject_t*& cached)
{
    if (!Alive(component))
        return nullptr;
    if (!Alive(cached))
        cached = SkarrowUI::GameObjectOf(component);
    return cached;
}

// Compares the object's own flag, not its state in the hierarchy, so an unchanged flag costs no
// SetActive call.
void SetObjectActive(VexelEngine_GameObject_t* go, bool active)
{
    if (go != nullptr && VexelEngine_GameObject_get_activeSelf_Wrapper(go, nullptr) != active)
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}

template <class C> void SetActive(C* component, bool active)
{
    if (Alive(component))
        SetObjectActive(SkarrowUI::GameObjectOf(component), active);
}

bool ObjectActiveInHierarchy(VexelEngine_GameObject_t* go)
{
    return go != nullptr && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}

// The multiplier label of the row's tint target; null without a live one.
Skarrow_UILabel_t* TintWidget(Skarrow_RunHudScreen_t* hud)
{
    return Alive(hud) && Alive(hud->multiplierLabel) ? hud->multiplierLabel : nullptr;
}

// Linear search; null records in the list are passed over.
bool ListHasKind(RecordList* records, int32_t kind)
{
    const int32_t count = RecordListOps::Count(records);
    for (int32_t i = 0; i < count; ++i)
    {
        Record* record = RecordListOps::Get(records, i);
        if (record != nullptr && record->kind == kind)
            return true;
    }
    return false;
}

// False for a record whose kind has no catalogue entry, logged the first time the panel meets it.
bool HasCatalogueEntry(Panel* self, Row* next, int32_t kind)
{
    // `next` is the row about to be filled, null when the pool is too short. If it is alive, its
    // cached icon can answer for the same kind without a catalogue lookup, which is the usual case
    // in a steady frame.
    if (Alive(next) ? Skarrow_PowerupTimerRow_HasCatalogueEntry(next, kind, nullptr)
                    : Skarrow_ItemCatalog_Has(kind, nullptr))
        return true;
    // Without the list there is no way to tell a first meeting from a later one, so nothing is
    // logged. With it, each kind is logged once per panel, although Populate asks on every frame.
    if (self->loggedKinds == nullptr)
        return false;
    const int32_t logged = KindListOps::Count(self->loggedKinds);
    for (int32_t i = 0; i < logged; ++i)
        if (KindListOps::Get(self->loggedKinds, i) == kind)
            return false;
    KindListOps::Add(self->loggedKinds, kind);
    const std::string message = std::string(kMissingKindMessage) + std::to_string(kind);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())),
                          reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
    return false;
}

// The full duration of a timed item kind: the hoverboard's ride for kind 1, else the run profile's.
float FullDuration(int32_t kind)
{
    // Without a live hoverboard instance, kind 1 falls back to the run profile like the other
    // kinds.
    Skarrow_Hoverboard_t* hoverboard = kind == kHoverboardKind ? Skarrow_Hoverboard_get_Instance(nullptr) : nullptr;
    return Alive(hoverboard) ? Skarrow_Hoverboard_get_RideDuration(hoverboard, nullptr)
                             : Skarrow_RunProfile_GetPowerupDuration(kind, nullptr);
}

Row* RowAt(Panel* self, int32_t i)
{
    // Null past the end of the pool or without a pool. Only the upper bound is tested, so `i` must
    // not be negative.
    return self->rows != nullptr && i < RowListOps::Count(self->rows) ? RowListOps::Get(self->rows, i) : nullptr;
}
} // namespace

// --- PowerupTimerRow -------------------------------------------------------------------------------

extern "C" void Skarrow_PowerupTimerRow_ctor(Row* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupTimerRow_ctor);
    NullCheck(self);
    self->palette = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color32"), 3);
    const ColorRGBA32 colours[3] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(149, 192, 34, 255),
                                    ColorRGBA32(84, 118, 64, 255)};
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<ColorRGBA32>(self->palette, i) = colours[i];
    // Index 3 lies outside the three palette entries and means "no target colour". As the last
    // index it also differs from the first real one, so the first CycleColour call captures its
    // start colour.
    self->colourIndex = 3;
    self->lastColourIndex = 3;
    // A phase of exactly 1 is the end of the first leg: the first cycle call sets the label to
    // palette entry 1 at full strength, with no weight left for the start colour.
    self->phase = 1.0f;
}

// The part of the duration still left. Jetpack values are clamped to 0..1, while other kinds are
// plain remaining / full and turn negative once the time has run out. A full duration of zero or
// less gives 0, which avoids the division.
extern "C" float Skarrow_PowerupTimerRow_RemainingFraction(Record* record, const QorvMethod*)
{
    NullCheck(record);
    if (record->kind == kJetpackKind)
    {
        Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
        // With no jetpack or no flight time the bar is empty, and the progress is not asked for.
        if (!Alive(jetpack) || jetpack->flightTime <= 0.0f)
            return 0.0f;
        // Flight progress counts up while the bar counts down: a progress of 0.25 leaves 0.75.
        const float left = 1.0f - Skarrow_Jetpack_get_FlightProgress(jetpack, nullptr);
        return left < 0.0f ? 0.0f : (left > 1.0f ? 1.0f : left);
    }
    const float full = FullDuration(record->kind);
    return full > 0.0f ? record->remaining / full : 0.0f;
}

// White while time is left, then a pulse between white and grey driven by how far the value is
// below zero.
extern "C" ColorRGBAf Skarrow_PowerupTimerRow_BlinkColour(float value, const QorvMethod*)
{
    if (value >= 0.0f)
        return kWhite;
    const float pi = 3.14159265358979f;
    // The cosine is mapped from -1..1 to 0..1. At -0.25 the angle is -pi and the result is grey;
    // at -0.5 it is -2 pi and white again, so one pulse takes 0.5 of the value. Near zero the
    // result is close to white, so the blink starts without a jump.
    return ColourLerp(kGray, kWhite, std::cos(value * pi * kBlinkCycles) * 0.5f + 0.5f);
}

// Refreshes the whole row from one record. Populate calls it for shown rows on every frame, hence
// the caches and the comparisons before each setter. The row must be tested again after each group
// of widget calls, before its fields are used.
extern "C" void Skarrow_PowerupTimerRow_SetRecord(Row* self, Record* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupTimerRow_SetRecord);
    NullCheck(self);
    NullCheck(record);
    // Kept beyond this call: HideRow reads the kind from it to decide whether the multiplier label
    // must get its colour back.
    self->record = record;
    const int32_t kind = record->kind;
    const bool doubleItems = Skarrow_DoubleItemEvent_get_IsActive(nullptr);
    // During the double-item event the kind-1 row takes the glow background and the event's icon,
    // and its count is hidden.
    const bool hoverboardEvent = kind == kHoverboardKind && doubleItems;
    // 1. Background, 2. icon: the widgets' setters are script code that may destroy the row.
    const bool highlight = kind == 26 || kind == 27 || kind == 28 || hoverboardEvent;
    // The name set last is compared by reference: a steady row compares no characters.
    if (Alive(self->background) &&
        (self->shownBackground == nullptr || self->shownHighlight != highlight ||
         SkarrowUIFields::SpriteName(self->background) != self->shownBackground))
    {
        SetSpriteName(self->background, highlight ? kHighlightBackgroundName : kBackgroundName);
        if (Alive(self) && Alive(self->background))
        {
            // Read back from the sprite because SetSpriteName leaves the old string object in
            // place when its text already matches. The reference test above needs the very object
            // the sprite holds.
            self->shownBackground = SkarrowUIFields::SpriteName(self->background);
            self->shownHighlight = highlight;
        }
    }
    if (!Alive(self))
        return;
    if (!hoverboardEvent && (self->catalogueIcon == nullptr || self->catalogueKind != kind))
    {
        // The entry must exist here. Populate keeps to that by skipping records that
        // HasCatalogueEntry turns down.
        self->catalogueIcon = NullCheck(Skarrow_ItemCatalog_Get(kind, nullptr))->IconName;
        self->catalogueKind = kind;
    }
    // The event's icon bypasses the cache, so catalogueKind and catalogueIcon stay a matching pair
    // from the last catalogue lookup.
    SetSpriteName(self->icon, hoverboardEvent ? Skarrow_ItemEvent_get_IconName(nullptr) : self->catalogueIcon);
    if (Alive(self->icon))
        qorv::codegen::CallVirtual<void>(self->icon, Skarrow_UIWidget_MakePixelPerfect_Slot);
    if (!Alive(self))
        return;
    // 3, 4. The bar: the first call only measures it.
    // A record's full duration does not change while it runs.
    float fraction;
    // The jetpack's fraction comes from its live flight, so it is worked out afresh on each call
    // and not from a stored duration.
    if (kind == kJetpackKind)
        fraction = Skarrow_PowerupTimerRow_RemainingFraction(record, nullptr);
    else
    {
        // The cache is keyed by the record object, not by its kind: a second pickup with a new
        // record looks its duration up again, and so does a row that passes to another record.
        if (self->durationRecord != record)
        {
            self->fullDuration = FullDuration(kind);
            self->durationRecord = record;
        }
        fraction = self->fullDuration > 0.0f ? record->remaining / self->fullDuration : 0.0f;
    }
    // A width of 0 stands for "not measured yet". The call that measures leaves the bar's value
    // alone; the value is set from the next call on. If no foreground is found, the width stays 0
    // and the measuring is tried again.
    if (self->barWidth == 0.0f)
        Skarrow_PowerupTimerRow_MeasureBar(self, nullptr);
    else if (Alive(self->progressBar))
        Skarrow_UIProgressBar_set_value(self->progressBar, fraction, nullptr);
    if (!Alive(self))
        return;
    // 5. The hoverboard count.
    if (kind == kHoverboardKind && !doubleItems && Alive(self->countLabel))
    {
        const std::string count = std::to_string(Skarrow_PlayerProfile_GetConsumableCount(
            Skarrow_PlayerProfile_get_Instance(nullptr), kConsumableHoverboard, nullptr));
        // The label is written only when the number differs, which spares a new managed string on
        // steady frames.
        if (!SameText(Skarrow_UILabel_get_text(self->countLabel, nullptr), count))
            Skarrow_UILabel_set_text(self->countLabel, qorv::codegen::NewString(count.c_str()), nullptr);
        SetActive(self->countLabel, true);
        Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
        // The flag makes the shift happen once. Without it the label would move by 0.5 on each
        // refresh, 30 units after 60 frames.
        if (Alive(self) && Alive(self->countLabel) && !self->countLabelNudged && device != nullptr &&
            Skarrow_DeviceInfo_get_IsHighResolution(device, nullptr))
        {
            VexelEngine_Transform_t* at = SkarrowUI::TransformOf(self->countLabel);
            Vector3f position = VexelEngine_Transform_get_localPosition(at, nullptr);
            position.x += kCountLabelNudge;
            VexelEngine_Transform_set_localPosition(at, position, nullptr);
            self->countLabelNudged = true;
        }
    }
    else
        SetActive(self->countLabel, false);
    if (!Alive(self))
        return;
    // 6. The multiplier's colour cycle.
    if (kind == kMultiplierKind)
        Skarrow_PowerupTimerRow_CycleColour(self, self->reverse, nullptr);
    if (!Alive(self))
        return;
    // 7. The blink of an expired value.
    const bool expired = record->remaining < 0.0f;
    // The test for expiry is strict, in step with BlinkColour: at exactly 0 the bar is still shown
    // and the tint is white, and below 0 the bar goes and the blink begins.
    SetObjectActive(ObjectOf(self->progressBar, self->barObject), !expired);
    if (!Alive(self))
        return;
    const ColorRGBAf tint = Skarrow_PowerupTimerRow_BlinkColour(record->remaining, nullptr);
    // Set on every refresh, so a row that goes from an expired record to a running one returns to
    // white here.
    SetColour(self->icon, tint);
    SetColour(self->background, tint);
}

// A cached icon for this kind came from its catalogue entry, so it proves the entry without a
// lookup.
extern "C" bool Skarrow_PowerupTimerRow_HasCatalogueEntry(Row* self, int32_t kind, const QorvMethod*)
{
    return (NullCheck(self)->catalogueIcon != nullptr && self->catalogueKind == kind) ||
           Skarrow_ItemCatalog_Has(kind, nullptr);
}

// Stores the width of the bar's foreground. With no live bar or foreground the field is left as it
// was, and SetRecord will call again.
extern "C" void Skarrow_PowerupTimerRow_MeasureBar(Row* self, const QorvMethod*)
{
    Skarrow_UIProgressBar_t* bar = NullCheck(self)->progressBar;
    Skarrow_UIWidget_t* foreground = Alive(bar) ? Skarrow_UIProgressBar_get_foregroundWidget(bar, nullptr) : nullptr;
    if (Alive(foreground))
        self->barWidth = Skarrow_UIWidget_get_localSize(foreground, nullptr).x;
}

// Finds the HUD whose label is tinted and keeps it until it is gone. The rest colour is read at
// the moment a new HUD is found, before CycleColour can put its first tint on the label; read
// later, it would be one of the cycle's own colours.
extern "C" Skarrow_RunHudScreen_t* Skarrow_PowerupTimerRow_TintTarget(Row* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->tintTarget))
    {
        self->tintTarget = Skarrow_RunHudScreen_get_Instance(nullptr);
        if (Alive(self->tintTarget))
            Skarrow_PowerupTimerRow_StoreRestColour(self, nullptr);
    }
    return Alive(self->tintTarget) ? self->tintTarget : nullptr;
}

// Leaves the stored colour alone when the HUD has no live label.
extern "C" void Skarrow_PowerupTimerRow_StoreRestColour(Row* self, const QorvMethod*)
{
    if (Skarrow_UILabel_t* tint = TintWidget(NullCheck(self)->tintTarget))
        self->restColour = Skarrow_UIWidget_get_color(AsWidget(tint), nullptr);
}

// One step of the label's cycle. Phase 0 to 1 blends to palette entry 1, and 1 to 2 blends on to
// entry 2, or to entry 0 when reversed. Past 2 the phase restarts and the direction flips, so the
// targets run 1, 2, 1, 0 and round again.
extern "C" void Skarrow_PowerupTimerRow_CycleColour(Row* self, bool reverse, const QorvMethod*)
{
    NullCheck(self);
    const float t = self->phase;
    int32_t index = 3;
    float amount = 0.0f;
    if (t <= 1.0f)
    {
        index = 1;
        amount = t;
    }
    else if (t <= 2.0f)
    {
        index = reverse ? 0 : 2;
        // At phase 1.25 the index is 2 when not reversed and the amount 0.25, so the label is a
        // quarter of the way to that entry.
        amount = t - 1.0f;
    }
    else
    {
        // This call keeps index 3 and paints nothing; the label holds its colour for one step. The
        // phase then starts again from 0 plus this frame's advance.
        self->reverse = !reverse;
        self->phase = 0.0f;
    }
    self->colourIndex = index;
    Skarrow_UILabel_t* tint = TintWidget(Skarrow_PowerupTimerRow_TintTarget(self, nullptr));
    // The start colour is taken once, when the target changes, and before the label is painted
    // below. Reading it on every step would blend from an already blended colour and bend the
    // timing of the leg.
    if (tint != nullptr && index != self->lastColourIndex)
        self->fromColour = Skarrow_UIWidget_get_color(AsWidget(tint), nullptr);
    // The index test also guards the palette, which has no entry 3.
    if (tint != nullptr && index < 3)
        SetColour(tint, ColourLerp(self->fromColour, FromBytes(qorv::codegen::ArrayElement<ColorRGBA32>(self->palette, index)),
                             amount));
    if (!Alive(self))
        return;
    // The phase advances even when there is no label to paint. A frame of 1/60 s adds about 0.137;
    // a long frame may jump over a whole leg.
    self->phase += VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * kCycleSpeed;
    self->lastColourIndex = index;
}

// Undoes the cycle when a multiplier row is hidden: the cycle goes back to its starting phase and
// direction, and the label to the colour it had before the tint or to the HUD's own colouring.
extern "C" void Skarrow_PowerupTimerRow_ResetColour(Row* self, const QorvMethod*)
{
    NullCheck(self)->phase = 1.0f;
    self->reverse = false;
    // May pick up a new HUD and store its rest colour on the way, so it has to run before
    // restColour is used below.
    Skarrow_RunHudScreen_t* hud = Skarrow_PowerupTimerRow_TintTarget(self, nullptr);
    Skarrow_UILabel_t* tint = TintWidget(hud);
    if (tint == nullptr)
        return;
    // The boost and the score-bonus event colour the label themselves: the HUD's own colouring.
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    const bool overridden =
        Skarrow_GameStats_get_BoostActive(stats, nullptr) || Skarrow_ScoreBonusPowerup_get_IsActive(nullptr);
    if (!overridden)
        SetColour(tint, self->restColour);
    else
        Skarrow_RunHudScreen_ApplyMultiplierColour(hud, nullptr);
}

extern "C" int32_t Skarrow_PowerupTimerRow_get_ContentWidth(Row* self, const QorvMethod*)
{
    // A frame 100 wide and a background 30 wide give 100 + 30 - 5 = 125. A widget that is gone
    // counts as 0.
    NullCheck(self);
    const int32_t frame = Alive(self->frameWidget) ? SkarrowUIFields::Width(self->frameWidget) : 0;
    const int32_t back = Alive(self->background) ? SkarrowUIFields::Width(AsWidget(self->background)) : 0;
    return frame + back - kContentInset;
}

extern "C" int32_t Skarrow_PowerupTimerRow_get_RowHeight(Row* self, const QorvMethod*)
{
    return Alive(NullCheck(self)->background) ? SkarrowUIFields::Height(AsWidget(self->background)) : 0;
}

extern "C" void Skarrow_PowerupTimerRow_MoveTo(Row* self, float x, float y, float z, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->root))
        return;
    // The transform is cached together with the object it came from, so a changed root is noticed
    // even while the old transform is still alive.
    if (!Alive(self->rootTransform) || self->rootTransformOf != self->root)
    {
        self->rootTransform = VexelEngine_GameObject_get_transform_Wrapper(self->root, nullptr);
        self->rootTransformOf = self->root;
    }
    VexelEngine_Transform_t* at = self->rootTransform;
    const Vector3f position(x, y, z);
    // A row that already stands at its place costs a read but no write.
    if (!(VexelEngine_Transform_get_localPosition(at, nullptr) == position))
        VexelEngine_Transform_set_localPosition(at, position, nullptr);
}

// --- PowerupTimerPanel -----------------------------------------------------------------------------

extern "C" void Skarrow_PowerupTimerPanel_ctor(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupTimerPanel_ctor);
    NullCheck(self);
    // Far below the panel's origin; new and hidden rows are parked here.
    self->hiddenPosition = Vector3f(0.0f, -1000.0f, 0.0f);
    self->spacing = 26;
    self->gap = 5;
    self->rows = RowListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.PowerupTimerRow>"));
    self->loggedKinds = KindListOps::New(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
}

// Builds the pool ahead of use by filling it with placeholder records and then hiding the rows.
// This also gives the bars their first measuring. The kind-10 placeholder runs the colour cycle
// once, and hiding its row restores the label.
extern "C" void Skarrow_PowerupTimerPanel_Start(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupTimerPanel_Start);
    NullCheck(self);
    RecordList* records = RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.ActivePowerup>"));
    for (int32_t kind : kStartKinds)
    {
        auto* record = qorv::codegen::New<Record>(QORV_CLASS("Skarrow.ActivePowerup"));
        record->kind = kind;
        RecordListOps::Add(records, record);
    }
    Skarrow_PowerupTimerPanel_Populate(self, records, nullptr);
    // A row's calls may end the panel or change the pool, so both are checked on each turn.
    for (int32_t i = 0; Alive(self) && i < RowListOps::Count(self->rows); ++i)
        if (Row* row = RowListOps::Get(self->rows, i); Alive(row))
            Skarrow_PowerupTimerPanel_HideRow(self, row, nullptr);
}

// The frame's two steps must run in this order: Populate fills rows from the front of the pool and
// returns how many, then LayOut places that many and hides the rest. Without stats or a record
// list the number is 0, which hides every row still showing.
extern "C" void Skarrow_PowerupTimerPanel_Update(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    RecordList* records = stats != nullptr ? Skarrow_GameStats_get_ActivePowerups(stats, nullptr) : nullptr;
    const int32_t shown = records != nullptr ? Skarrow_PowerupTimerPanel_Populate(self, records, nullptr) : 0;
    if (Alive(self))
        Skarrow_PowerupTimerPanel_LayOut(self, shown, nullptr);
}

extern "C" int32_t Skarrow_PowerupTimerPanel_Populate(Panel* self, RecordList* records, const QorvMethod*)
{
    NullCheck(self);
    NullCheck(records);
    // With a kind-24 record the kind-1 row keeps what it showed.
    const bool keepHoverboardRow = ListHasKind(records, kDoubleHoverboardKind);
    int32_t filled = 0;
    // Last record first; a row's script calls may change the list, so each index is checked again.
    for (int32_t n = RecordListOps::Count(records) - 1; n >= 0; --n)
    {
        if (!Alive(self) || n >= RecordListOps::Count(records))
            break;
        Record* record = RecordListOps::Get(records, n);
        // A skipped record takes no row. If the middle one of three has no entry, the last goes to
        // row 0 and the first to row 1, with no hole between them.
        if (record == nullptr || !HasCatalogueEntry(self, RowAt(self, filled), record->kind))
            continue;
        // The pool grows by one row when it is too short. If AddRow fails, the lookup below yields
        // null and the filling stops with the rows it has.
        if (RowListOps::Count(self->rows) <= filled)
            Skarrow_PowerupTimerPanel_AddRow(self, nullptr);
        Row* row = RowAt(self, filled);
        if (!Alive(self) || !Alive(row))
            break;
        // Counted before the refresh, so a kind-1 row that keeps its old content still takes a
        // place in the layout.
        ++filled;
        if (!(record->kind == kHoverboardKind && keepHoverboardRow))
            Skarrow_PowerupTimerRow_SetRecord(row, record, nullptr);
        // SetRecord may have ended the row; ObjectOf then gives null and the activation is
        // skipped.
        VexelEngine_GameObject_t* go = ObjectOf(row, row->rowObject);
        if (go != nullptr && !ObjectActiveInHierarchy(go))
            VexelEngine_GameObject_SetActive_Wrapper(go, true, nullptr);
    }
    return filled;
}

extern "C" void Skarrow_PowerupTimerPanel_LayOut(Panel* self, int32_t count, const QorvMethod*)
{
    NullCheck(self);
    // Integer division: a spacing of 26 gives a step of 6.
    const int32_t step = self->spacing / 4;
    for (int32_t i = 0; i < count && Alive(self); ++i)
    {
        Row* row = RowAt(self, i);
        if (!Alive(row))
            continue;
        // Counted from the last shown row, which therefore sits on the lowest level. With three
        // rows, rows 2 and 1 share level 0 and row 0 stands alone on level 1. Neighbouring rows
        // were given opposite pivots by AddRow, so two on a level fall into different columns.
        const int32_t n = count - 1 - i;
        const bool left = Alive(row->frameWidget) && SkarrowUIFields::Pivot(row->frameWidget) == kLeftSide;
        // The left column is shifted by its own content width: with spacing 26 and a width of 125,
        // x is 13 - 125 = -112. The right column stands at x = 26.
        const int32_t x = left ? self->spacing / 2 - Skarrow_PowerupTimerRow_get_ContentWidth(row, nullptr)
                               : self->spacing;
        // With row height 40, spacing 26 and gap 5, level 0 is at 0 + 6 + 5 = 11 and level 1 at 40
        // + 12 + 5 = 57.
        const int32_t y = (n / 2) * Skarrow_PowerupTimerRow_get_RowHeight(row, nullptr) + (n / 2 + 1) * step + self->gap;
        Skarrow_PowerupTimerRow_MoveTo(row, float(x), float(y), 0.0f, nullptr);
    }
    // Everything past the shown rows is hidden; for rows already inactive HideRow returns at once.
    for (int32_t i = count; Alive(self) && i < RowListOps::Count(self->rows); ++i)
        if (Row* row = RowListOps::Get(self->rows, i); Alive(row))
            Skarrow_PowerupTimerPanel_HideRow(self, row, nullptr);
}

// Makes one row from the prefab under the panel's object and appends it to the pool. Null means
// nothing was added, either because the panel or the new object is gone or because the object has
// no row component.
extern "C" Row* Skarrow_PowerupTimerPanel_AddRow(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PowerupTimerPanel_AddRow);
    NullCheck(self);
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(self), self->rowPrefab, nullptr);
    if (!Alive(self) || !Alive(made))
        return nullptr;
    // Parked at once, so the new row does not stand at the prefab's own position until LayOut
    // places it.
    VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr),
                                            self->hiddenPosition, nullptr);
    auto* row = reinterpret_cast<Row*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.PowerupTimerRow")), nullptr));
    if (!Alive(row))
        return nullptr;
    const int32_t index = RowListOps::Count(self->rows);
    RowListOps::Add(self->rows, row);
    // The column follows from the order of creation: rows 0, 2, 4 go right and 1, 3, 5 left.
    // LayOut reads the pivot back to choose x.
    if (Alive(row->frameWidget))
        Skarrow_UIWidget_set_pivot(row->frameWidget, index % 2 == 1 ? kLeftSide : kRightSide, nullptr);
    return row;
}

extern "C" void Skarrow_PowerupTimerPanel_HideRow(Panel* self, Row* row, const QorvMethod*)
{
    NullCheck(self);
    // LayOut calls this on every frame for each spare row. Returning for an inactive one keeps the
    // colour reset below to the moment of hiding; otherwise it would overwrite the label's colour
    // on every frame.
    if (!ObjectActiveInHierarchy(ObjectOf(NullCheck(row), row->rowObject)))
        return;
    if (row->record != nullptr && row->record->kind == kMultiplierKind)
        Skarrow_PowerupTimerRow_ResetColour(row, nullptr);
    // The colour reset calls into widgets and the HUD, so both objects are tested again before the
    // row is moved.
    if (!Alive(self) || !Alive(row))
        return;
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(row), self->hiddenPosition, nullptr);
    if (VexelEngine_GameObject_t* go = ObjectOf(row, row->rowObject))
        VexelEngine_GameObject_SetActive_Wrapper(go, false, nullptr);
}
