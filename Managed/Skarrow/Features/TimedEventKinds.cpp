// The timed-event kinds of TimedEvents.decl: BoardEvent (1), BasicTimedEvent (2), PlainTimedEvent
// (4), PrefabTimedEvent (5), CharacterTimedEvent (7) and the locked-target family TimedEvent with
// BoardTimedEvent (6) and CharacterTimedEventB (3).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Data/RemoteSettingSteps.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/BoardTimedEvent.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/CharacterTimedEventB.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/MysteryPowerupEvent.h"
#include "Skarrow/PlainTimedEvent.h"
#include "Skarrow/PrefabTimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RemoteSetting.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEvent.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "mscorlib/String.h"
#include "Skarrow/TimedEventKinds.usages.h"

using qorv::codegen::NullCheck;

// Everything sits in one named namespace, so that its helpers hide those of other files built
// in the same batch.
namespace SkarrowTimedEventKinds
{
// The switch is read from the class statics at each call and not cached, so a change shows in the
// next call that asks. Text methods use it to stay with the built-in texts, and BoardEvent also
// uses it to take its board from the debug overrides.
bool DebugValuesOn(QorvClass* flagsClass)
{
    return Skarrow_DebugFlags_Statics(flagsClass)->useDebugOverrides;
}

// Gives out parameters a starting value that is a string and not null, before it is known whether
// a board, a character or an online value exists.
QorvString* Empty()
{
    return qorv::codegen::NewString("");
}

// The localized text of the id; "" when the language lacks it (Strings logs that).
QorvString* Text(int32_t id)
{
    // Null is replaced here so that callers can pass the result straight on. Upper, for one, would
    // otherwise call a String method on null for a name the language lacks.
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    return text != nullptr ? text : Empty();
}

// Puts the name into the {0} place of a localized format. If the language lacks the format, Text
// yields "" and the result is "" as well, so the name is dropped too.
QorvString* Format(int32_t formatId, QorvString* name)
{
    return System_String_Format_String_Object(Text(formatId), reinterpret_cast<QorvObject*>(name), nullptr);
}

// The online setting of the key, the fallback when it is absent (a stored null stays null).
QorvString* SettingOr(const char* key, QorvString* fallback)
{
    // The value comes back as a plain object and is cast without a type check, so a key read
    // through here must hold a text. Callers that pass their current text as the fallback keep
    // that text when the key is absent.
    return reinterpret_cast<QorvString*>(Skarrow_OnlineSettings_GetValue(
        Skarrow_OnlineSettings_get_Instance(nullptr), qorv::codegen::NewString(key),
        reinterpret_cast<QorvObject*>(fallback), nullptr));
}

// Declared ahead of its definition because SplitThree, which comes first, already calls it.
void LogError(const char* text);

// The first three ";" parts of a screen-texts setting. A setting of fewer parts is logged and
// leaves the texts as they were: a malformed online value does not break the screen that asks.
void SplitThree(QorvString* text, QorvString** first, QorvString** second, QorvString** third)
{
    // The view and the parts cut from it point into the characters of the text; nothing is copied
    // until NewText builds the three results.
    const std::u16string_view whole = qorv::codegen::StringView(text);
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    // Cuts at each ";" and keeps empty parts. For "A;B;C" the starts are 0, 2 and 4 and the ends
    // 1, 3 and npos, which gives A, B and C. An empty text gives one empty part, and ";;" gives
    // three empty ones.
    for (;;)
    {
        const size_t end = whole.find(u';', start);
        parts.push_back(
            whole.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        // Checked after the push, so the part behind the last separator is kept before the loop
        // ends.
        if (end == std::u16string_view::npos)
            break;
        // Skips the separator itself. After a trailing ";" the start equals the length, which find
        // and substr both accept, so the last part is simply empty.
        start = end + 1;
    }
    // Only too few parts are refused. "A;B" has two and is logged, while "A;B;C;D" is accepted and
    // its fourth part ignored, so a text can't contain a ";" of its own.
    if (parts.size() < 3)
    {
        LogError("TimedEvent: the screen-texts setting has fewer than three parts separated by \";\"");
        // Leaving before the first assignment makes the change all or nothing: the caller never
        // ends up with one online text beside two defaults.
        return;
    }
    *first = SkarrowEnumMaps::NewText(parts[0]);
    *second = SkarrowEnumMaps::NewText(parts[1]);
    *third = SkarrowEnumMaps::NewText(parts[2]);
}

void LogError(const char* text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)), nullptr, nullptr);
}

// The title and description of every kind: the defaults under the debug switch, else the online
// values with the defaults for absent keys.
void TitleTexts(bool debug, int32_t titleId, int32_t descriptionId, const char* titleKey,
                const char* descriptionKey, QorvString** title, QorvString** description)
{
    *NullCheck(title) = Text(titleId);
    *NullCheck(description) = Text(descriptionId);
    // Both defaults are already stored at this point, so the debug path can stop here, and below
    // each default serves as the fallback of its own key. The two keys are independent: one online
    // value can replace the title while the description stays the default.
    if (debug)
        return;
    *title = SettingOr(titleKey, *title);
    *description = SettingOr(descriptionKey, *description);
}

// The board member named by the text (exact); false for no text, logged for a text that names none.
bool TryBoardNamed(QorvString* text, QorvClass* boardClass, int32_t* board)
{
    *board = 0;
    // No text counts as "nothing configured" and is not logged, unlike a text that names no
    // member. The board has already been set to 0, so the caller must go by the result and not by
    // the board value.
    if (text == nullptr || text->length == 0)
        return false;
    // Names and values are parallel: the index found for the name picks the number from values.
    // The match is exact, so a name in other letter case is treated as unknown.
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(boardClass);
    const int32_t index = members.ExactIndex(qorv::codegen::StringView(text));
    if (index >= 0)
    {
        *board = int32_t(members.values[size_t(index)]);
        return true;
    }
    // The three elements fill {0}, {1} and {2} of the message logged below: the text as
    // configured, the enumeration's name and the reason. Their order and number must follow that
    // message.
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 3);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(text);
    qorv::codegen::ArrayElement<QorvObject*>(args, 1) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString("Skarrow.BoardId"));
    qorv::codegen::ArrayElement<QorvObject*>(args, 2) =
        reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
            ("Requested value '" + enummaps::ToUtf8(qorv::codegen::StringView(text)) + "' was not found.")
                .c_str()));
    // A bad name is reported and turned into false instead of an exception, so a wrong online
    // value only switches the board part off for the callers.
    Skarrow_GameLog_ErrorFormat_String_ObjectArray(
        qorv::codegen::NewString("BoardEvent: the board \"{0}\" is no member of {1}: {2}"), args, nullptr);
    return false;
}

// The localized name of a board of the catalogue.
QorvString* BoardName(int32_t board)
{
    // The number may come from outside, by way of a setting or a virtual call, so it is checked
    // before the catalogue is indexed. Valid boards run from 0 to kBoardCount - 1; a negative
    // number or kBoardCount itself raises an index-out-of-range exception.
    if (board < 0 || board >= boards::kBoardCount)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    return Text(boards::ItemCatalogue::Get(board).nameTextId);
}

// The profile is asked for at each use and not kept, so the unlock checks below always go to the
// current instance.
Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// --- Closed instances of the remote enumeration reader -------------------------------------------

extern "C" int32_t Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_BoardId(bool* found, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_BoardId);
    // The enumeration is handled as its int32_t number, and the class passed along tells the
    // shared reader which members to look for. Callers have to test found before they use the
    // number.
    return SkarrowRemote::GetRemoteEnum<int32_t>(found, QORV_CLASS("Skarrow.BoardId"));
}

// The same reader closed over the characters. CharacterTimedEvent and CharacterTimedEventB both
// get their character through this function, so they follow the same remote choice.
extern "C" int32_t Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_CharacterId(bool* found,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_CharacterId);
    return SkarrowRemote::GetRemoteEnum<int32_t>(found, QORV_CLASS("Skarrow.CharacterId"));
}

// --- BoardEvent -----------------------------------------------------------------------------------

extern "C" Skarrow_BoardEvent_t* Skarrow_BoardEvent_Create(int32_t kind, int64_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_BoardEvent_t>(QORV_CLASS("Skarrow.BoardEvent"));
    // Initialize writes both fields, so the kind of the new event is the one the caller passed,
    // whatever number the constructor stands for.
    Skarrow_BoardEvent_Initialize(made, kind, id, nullptr);
    return made;
}

// Sets only the default kind; the id is left to Initialize.
extern "C" void Skarrow_BoardEvent_ctor(Skarrow_BoardEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 1;
}

extern "C" int32_t Skarrow_BoardEvent_get_Kind(Skarrow_BoardEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_BoardEvent_get_Id(Skarrow_BoardEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

// Overwrites both fields without checking them. An id of 0 or less is accepted here and makes
// IsActive answer false later.
extern "C" void Skarrow_BoardEvent_Initialize(Skarrow_BoardEvent_t* self, int32_t kind, int64_t id,
                                              const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

extern "C" bool Skarrow_BoardEvent_TryGetBoard(Skarrow_BoardEvent_t* self, int32_t* board,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEvent_TryGetBoard);
    NullCheck(self);
    // Under the debug switch the board name comes from the debug overrides and the online setting
    // is not looked at. Otherwise an absent "feature_variant" becomes "", which TryBoardNamed
    // treats as no board and doesn't log.
    QorvString* text = DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags"))
                           ? Skarrow_TimedEventDebugOverrides_get_Value(
                                 Skarrow_TimedEventDebugOverrides_get_Instance(nullptr), nullptr)
                           : SettingOr("feature_variant", QORV_STRING(""));
    // Sets the board to 0 before looking the name up, so a false result always goes with 0, which
    // must not be read as a chosen board.
    return TryBoardNamed(text, QORV_CLASS("Skarrow.BoardId"), NullCheck(board));
}

// Active means that a board is configured, the id is positive and the player has not unlocked that
// board yet. With id 5 and a locked board the answer is true; once the board is unlocked it turns
// false without any change to the event.
extern "C" bool Skarrow_BoardEvent_IsActive(Skarrow_BoardEvent_t* self, const QorvMethod*)
{
    int32_t board = 0;
    // TryGetBoard has to come first: it checks self for null, and the read of self->id relies on
    // that. It also means that a wrong board name is logged even when the id would rule the event
    // out.
    if (!Skarrow_BoardEvent_TryGetBoard(self, &board, nullptr) || self->id <= 0)
        return false;
    // Reached only with a valid board, so the profile is never asked about the placeholder 0 of a
    // failed lookup.
    return !Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), board, nullptr);
}

extern "C" void Skarrow_BoardEvent_GetTitleTexts(Skarrow_BoardEvent_t*, QorvString** title,
                                                 QorvString** description, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEvent_GetTitleTexts);
    // The event itself isn't used: the title names no board, so it can be shown even when no board
    // is configured.
    TitleTexts(DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")), 1090, 1091, "timed_event_title",
               "timed_event_description", title, description);
}

extern "C" void Skarrow_BoardEvent_GetExtraTexts(Skarrow_BoardEvent_t* self, QorvString** first,
                                                 QorvString** second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEvent_GetExtraTexts);
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    int32_t board = 0;
    // The defaults need the board's name for both formats. Without a board the texts stay "" and
    // an error is logged, but the online details below can still fill them.
    if (Skarrow_BoardEvent_TryGetBoard(self, &board, nullptr))
    {
        QorvString* name = BoardName(board);
        *first = Format(850, name);
        *second = Format(851, name);
    }
    else
        LogError("BoardEvent: no board is configured for the event's texts");
    // The online values come last, so each one present replaces its default, even where that
    // default was built from a board name.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *first = SettingOr("timed_event_detail1", *first);
    *second = SettingOr("timed_event_detail2", *second);
}

extern "C" void Skarrow_BoardEvent_GetThreeTexts(Skarrow_BoardEvent_t* self, QorvString** first,
                                                 QorvString** second, QorvString** third,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardEvent_GetThreeTexts);
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    *NullCheck(third) = Empty();
    int32_t board = 0;
    // Unlike in GetExtraTexts, a missing board is not logged here; the three texts just stay ""
    // unless the online setting supplies them.
    if (Skarrow_BoardEvent_TryGetBoard(self, &board, nullptr))
    {
        *first = Text(842);
        *second = Text(843);
        *third = Format(846, BoardName(board));
    }
    // With debug values on, the online screen texts are not read, so what is shown depends only on
    // the overridden board and the language.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    QorvString* texts = nullptr;
    // One key carries all three texts, so they are replaced together or not at all. Absent, null
    // and empty values are filtered out here, because SplitThree would read the length of the text
    // and log an empty one as malformed.
    if (Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                           QORV_STRING("timed_event_screen_texts"), &texts, nullptr) &&
        texts != nullptr && texts->length > 0)
        SplitThree(texts, first, second, third);
}

// There is nothing to renew: the board and the texts are looked up at each call and not stored in
// the event.
extern "C" void Skarrow_BoardEvent_OnRefresh(Skarrow_BoardEvent_t*, const QorvMethod*) {}

// --- BasicTimedEvent ------------------------------------------------------------------------------

extern "C" Skarrow_BasicTimedEvent_t* Skarrow_BasicTimedEvent_Create(int32_t kind, int64_t id,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BasicTimedEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_BasicTimedEvent_t>(QORV_CLASS("Skarrow.BasicTimedEvent"));
    // Sets both fields from the arguments, so a kind other than the constructor's 2 would be kept
    // as passed.
    Skarrow_BasicTimedEvent_Initialize(made, kind, id, nullptr);
    return made;
}

// Only the kind gets its default here; the id is written by Initialize.
extern "C" void Skarrow_BasicTimedEvent_ctor(Skarrow_BasicTimedEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 2;
}

extern "C" int32_t Skarrow_BasicTimedEvent_get_Kind(Skarrow_BasicTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_BasicTimedEvent_get_Id(Skarrow_BasicTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

extern "C" void Skarrow_BasicTimedEvent_Initialize(Skarrow_BasicTimedEvent_t* self, int32_t kind, int64_t id,
                                                   const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

// This kind has no target to look up, so the id alone decides: 1 is active, while 0 and negative
// ids are not.
extern "C" bool Skarrow_BasicTimedEvent_IsActive(Skarrow_BasicTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id > 0;
}

extern "C" void Skarrow_BasicTimedEvent_GetTitleTexts(Skarrow_BasicTimedEvent_t*, QorvString** title,
                                                      QorvString** description, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BasicTimedEvent_GetTitleTexts);
    // Same online keys as the other kinds but its own default texts, so the kinds differ in the
    // title only while the online values are absent or debug values are on.
    TitleTexts(DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")), 1094, 1095, "timed_event_title",
               "timed_event_description", title, description);
}

extern "C" void Skarrow_BasicTimedEvent_GetExtraTexts(Skarrow_BasicTimedEvent_t*, QorvString** first,
                                                      QorvString** second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BasicTimedEvent_GetExtraTexts);
    // TitleTexts serves for the details too, since the rule is the same: two default texts, then
    // one online key for each unless debug values are on.
    TitleTexts(DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")), 858, 859, "timed_event_detail1",
               "timed_event_detail2", first, second);
}

extern "C" void Skarrow_BasicTimedEvent_GetThreeTexts(Skarrow_BasicTimedEvent_t*, QorvString** first,
                                                      QorvString** second, QorvString** third,
                                                      const QorvMethod*)
{
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    *NullCheck(third) = Empty();
    // The three texts are set to "" before this, so a caller that asks anyway gets valid strings
    // along with the log entry. The online screen texts are not consulted for this kind.
    LogError("BasicTimedEvent: the event has no screen texts");
}

// The event holds only its kind and id, and its texts are read at each call, so a refresh has no
// work here.
extern "C" void Skarrow_BasicTimedEvent_OnRefresh(Skarrow_BasicTimedEvent_t*, const QorvMethod*) {}

// --- PlainTimedEvent ------------------------------------------------------------------------------

extern "C" Skarrow_PlainTimedEvent_t* Skarrow_PlainTimedEvent_Create(int32_t kind, int64_t id,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlainTimedEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_PlainTimedEvent_t>(QORV_CLASS("Skarrow.PlainTimedEvent"));
    // The constructor has to run before Initialize. The other way round it would put the kind back
    // to 4 and the id to 0, and IsActive would answer false.
    Skarrow_PlainTimedEvent_ctor(made, nullptr);
    Skarrow_PlainTimedEvent_Initialize(made, kind, id, nullptr);
    return made;
}

// Leaves the event inactive, because IsActive needs an id above 0; Initialize supplies the real
// one.
extern "C" void Skarrow_PlainTimedEvent_ctor(Skarrow_PlainTimedEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 4;
    self->id = 0;
}

extern "C" int32_t Skarrow_PlainTimedEvent_get_Kind(Skarrow_PlainTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_PlainTimedEvent_get_Id(Skarrow_PlainTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

// Replaces the constructor's defaults. The values are stored as given, so the caller decides
// through the id whether the event can be active.
extern "C" void Skarrow_PlainTimedEvent_Initialize(Skarrow_PlainTimedEvent_t* self, int32_t kind, int64_t id,
                                                   const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

extern "C" bool Skarrow_PlainTimedEvent_IsActive(Skarrow_PlainTimedEvent_t* self, const QorvMethod*)
{
    // The zero id from the constructor fails this test, so an event that has not been initialized
    // counts as inactive.
    return NullCheck(self)->id > 0;
}

extern "C" void Skarrow_PlainTimedEvent_GetTitleTexts(Skarrow_PlainTimedEvent_t*, QorvString** title,
                                                      QorvString** description, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlainTimedEvent_GetTitleTexts);
    // Reads no field of the event, so the result is the same before and after Initialize.
    TitleTexts(DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")), 1088, 1089, "timed_event_title",
               "timed_event_description", title, description);
}

extern "C" void Skarrow_PlainTimedEvent_GetExtraTexts(Skarrow_PlainTimedEvent_t*, QorvString** first,
                                                      QorvString** second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlainTimedEvent_GetExtraTexts);
    *NullCheck(first) = Text(864);
    *NullCheck(second) = Empty();
    // Only the first detail has a built-in text. Under debug values the second therefore stays "",
    // and otherwise it appears only if "timed_event_detail2" is set.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *first = SettingOr("timed_event_detail1", *first);
    *second = SettingOr("timed_event_detail2", *second);
}

extern "C" void Skarrow_PlainTimedEvent_GetThreeTexts(Skarrow_PlainTimedEvent_t*, QorvString** first,
                                                      QorvString** second, QorvString** third,
                                                      const QorvMethod*)
{
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    *NullCheck(third) = Empty();
    // Asking this kind for screen texts is logged as an error rather than raised, and the caller
    // goes on with three empty strings.
    LogError("PlainTimedEvent: the event has no screen texts");
}

// No looked-up value is kept in the event, so nothing can become out of date between refreshes.
extern "C" void Skarrow_PlainTimedEvent_OnRefresh(Skarrow_PlainTimedEvent_t*, const QorvMethod*) {}

// --- PrefabTimedEvent -----------------------------------------------------------------------------

extern "C" Skarrow_PrefabTimedEvent_t* Skarrow_PrefabTimedEvent_Create(int32_t kind, int64_t id,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabTimedEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_PrefabTimedEvent_t>(QORV_CLASS("Skarrow.PrefabTimedEvent"));
    // Defaults first, then the arguments: in reverse order the constructor would overwrite the id
    // with 0.
    Skarrow_PrefabTimedEvent_ctor(made, nullptr);
    Skarrow_PrefabTimedEvent_Initialize(made, kind, id, nullptr);
    return made;
}

// The id of 0 keeps the event inactive until Initialize gives it a positive one.
extern "C" void Skarrow_PrefabTimedEvent_ctor(Skarrow_PrefabTimedEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 5;
    self->id = 0;
}

extern "C" int32_t Skarrow_PrefabTimedEvent_get_Kind(Skarrow_PrefabTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_PrefabTimedEvent_get_Id(Skarrow_PrefabTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

extern "C" void Skarrow_PrefabTimedEvent_Initialize(Skarrow_PrefabTimedEvent_t* self, int32_t kind,
                                                    int64_t id, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

extern "C" bool Skarrow_PrefabTimedEvent_IsActive(Skarrow_PrefabTimedEvent_t* self, const QorvMethod*)
{
    // Neither a target nor the player's profile plays a part; any id above 0 makes this kind
    // active.
    return NullCheck(self)->id > 0;
}

extern "C" void Skarrow_PrefabTimedEvent_GetTitleTexts(Skarrow_PrefabTimedEvent_t*, QorvString** title,
                                                       QorvString** description, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabTimedEvent_GetTitleTexts);
    *NullCheck(title) = Skarrow_MysteryPowerupEvent_get_Name(nullptr);
    *NullCheck(description) = Empty();
    // The default title is the name given by MysteryPowerupEvent instead of a text id of this
    // file, which is why TitleTexts isn't used. The description has no default, so with debug
    // values on it stays "".
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *title = SettingOr("timed_event_title", *title);
    *description = SettingOr("timed_event_description", *description);
}

extern "C" void Skarrow_PrefabTimedEvent_GetExtraTexts(Skarrow_PrefabTimedEvent_t*, QorvString** first,
                                                       QorvString** second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabTimedEvent_GetExtraTexts);
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    // This kind has no built-in details. With debug values on both stay ""; otherwise each is
    // filled on its own from its online key, so one may be set while the other stays empty.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *first = SettingOr("timed_event_detail1", *first);
    *second = SettingOr("timed_event_detail2", *second);
}

extern "C" void Skarrow_PrefabTimedEvent_GetThreeTexts(Skarrow_PrefabTimedEvent_t*, QorvString** first,
                                                       QorvString** second, QorvString** third,
                                                       const QorvMethod*)
{
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    *NullCheck(third) = Empty();
    // The "" values set above are the whole answer; the error tells that a screen asked a kind
    // that has no such texts.
    LogError("PrefabTimedEvent: the event has no screen texts");
}

extern "C" void Skarrow_PrefabTimedEvent_OnRefresh(Skarrow_PrefabTimedEvent_t*, const QorvMethod*) {}

// --- CharacterTimedEvent --------------------------------------------------------------------------

// The localized display name of a character of the catalogue.
QorvString* CharacterName(int32_t character)
{
    // The entry is checked before its text id is read. A number the catalogue doesn't know raises
    // a key-not-found exception and does not give an empty name, so callers must pass only a
    // character that was really found.
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    if (entry == nullptr)
        qorv::corlib::RaiseKeyNotFound();
    return Text(entry->nameTextId);
}

// Upper-cases without regard to the current culture, so a given name looks the same whatever the
// device's regional settings are.
QorvString* Upper(QorvString* text)
{
    return System_String_ToUpperInvariant(text, nullptr);
}

extern "C" Skarrow_CharacterTimedEvent_t* Skarrow_CharacterTimedEvent_Create(int32_t kind, int64_t id,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterTimedEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_CharacterTimedEvent_t>(QORV_CLASS("Skarrow.CharacterTimedEvent"));
    // Must come before Initialize, as it resets the kind to 7 and the id to 0.
    Skarrow_CharacterTimedEvent_ctor(made, nullptr);
    Skarrow_CharacterTimedEvent_Initialize(made, kind, id, nullptr);
    return made;
}

// Starts the event as inactive; the positive id that IsActive needs comes from Initialize.
extern "C" void Skarrow_CharacterTimedEvent_ctor(Skarrow_CharacterTimedEvent_t* self, const QorvMethod*)
{
    NullCheck(self)->kind = 7;
    self->id = 0;
}

extern "C" int32_t Skarrow_CharacterTimedEvent_get_Kind(Skarrow_CharacterTimedEvent_t* self,
                                                        const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_CharacterTimedEvent_get_Id(Skarrow_CharacterTimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

extern "C" void Skarrow_CharacterTimedEvent_Initialize(Skarrow_CharacterTimedEvent_t* self, int32_t kind,
                                                       int64_t id, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

extern "C" int32_t Skarrow_CharacterTimedEvent_TryGetCharacter(Skarrow_CharacterTimedEvent_t* self,
                                                               bool* found, const QorvMethod*)
{
    // The lookup itself uses no field of the event. The check is there so that a null event fails
    // here, and IsActive relies on it before it reads the id.
    NullCheck(self);
    // The result is the character's number and the success goes to found, the reverse of
    // BoardEvent's TryGetBoard, so the number says nothing until found has been tested.
    return Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_CharacterId(NullCheck(found), nullptr);
}

// Unlike BoardEvent and the TimedEvent family, this kind stays active when the player already owns
// the character. Ownership matters only for character 36 under an age restriction.
extern "C" bool Skarrow_CharacterTimedEvent_IsActive(Skarrow_CharacterTimedEvent_t* self, const QorvMethod*)
{
    bool found = false;
    const int32_t character = Skarrow_CharacterTimedEvent_TryGetCharacter(self, &found, nullptr);
    // With the restriction on, character 36 ends the event unless it is already unlocked. So with
    // id 5, character 36 gives false while locked and true once unlocked; with any other found
    // character, or without the restriction, this test doesn't apply.
    if (character == 36 && Skarrow_AgeRestriction_get_IsRestricted(nullptr) &&
        !Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), 36, nullptr))
        return false;
    // Self was checked by TryGetCharacter above, so the id can be read directly. Without a found
    // character the event is inactive even with a positive id.
    return self->id > 0 && found;
}

extern "C" void Skarrow_CharacterTimedEvent_GetTitleTexts(Skarrow_CharacterTimedEvent_t* self,
                                                          QorvString** title, QorvString** description,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterTimedEvent_GetTitleTexts);
    bool found = false;
    // Done before the out parameters are checked, so a null event fails first. The character is
    // used only in the found branch, as CharacterName may raise for a number that stands for
    // nothing.
    const int32_t character = Skarrow_CharacterTimedEvent_TryGetCharacter(self, &found, nullptr);
    NullCheck(title);
    NullCheck(description);
    if (found)
    {
        *title = Format(1092, Upper(CharacterName(character)));
        *description = Text(1093);
        // The debug switch is tested only in this branch, where built-in texts exist to stay with.
        if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
            return;
    }
    else
    {
        *title = Empty();
        *description = Empty();
        // Logged but not final: the online title and description can still replace the empty ones
        // below.
        LogError("CharacterTimedEvent: no character is set for the event's title");
    }
    // After the fallback the online values apply whatever the switch says.
    *title = SettingOr("timed_event_title", *title);
    *description = SettingOr("timed_event_description", *description);
}

extern "C" void Skarrow_CharacterTimedEvent_GetExtraTexts(Skarrow_CharacterTimedEvent_t* self,
                                                          QorvString** first, QorvString** second,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterTimedEvent_GetExtraTexts);
    bool found = false;
    const int32_t character = Skarrow_CharacterTimedEvent_TryGetCharacter(self, &found, nullptr);
    NullCheck(first);
    NullCheck(second);
    // Only the second detail contains the character's name, here in its normal letter case, while
    // the title and the first screen text show it in capitals.
    if (found)
    {
        *first = Text(854);
        *second = Format(857, CharacterName(character));
    }
    else
    {
        *first = Empty();
        *second = Empty();
        LogError("CharacterTimedEvent: no character is set for the event's details");
    }
    // Tested after both branches, so with debug values on and no character the details stay "".
    // GetTitleTexts differs here and goes on to the online values in that case.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *first = SettingOr("timed_event_detail1", *first);
    *second = SettingOr("timed_event_detail2", *second);
}

extern "C" void Skarrow_CharacterTimedEvent_GetThreeTexts(Skarrow_CharacterTimedEvent_t* self,
                                                          QorvString** first, QorvString** second,
                                                          QorvString** third, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterTimedEvent_GetThreeTexts);
    bool found = false;
    const int32_t character = Skarrow_CharacterTimedEvent_TryGetCharacter(self, &found, nullptr);
    NullCheck(first);
    NullCheck(second);
    NullCheck(third);
    // The name stands alone as the first text, and the other two are fixed texts without a name in
    // them. BoardEvent does it the other way round and puts the board's name into the third.
    if (found)
    {
        *first = Upper(CharacterName(character));
        *second = Text(844);
        *third = Text(847);
    }
    else
    {
        *first = Empty();
        *second = Empty();
        *third = Empty();
        // The error doesn't end the method: a complete online setting can still supply all three
        // texts.
        LogError("CharacterTimedEvent: no character is set for the event's screen texts");
    }
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    // Null as the fallback marks an absent key, so absent, stored null and empty can be handled by
    // the one test below and leave the defaults alone.
    QorvString* setting = SettingOr("timed_event_screen_texts", nullptr);
    if (setting == nullptr || setting->length == 0)
        return;
    // Replaces the three texts together, or leaves them as they are when the setting has fewer
    // than three parts.
    SplitThree(setting, first, second, third);
}

// The character is looked up again at each call, so a changed remote value is picked up without
// help from here.
extern "C" void Skarrow_CharacterTimedEvent_OnRefresh(Skarrow_CharacterTimedEvent_t*, const QorvMethod*) {}

// --- TimedEvent -----------------------------------------------------------------------------------

extern "C" void Skarrow_TimedEvent_Init(Skarrow_TimedEvent_t* self, int32_t kind, int64_t expiryTime,
                                        const QorvMethod*)
{
    // Stores the expiry time and not the id. The Create functions of both derived kinds use this,
    // and IsActive depends on the value; Initialize is the one that sets the id.
    NullCheck(self)->kind = kind;
    self->expiryTime = expiryTime;
}

extern "C" int32_t Skarrow_TimedEvent_get_Kind(Skarrow_TimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_TimedEvent_get_Id(Skarrow_TimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

// The raw stored value. IsActive only tests that it is above 0 and doesn't compare it with the
// current time.
extern "C" int64_t Skarrow_TimedEvent_get_ExpiryTime(Skarrow_TimedEvent_t* self, const QorvMethod*)
{
    return NullCheck(self)->expiryTime;
}

extern "C" void Skarrow_TimedEvent_Initialize(Skarrow_TimedEvent_t* self, int32_t kind, int64_t id,
                                              const QorvMethod*)
{
    // Sets the kind and the id but leaves the expiry time alone, so calling this doesn't change
    // whether IsActive lets the event through.
    NullCheck(self)->kind = kind;
    self->id = id;
}

// The shared rule of the family: the derived kind says through its slots what the target is and
// whether the player owns it, and the combination is made here. No target counts as not locked, so
// there is nothing to offer.
extern "C" bool Skarrow_TimedEvent_IsTargetLocked(Skarrow_TimedEvent_t* self, const QorvMethod*)
{
    int32_t target = 0;
    if (!qorv::codegen::CallVirtual<bool>(self, Skarrow_TimedEvent_TryGetTarget_Slot, &target))
        return false;
    // The target is passed on only after a successful lookup. A found target that is not owned
    // gives true, an owned one false.
    return !qorv::codegen::CallVirtual<bool>(self, Skarrow_TimedEvent_IsOwned_Slot, target);
}

extern "C" bool Skarrow_TimedEvent_IsActive(Skarrow_TimedEvent_t* self, const QorvMethod*)
{
    // The cheap field test comes first, so without a positive expiry time neither the remote
    // setting nor the profile is asked. This line also checks self before the virtual calls
    // further down.
    if (NullCheck(self)->expiryTime <= 0)
        return false;
    // A target that gets unlocked ends the event at the next call, with no change to the stored
    // expiry time.
    return Skarrow_TimedEvent_IsTargetLocked(self, nullptr);
}

extern "C" void Skarrow_TimedEvent_GetTitleAndMessage(Skarrow_TimedEvent_t*, QorvString** title,
                                                      QorvString** message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEvent_GetTitleAndMessage);
    // Uses the same default ids and online keys as BoardEvent. The target is not part of the
    // title, so nothing virtual is called.
    TitleTexts(DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")), 1090, 1091, "timed_event_title",
               "timed_event_description", title, message);
}

extern "C" void Skarrow_TimedEvent_GetTargetTexts(Skarrow_TimedEvent_t* self, QorvString** first,
                                                  QorvString** second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEvent_GetTargetTexts);
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    int32_t target = 0;
    // The steps are common to the family, and only the slots differ. For a board target the name
    // goes into texts 853 and 856, for a character into 852 and 855. Without a target both texts
    // stay "" and the message supplied by the derived kind is logged.
    if (qorv::codegen::CallVirtual<bool>(self, Skarrow_TimedEvent_TryGetTarget_Slot, &target))
    {
        QorvString* name =
            qorv::codegen::CallVirtual<QorvString*>(self, Skarrow_TimedEvent_TargetName_Slot, target);
        *first = Format(
            qorv::codegen::CallVirtual<int32_t>(self, Skarrow_TimedEvent_get_FirstTargetText_Slot), name);
        *second = Format(
            qorv::codegen::CallVirtual<int32_t>(self, Skarrow_TimedEvent_get_SecondTargetText_Slot), name);
    }
    else
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::CallVirtual<QorvString*>(
                                  self, Skarrow_TimedEvent_get_TargetMissingText_Slot)),
                              nullptr, nullptr);
    // Checked after the target part, so a missing target is logged with debug values on as well.
    // The keys read below are the family's own, not the "timed_event_detail" keys of the other
    // kinds.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    *first = SettingOr("timed_event_target1", *first);
    *second = SettingOr("timed_event_target2", *second);
}

extern "C" void Skarrow_TimedEvent_GetPopupTexts(Skarrow_TimedEvent_t* self, QorvString** first,
                                                 QorvString** second, QorvString** third,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEvent_GetPopupTexts);
    *NullCheck(first) = Empty();
    *NullCheck(second) = Empty();
    *NullCheck(third) = Empty();
    // An inactive event gives three empty texts and does not read the online popup texts, so the
    // setting can't bring up a popup for a target the player already owns.
    if (!Skarrow_TimedEvent_IsActive(self, nullptr))
        return;
    int32_t target = 0;
    // IsActive has already looked for the target but returns only a yes or no, so it is fetched
    // again here for its number, which the third text needs for the name.
    if (qorv::codegen::CallVirtual<bool>(self, Skarrow_TimedEvent_TryGetTarget_Slot, &target))
    {
        *first = Text(842);
        *second = Text(843);
        *third = Format(
            845, qorv::codegen::CallVirtual<QorvString*>(self, Skarrow_TimedEvent_TargetName_Slot, target));
    }
    else if (QorvString* missing = qorv::codegen::CallVirtual<QorvString*>(
                 self, Skarrow_TimedEvent_get_PopupTargetMissingText_Slot))
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(missing), nullptr, nullptr);
    // The online popup texts are left out under the debug switch, and the texts built from the
    // target stay.
    if (DebugValuesOn(QORV_CLASS("Skarrow.DebugFlags")))
        return;
    QorvString* texts = nullptr;
    // A key of its own, apart from "timed_event_screen_texts", with the same form: at least three
    // parts separated by ";". Absent, null or empty values keep the texts built above.
    if (Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr),
                                           QORV_STRING("timed_event_popup_texts"), &texts, nullptr) &&
        texts != nullptr && texts->length > 0)
        SplitThree(texts, first, second, third);
}

// This and the next two methods give the family the same text calls as the other kinds and pass
// straight on to the family's own methods.
extern "C" void Skarrow_TimedEvent_GetTitleTexts(Skarrow_TimedEvent_t* self, QorvString** title,
                                                 QorvString** description, const QorvMethod*)
{
    Skarrow_TimedEvent_GetTitleAndMessage(self, title, description, nullptr);
}

extern "C" void Skarrow_TimedEvent_GetExtraTexts(Skarrow_TimedEvent_t* self, QorvString** first,
                                                 QorvString** second, const QorvMethod*)
{
    Skarrow_TimedEvent_GetTargetTexts(self, first, second, nullptr);
}

// Through the popup method this call yields empty texts for an inactive event, whereas the screen
// texts of BoardEvent and CharacterTimedEvent don't depend on IsActive.
extern "C" void Skarrow_TimedEvent_GetThreeTexts(Skarrow_TimedEvent_t* self, QorvString** first,
                                                 QorvString** second, QorvString** third, const QorvMethod*)
{
    Skarrow_TimedEvent_GetPopupTexts(self, first, second, third, nullptr);
}

// Target, ownership and texts are asked for when needed, so there is no stored result to renew.
extern "C" void Skarrow_TimedEvent_OnRefresh(Skarrow_TimedEvent_t*, const QorvMethod*) {}

// --- BoardTimedEvent ------------------------------------------------------------------------------

extern "C" Skarrow_BoardTimedEvent_t* Skarrow_BoardTimedEvent_Create(int32_t kind, int64_t expiryTime,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardTimedEvent_Create);
    auto* made = qorv::codegen::New<Skarrow_BoardTimedEvent_t>(QORV_CLASS("Skarrow.BoardTimedEvent"));
    Skarrow_BoardTimedEvent_ctor(made, nullptr);
    // The object is handled as its TimedEvent base, so the base fields must lie at its start. This
    // has to follow the constructor, which would otherwise reset the kind to 6. The last argument
    // is an expiry time and not an id.
    Skarrow_TimedEvent_Init(reinterpret_cast<Skarrow_TimedEvent_t*>(made), kind, expiryTime, nullptr);
    return made;
}

// The kind belongs to the base, hence the cast; self is checked before it. The expiry time is set
// by Init.
extern "C" void Skarrow_BoardTimedEvent_ctor(Skarrow_BoardTimedEvent_t* self, const QorvMethod*)
{
    reinterpret_cast<Skarrow_TimedEvent_t*>(NullCheck(self))->kind = 6;
}

// The slot answers with a bool and puts the number into target, while the remote reader does it
// the other way round, so the two are swapped here. The target is written even on failure and must
// be ignored then.
extern "C" bool Skarrow_BoardTimedEvent_TryGetTarget(Skarrow_BoardTimedEvent_t*, int32_t* target,
                                                     const QorvMethod*)
{
    bool found = false;
    *NullCheck(target) = Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_BoardId(&found, nullptr);
    return found;
}

// Raises an index-out-of-range exception for a number outside the catalogue, so the family's
// methods ask for the name only after a successful TryGetTarget.
extern "C" QorvString* Skarrow_BoardTimedEvent_TargetName(Skarrow_BoardTimedEvent_t*, int32_t target,
                                                          const QorvMethod*)
{
    return BoardName(target);
}

// Owned means unlocked in the player's profile. IsTargetLocked negates this, so unlocking the
// board ends the event.
extern "C" bool Skarrow_BoardTimedEvent_IsOwned(Skarrow_BoardTimedEvent_t*, int32_t target, const QorvMethod*)
{
    return Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), target, nullptr);
}

// Returns a text id and not a text; GetTargetTexts looks it up and puts the board's name into it.
extern "C" int32_t Skarrow_BoardTimedEvent_get_FirstTargetText(Skarrow_BoardTimedEvent_t*, const QorvMethod*)
{
    return 853;
}

extern "C" int32_t Skarrow_BoardTimedEvent_get_SecondTargetText(Skarrow_BoardTimedEvent_t*, const QorvMethod*)
{
    return 856;
}

extern "C" QorvString* Skarrow_BoardTimedEvent_get_TargetMissingText(Skarrow_BoardTimedEvent_t*,
                                                                     const QorvMethod*)
{
    return qorv::codegen::NewString("BoardTimedEvent: no board is set for the event's texts");
}

// Null tells GetPopupTexts to log nothing for this kind; the caller tests for it before it calls
// the log.
extern "C" QorvString* Skarrow_BoardTimedEvent_get_PopupTargetMissingText(Skarrow_BoardTimedEvent_t*,
                                                                          const QorvMethod*)
{
    return nullptr;
}

// --- CharacterTimedEventB --------------------------------------------------------------------------

extern "C" Skarrow_CharacterTimedEventB_t*
Skarrow_CharacterTimedEventB_Create(int32_t kind, int64_t expiryTime, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterTimedEventB_Create);
    auto* made =
        qorv::codegen::New<Skarrow_CharacterTimedEventB_t>(QORV_CLASS("Skarrow.CharacterTimedEventB"));
    Skarrow_CharacterTimedEventB_ctor(made, nullptr);
    // Runs after the constructor so that the passed kind replaces the default 3, and works through
    // the base fields at the start of the object.
    Skarrow_TimedEvent_Init(reinterpret_cast<Skarrow_TimedEvent_t*>(made), kind, expiryTime, nullptr);
    return made;
}

// Writes the kind through the base type and leaves the expiry time to Init.
extern "C" void Skarrow_CharacterTimedEventB_ctor(Skarrow_CharacterTimedEventB_t* self, const QorvMethod*)
{
    reinterpret_cast<Skarrow_TimedEvent_t*>(NullCheck(self))->kind = 3;
}

// Turns the remote reader's number plus found into the bool plus target that the slot promises.
// When it returns false, the target has been written but means nothing.
extern "C" bool Skarrow_CharacterTimedEventB_TryGetTarget(Skarrow_CharacterTimedEventB_t*, int32_t* target,
                                                          const QorvMethod*)
{
    bool found = false;
    *NullCheck(target) = Skarrow_RemoteSetting_GetRemoteEnum__Skarrow_CharacterId(&found, nullptr);
    return found;
}

// Gives the name in its normal letter case, as it is put into longer texts and not shown alone.
extern "C" QorvString* Skarrow_CharacterTimedEventB_TargetName(Skarrow_CharacterTimedEventB_t*,
                                                               int32_t target, const QorvMethod*)
{
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(target, nullptr);
    // An unknown character raises key-not-found before the entry is read, so the number must come
    // from a successful TryGetTarget.
    if (entry == nullptr)
        qorv::corlib::RaiseKeyNotFound();
    return Text(entry->nameTextId);
}

// Once the profile reports the character as unlocked, IsTargetLocked turns false and the event
// with it. CharacterTimedEvent has no such general rule.
extern "C" bool Skarrow_CharacterTimedEventB_IsOwned(Skarrow_CharacterTimedEventB_t*, int32_t target,
                                                     const QorvMethod*)
{
    return Skarrow_PlayerProfile_IsCharacterUnlocked(Profile(), target, nullptr);
}

// Text id of the first target text. It has to name a format with a place for the character's name,
// since GetTargetTexts passes it through Format.
extern "C" int32_t Skarrow_CharacterTimedEventB_get_FirstTargetText(Skarrow_CharacterTimedEventB_t*,
                                                                    const QorvMethod*)
{
    return 852;
}

// The second format is filled with the same name as the first, from a single TargetName call.
extern "C" int32_t Skarrow_CharacterTimedEventB_get_SecondTargetText(Skarrow_CharacterTimedEventB_t*,
                                                                     const QorvMethod*)
{
    return 855;
}

// Only supplies the message; the base method does the logging, and only when no target was found.
extern "C" QorvString* Skarrow_CharacterTimedEventB_get_TargetMissingText(Skarrow_CharacterTimedEventB_t*,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NewString("CharacterTimedEventB: no character is set for the event's texts");
}

extern "C" QorvString*
Skarrow_CharacterTimedEventB_get_PopupTargetMissingText(Skarrow_CharacterTimedEventB_t*, const QorvMethod*)
{
    // A message and not null, so GetPopupTexts would log it for this kind, where BoardTimedEvent
    // stays silent.
    return qorv::codegen::NewString("CharacterTimedEventB: no character is set for the event's popup");
}
} // namespace SkarrowTimedEventKinds
