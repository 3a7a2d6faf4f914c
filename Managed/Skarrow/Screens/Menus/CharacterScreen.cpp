// Skarrow.CharacterScreen, its cells, slots and model loads (CharacterScreen.decl). Main thread
// only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CarouselModelLoad.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterCell.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoaded.h"
#include "Skarrow/CharacterModelLoader.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterSlot.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/OutfitEntry.h"
#include "Skarrow/OutfitList.h"
#include "Skarrow/OutfitListEntry.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/CharacterScreen.usages.h"

// The whole body sits in one named namespace: the unity build joins it with other bodies.
namespace SkarrowCharacterScreenBodies
{
using Screen = Skarrow_CharacterScreen_t;
using Entries = System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t;
using EntryOps = qorv::corlib::ListOps<Entries, Skarrow_CharacterListEntry_t>;
using Objects = System_Collections_Generic_List_1_VexelEngine_GameObject_t;
using ObjectOps = qorv::corlib::ListOps<Objects, VexelEngine_GameObject_t*>;
using Cells = System_Collections_Generic_List_1_Skarrow_CharacterCell_t;
using CellOps = qorv::corlib::ListOps<Cells, Skarrow_CharacterCell_t*>;
using Slots = System_Collections_Generic_List_1_Skarrow_CharacterSlot_t;
using SlotOps = qorv::corlib::ListOps<Slots, Skarrow_CharacterSlot_t*>;
using qorv::codegen::NullCheck;
using SkarrowScreenText::SetText;
using SkarrowScreenText::SetTextOf;
using SkarrowScreenText::Text;
using SkarrowScreenText::Utf8;
using SkarrowUI::Alive;

// Layer given to the model strip and to each model put on it. The cells get kCellLayer instead, so
// a model or cell made later must be assigned its layer again, as the load handlers do.
constexpr int32_t kStripLayer = 29;
constexpr int32_t kCellLayer = 26;
// Number of places kept active on either side of the centre. With the centre at 10, places 6 to 14
// are shown.
constexpr int32_t kVisibleSide = 4;
constexpr int32_t kCharacterEventKind = 3;
// The same number as kSocialPriceKind below, but from another set: this one is compared with the
// kind of a timed event, the other with the price kind of a character.
constexpr int32_t kFeaturedEventKind = 7;
constexpr int32_t kSocialPriceKind = 7;
// A TimeSpan counts in ticks of 100 nanoseconds, which makes ten million to the second.
constexpr int64_t kTicksPerSecond = 10000000;

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Null and destroyed objects are passed over, so callers can hand in optional scene references
// unchecked. SetEnabled below follows the same rule for behaviours.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

template <class B> void SetEnabled(B* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour),
                                                  enabled, nullptr);
}

// False for a missing object, and also for one that is active itself but has an inactive parent.
bool ActiveInHierarchy(VexelEngine_GameObject_t* object)
{
    return Alive(object) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(object, nullptr);
}

VexelEngine_Transform_t* TransformOfObject(VexelEngine_GameObject_t* object)
{
    return Alive(object) ? VexelEngine_GameObject_get_transform_Wrapper(object, nullptr) : nullptr;
}

void Destroy(VexelEngine_GameObject_t* object)
{
    if (Alive(object))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(object),
                                                      nullptr);
}

void LogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(text)), nullptr, nullptr);
}

// Turns palette bytes of 0 to 255 into the 0 to 1 range the widgets take: a byte of 51 becomes
// 0.2.
ColorRGBAf Colour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Position 3 with character 12 gives "03_12". ReloadCellModel finds a model by reading the
// character from the fourth letter on, so the format and that offset must change together, and the
// offset holds for positions 0 to 99.
std::string CarouselName(int32_t position, int32_t character)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d_%d", position, character);
    return buffer;
}

// Negative remainders show as zero. The hours are not wrapped into days: 3725 seconds give
// 01:02:05 and 360000 seconds give 100:00:00.
std::string TimerText(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buffer;
}

// Asks whether a controller exists before fetching it, and gives null when there is none. Callers
// must test the result before they use it.
Skarrow_ScreenController_t* Controller()
{
    return Skarrow_ScreenController_get_InstanceExists(nullptr)
               ? Skarrow_ScreenController_get_Instance(nullptr)
               : nullptr;
}

// The running event when one was made and runs; null otherwise.
QorvObject* RunningEvent(QorvClass* managerClass, int32_t kind)
{
    // The manager is read straight from its static field, and null there simply means that no
    // event runs. Callers that pass kind 0 ask the returned event for its own kind afterwards.
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    return events != nullptr
               ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, kind, nullptr)
               : nullptr;
}

// No event gives 0, so the start or end of an event shows up as a plain change of number when
// NeedsRebuild compares it with the stored kind.
int32_t KindOf(QorvObject* event, QorvClass* eventInterface)
{
    return event != nullptr ? qorv::codegen::CallInterface<int32_t>(event, eventInterface,
                                                                    Skarrow_ITimedEvent_get_Kind_Slot)
                            : 0;
}

bool IsCharacterKind(int32_t kind)
{
    return kind == kCharacterEventKind || kind == kFeaturedEventKind;
}

// Counts the slots, not the characters: a slot is added when a model has arrived, so during a
// build this number is still growing.
int32_t Count(Screen* self)
{
    return self->slots != nullptr ? SlotOps::Count(self->slots) : 0;
}

// The first live item of the list (none when the list is null) that matches.
template <class Ops, class L, class Match> auto FirstAliveWhere(L* list, Match matches) -> decltype(Ops::Get(list, 0))
{
    for (int32_t i = 0; list != nullptr && i < Ops::Count(list); ++i)
        if (auto* item = Ops::Get(list, i); Alive(item) && matches(item))
            return item;
    return nullptr;
}

// Searches by the position stored in the cell rather than by list index. The two can differ while
// a cell is taken out for a reload.
Skarrow_CharacterCell_t* CellAt(Screen* self, int32_t position)
{
    return FirstAliveWhere<CellOps>(self->cells, [&](Skarrow_CharacterCell_t* cell) { return cell->position == position; });
}

Skarrow_CharacterCell_t* CellOf(Screen* self, int32_t character)
{
    return FirstAliveWhere<CellOps>(self->cells,
                                    [&](Skarrow_CharacterCell_t* cell) { return cell->character == character; });
}

Skarrow_CharacterSlot_t* SlotAt(Screen* self, int32_t position)
{
    return FirstAliveWhere<SlotOps>(self->slots, [&](Skarrow_CharacterSlot_t* slot) { return slot->position == position; });
}

// Names a cell or slot object after its carousel place and stands it there, in the row at the
// carousel's spacing.
void PlaceInCarousel(Screen* self, VexelEngine_GameObject_t* made, int32_t position, int32_t character)
{
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                        Text(CarouselName(position, character)), nullptr);
    // The place follows from the position alone: with a spacing of 200, position 3 stands at x
    // 600. Cells, slots and models use the same formula, which keeps them lined up.
    VexelEngine_Transform_set_localPosition(
        TransformOfObject(made), Vector3f(float(position) * self->cellSpacing, 0.0f, 0.0f), nullptr);
}

// Takes the position as an index into the model list and gives null for one outside it, so callers
// may pass places at the edge of the carousel.
VexelEngine_GameObject_t* ModelAt(Screen* self, int32_t position)
{
    if (self->models == nullptr || position < 0 || position >= ObjectOps::Count(self->models))
        return nullptr;
    return ObjectOps::Get(self->models, position);
}

// The position of the centred slot; -1 when none is centred.
int32_t CentredPosition(Screen* self, QorvClass* slotClass)
{
    if (!Alive(self->centring))
        return -1;
    // The centring component knows only a game object. The slot component that OnModelLoaded adds
    // to it carries the position that links it to a cell and a model.
    VexelEngine_GameObject_t* centred =
        Skarrow_ScrollCenterOnChild_get_CenteredObject(self->centring, nullptr);
    if (!Alive(centred))
        return -1;
    auto* slot =
        reinterpret_cast<Skarrow_CharacterSlot_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            centred, SkarrowUI::TypeOf(slotClass), nullptr));
    return Alive(slot) ? slot->position : -1;
}

// The browsed pair lives in the store, not in the screen, so it is shared with whatever else reads
// the store. Without a store both parts read as 0.
int32_t Browsed(Screen* self)
{
    return self->store != nullptr ? Skarrow_CharacterStore_get_BrowsedCharacter(self->store, nullptr) : 0;
}

int32_t BrowsedOutfit(Screen* self)
{
    return self->store != nullptr ? Skarrow_CharacterStore_get_BrowsedOutfit(self->store, nullptr) : 0;
}

// The outfit a browse of the character shows: the selected one for the selected character, the
// remembered one otherwise.
int32_t OutfitToBrowse(Screen* self, int32_t character)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    if (profile != nullptr && Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr) == character)
        return Skarrow_PlayerProfile_GetSelectedOutfit(profile, character, nullptr);
    return self->store != nullptr ? Skarrow_CharacterStore_GetShownOutfit(self->store, character, nullptr)
                                  : 0;
}

// Binds the callback to the load object, so the answer comes back together with the character,
// build number and placement it was asked for. The load must be completely filled in before this
// call, because the callback reads those fields whenever the answer comes.
void LoadModel(Skarrow_CarouselModelLoad_t* load, int32_t outfit, QorvClass* callbackClass,
               const QorvMethod* onLoaded)
{
    auto* callback = qorv::codegen::New<Skarrow_CharacterModelLoaded_t>(callbackClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                     reinterpret_cast<QorvObject*>(load), onLoaded);
    Skarrow_CharacterModelLoader_Load(Text(std::to_string(load->character)), outfit, callback, nullptr);
}

// A new cell of the character under the cell row, in the model's name, initialised.
Skarrow_CharacterCell_t* MakeCell(Screen* self, int32_t position, int32_t character,
                                  VexelEngine_GameObject_t* model, bool notBrowsed, QorvClass* cellClass)
{
    if (!Alive(self->cellRow) || !Alive(self->cellPrefab))
        return nullptr;
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->cellRow, self->cellPrefab, nullptr);
    // Both the screen and the copy are checked again after the instantiation, before either is
    // touched.
    if (!Alive(self) || !Alive(made))
        return nullptr;
    // The cells stand in front of their slots and models.
    PlaceInCarousel(self, made, position, character);
    auto* cell = reinterpret_cast<Skarrow_CharacterCell_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(made, SkarrowUI::TypeOf(cellClass), nullptr));
    if (!Alive(cell))
        return nullptr;
    Skarrow_PlayerProfile_t* profile = Profile();
    // The cell keeps the model's transform and the outfit the profile has selected for this
    // character, or 0 without a profile.
    Skarrow_CharacterCell_Init(
        cell, position, character, TransformOfObject(model), notBrowsed,
        profile != nullptr ? Skarrow_PlayerProfile_GetSelectedOutfit(profile, character, nullptr) : 0,
        nullptr);
    return cell;
}

void SetLabelEnabled(Skarrow_UILabel_t* label, bool enabled)
{
    SetEnabled(label, enabled);
}

// Moves a label vertically and keeps its x and z, so the layout made in the scene stays as it is
// otherwise.
void SetLocalY(Skarrow_UILabel_t* label, float y)
{
    if (!Alive(label))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(label);
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.y = y;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

// Replaces the first {0} and the first {1}; further ones stay. "{0} day{1}" with "3" and "s"
// becomes "3 days". A text without a marker comes back unchanged. The second search runs over the
// result of the first, so a first argument containing {1} would be replaced too.
std::string ReplaceArguments(std::string text, const std::string& first, const std::string& second)
{
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, first);
    if (const size_t at = text.find("{1}"); at != std::string::npos)
        text.replace(at, 3, second);
    return text;
}

// A list without its element at the index, or with the item inserted there (the runtime's list
// offers neither): the list is made again of its class.
template <class Ops, class List> List* WithoutAt(List* list, int32_t index)
{
    // Takes the class from the given list, which must not be null. The given list is left
    // untouched, so the caller has to store the returned one in its field.
    List* made = Ops::New(reinterpret_cast<QorvObject*>(list)->klass);
    for (int32_t i = 0; i < Ops::Count(list); ++i)
        if (i != index)
            Ops::Add(made, Ops::Get(list, i));
    return made;
}

template <class Ops, class List, class E> List* WithInserted(List* list, int32_t index, E item)
{
    List* made = Ops::New(reinterpret_cast<QorvObject*>(list)->klass);
    const int32_t count = Ops::Count(list);
    // The loop runs one step past the last element so that an index equal to the count appends.
    // Inserting x into [a, b] at 1 gives [a, x, b], at 2 gives [a, b, x]. An index above the count
    // or below zero adds nothing, so callers limit it first.
    for (int32_t i = 0; i <= count; ++i)
    {
        if (i == index)
            Ops::Add(made, item);
        if (i < count)
            Ops::Add(made, Ops::Get(list, i));
    }
    return made;
}

// --- Slots and cells -----------------------------------------------------------------------------

extern "C" void Skarrow_CharacterCell_Init(Skarrow_CharacterCell_t* self, int32_t position, int32_t character,
                                           VexelEngine_Transform_t* model, bool notBrowsed, int32_t outfit,
                                           const QorvMethod*)
{
    NullCheck(self)->position = position;
    self->character = character;
    self->model = model;
    self->outfit = outfit;
    // Comes last, because the badge is decided by looking up the character stored just above.
    Skarrow_CharacterCell_ShowBadges(self, notBrowsed, nullptr);
}

// The badge marks a character the player has not seen yet; asking for it is not enough when the
// profile says it was seen. Without a profile the character counts as seen and the badge stays
// off.
extern "C" void Skarrow_CharacterCell_ShowBadges(Skarrow_CharacterCell_t* self, bool show, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    const bool seen = profile == nullptr ||
                      Skarrow_PlayerProfile_IsCharacterSeen(profile, NullCheck(self)->character, nullptr);
    SetActive(self->badge, show && !seen);
}

// Records the character as seen in the profile, so later ShowBadges calls keep the badge off as
// well. The badge is hidden here directly even when there is no profile to record it in.
extern "C" void Skarrow_CharacterCell_MarkSeen(Skarrow_CharacterCell_t* self, const QorvMethod*)
{
    if (Skarrow_PlayerProfile_t* profile = Profile())
        Skarrow_PlayerProfile_MarkCharacterSeen(profile, NullCheck(self)->character, nullptr);
    SetActive(self->badge, false);
}

extern "C" int32_t Skarrow_CharacterCell_get_Position(Skarrow_CharacterCell_t* self, const QorvMethod*)
{
    return NullCheck(self)->position;
}

extern "C" int32_t Skarrow_CharacterCell_get_Character(Skarrow_CharacterCell_t* self, const QorvMethod*)
{
    return NullCheck(self)->character;
}

// --- Model loads ---------------------------------------------------------------------------------

extern "C" void Skarrow_CarouselModelLoad_ctor(Skarrow_CarouselModelLoad_t*, const QorvMethod*) {}

// Receives the answer of one model load and decides who takes over the model. If the screen is
// gone or has been rebuilt since, the model is destroyed here, because nobody else holds it;
// otherwise one of the screen's two handlers takes it.
extern "C" void Skarrow_CarouselModelLoad_OnLoaded(Skarrow_CarouselModelLoad_t* self,
                                                   Skarrow_CharacterModelData_t* model, const QorvMethod*)
{
    Screen* screen = NullCheck(self)->screen;
    if (!Alive(screen))
    {
        if (Alive(model))
            Destroy(SkarrowUI::GameObjectOf(model));
        return;
    }
    // A load started in build 2 that answers after the screen has gone on to build 3 is dropped
    // here. It must not reach the handlers: OnModelLoaded would count it against the loads pending
    // for the new build and give it a place there.
    if (self->build != screen->buildNumber)
    {
        // An answer of the carousel's earlier build: the carousel it was for is gone.
        if (Alive(model))
            Destroy(SkarrowUI::GameObjectOf(model));
        return;
    }
    // A reload passes the whole load, since the name, parent and placement of the model it
    // replaces are stored there. A first load needs just the character and takes the next free
    // place.
    if (self->reload)
        Skarrow_CharacterScreen_OnModelReloaded(screen, self, model, nullptr);
    else
        Skarrow_CharacterScreen_OnModelLoaded(screen, self->character, model, nullptr);
}

// --- The screen ----------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterScreen_ctor(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ctor);
    // The lists exist from the start, because ClearCarousel and the load handlers use the models,
    // cells and slots without a null check. BuildCells later replaces the list of characters with
    // the store's.
    NullCheck(self)->characters =
        EntryOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterListEntry>"));
    self->models = ObjectOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.GameObject>"));
    self->cells = CellOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterCell>"));
    self->slots = SlotOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterSlot>"));
    self->firstShow = true;
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Sets a static flag, so no screen instance is needed. While it is set, Show leaves out its plain
// browse of the current character, and OnPopupClosedRefresh does that browse once the popups are
// closed.
extern "C" void Skarrow_CharacterScreen_MarkRefreshAfterPopup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_MarkRefreshAfterPopup);
    Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"))->refreshAfterPopup = true;
}

// The flags are static and outlive a single screen, so requests left over from an earlier one
// would act on the next if they were not cleared here.
extern "C" void Skarrow_CharacterScreen_ResetFlags(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ResetFlags);
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    flags->applySelectionPending = false;
    flags->rebuildPending = false;
    flags->scrollToFeaturedPending = false;
    flags->selectionPending = false;
    flags->refreshAfterPopup = false;
}

// Sets the screen up in an order the later steps rely on: the base screen, then the store, the
// spacing and centring of the grid, the current event, the carousel and the buy panel. After each
// call that may run other code the screen is checked again.
extern "C" void Skarrow_CharacterScreen_Setup(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    self->store = Skarrow_CharacterStore_get_Instance(nullptr);
    if (Alive(self->cellGrid))
    {
        // Must be known before BuildCells, because models, cells and slots are placed by
        // multiplying with it. Without a grid it keeps its earlier value, and the per-frame layout
        // methods return when it is zero or less.
        self->cellSpacing = self->cellGrid->cellWidth;
        self->centring = SkarrowUI::ComponentOf<Skarrow_ScrollCenterOnChild_t>(
            self->cellGrid, QORV_CLASS("Skarrow.ScrollCenterOnChild"));
    }
    // Stored before the carousel is built, so that NeedsRebuild compares later events with the one
    // this carousel was made for.
    self->activeEventKind =
        KindOf(RunningEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0), QORV_CLASS("Skarrow.ITimedEvent"));
    Skarrow_CharacterScreen_BuildCells(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_CharacterScreen_CreateBuyPanel(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr, true, true, true,
                                    0.0f, 0.0f, 0.0f, nullptr);
    // Update returns at once until this is set, so it never works on a half-prepared screen.
    if (Alive(self))
        self->isSetUp = true;
}

// Instantiates the buy panel under its parent and brings it to its first state. If the parent or
// prefab is missing, buyPanel stays as it was, and the refresh methods check it before each use.
extern "C" void Skarrow_CharacterScreen_CreateBuyPanel(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_CreateBuyPanel);
    if (!Alive(NullCheck(self)->buyPanelParent) || !Alive(self->buyPanelPrefab))
        return;
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->buyPanelParent, self->buyPanelPrefab, nullptr);
    if (!Alive(self) || !Alive(made))
        return;
    // A copy of an inactive prefab is switched on like a kept panel.
    SetActive(made, true);
    self->buyPanel = reinterpret_cast<Skarrow_CharacterBuyButton_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterBuyButton")), nullptr));
    VexelEngine_Transform_set_localPosition(TransformOfObject(made), Vector3f(62.0f, 14.0f, 0.0f), nullptr);
    Skarrow_CharacterScreen_UpdateOutfitSelector(self, Browsed(self), BrowsedOutfit(self), nullptr);
    if (!Alive(self) || !Alive(self->buyPanel))
        return;
    Skarrow_CharacterBuyButton_ApplyColorScheme(self->buyPanel, 1, nullptr);
    Skarrow_CharacterBuyButton_Init(self->buyPanel, 0, nullptr);
}

// Starts a new generation of the carousel: it takes the current list from the store and requests
// one model per character. The cells and slots are not made here but by OnModelLoaded as the
// models arrive. The lists are not emptied either, so a rebuild has to call ClearCarousel first.
extern "C" void Skarrow_CharacterScreen_BuildCells(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_BuildCells);
    NullCheck(self);
    if (self->store == nullptr)
        self->store = Skarrow_CharacterStore_get_Instance(nullptr);
    self->characters = Skarrow_CharacterStore_GetCharacterList(self->store, nullptr);
    self->nextPosition = 0;
    // Raised before the first request, as each load copies this number. Answers to requests of the
    // previous build then no longer match and are discarded.
    ++self->buildNumber;
    // Set to the full count before any request goes out, so that answers can count it down
    // correctly even if one comes during the loop. LateUpdate scrolls to the browsed character
    // when it reaches zero.
    self->loadsPending = self->characters != nullptr ? EntryOps::Count(self->characters) : 0;
    for (int32_t i = 0; self->characters != nullptr && i < EntryOps::Count(self->characters); ++i)
    {
        const int32_t character = EntryOps::Get(self->characters, i).Character;
        auto* load = qorv::codegen::New<Skarrow_CarouselModelLoad_t>(QORV_CLASS("Skarrow.CarouselModelLoad"));
        load->screen = self;
        load->character = character;
        load->build = self->buildNumber;
        LoadModel(load, Skarrow_CharacterStore_GetShownOutfit(self->store, character, nullptr),
                  QORV_CLASS("Skarrow.CharacterModelLoaded"),
                  QORV_METHOD("Skarrow.CarouselModelLoad::OnLoaded"));
    }
    if (Alive(self->modelStrip))
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(self->modelStrip,
                                                                                      kStripLayer, nullptr);
    if (Alive(self->cellRow))
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(self->cellRow,
                                                                                      kCellLayer, nullptr);
    if (Alive(self->cellGrid))
    {
        // Lays out what the grid holds at this moment. Slots that arrive later do not depend on
        // it, because PlaceInCarousel sets their position.
        VexelEngine_Component_SendMessage_String(reinterpret_cast<VexelEngine_Component_t*>(self->cellGrid),
                                                 QORV_STRING("Reposition"), nullptr);
        if (!Alive(self))
            return;
        if (Alive(self->cellGrid))
            qorv::codegen::CallVirtual<void>(reinterpret_cast<QorvObject*>(self->cellGrid),
                                             Skarrow_UIGrid_Reposition_Slot);
    }
    // The scroll cannot happen yet, as the slots to centre on come with the models. LateUpdate
    // carries it out later.
    if (Alive(self))
        self->scrollToBrowsedPending = true;
}

// Turns one answered load into a model on the strip, a cell in the row and a slot in the grid, all
// with the same position. The screen takes ownership of the model; ClearCarousel destroys it.
extern "C" void Skarrow_CharacterScreen_OnModelLoaded(Screen* self, int32_t character,
                                                      Skarrow_CharacterModelData_t* model,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_OnModelLoaded);
    // Counted down before the model is checked, because a load that failed was answered too.
    // Otherwise one missing model would keep LateUpdate waiting for its scroll for good.
    if (NullCheck(self)->loadsPending > 0)
        --self->loadsPending;
    if (!Alive(model))
    {
        LogError("CharacterScreen: no model for character " + std::to_string(character) + " in the carousel");
        return;
    }
    VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(model);
    // Without a strip there is nothing to hang the model on, so it is destroyed instead of being
    // left loose in the scene.
    if (!Alive(self->modelStrip))
    {
        Destroy(object);
        return;
    }
    // Equals the index the model gets in the list just below, which is what allows ModelAt and
    // UpdateCellVisibility to use a position as an index.
    const int32_t position = self->nextPosition;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(object),
                                        Text(CarouselName(position, character)), nullptr);
    ObjectOps::Add(self->models, object);
    VexelEngine_Transform_t* transform = TransformOfObject(object);
    // Passing false keeps the local values instead of the world placement; they are set explicitly
    // right after, so the strip's own scroll and scale apply to the model.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, TransformOfObject(self->modelStrip), false, nullptr);
    VexelEngine_Transform_set_localPosition(
        transform, Vector3f(float(position) * self->cellSpacing, 0.0f, 50.0f), nullptr);
    // The same 7 that UpdateCarouselScale gives models away from the centre, so a new model fits
    // in with its neighbours until the scroll enlarges it.
    VexelEngine_Transform_set_localScale(transform, Vector3f(7.0f, 7.0f, 7.0f), nullptr);
    VexelEngine_Transform_set_localRotation(
        transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(Vector3f(53.0f, 183.0f, 360.0f), nullptr),
        nullptr);
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(object, kStripLayer,
                                                                                  nullptr);
    // The badge is offered to every character but the browsed one, which is the one the player is
    // already looking at.
    if (Skarrow_CharacterCell_t* cell =
            MakeCell(self, position, character, object, character != Browsed(self),
                     QORV_CLASS("Skarrow.CharacterCell")))
    {
        CellOps::Add(self->cells, cell);
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
            SkarrowUI::GameObjectOf(cell), kCellLayer, nullptr);
    }
    if (!Alive(self))
        return;
    if (Alive(self->cellGrid) && Alive(self->slotPrefab))
    {
        VexelEngine_GameObject_t* made =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
                SkarrowUI::GameObjectOf(self->cellGrid), self->slotPrefab, nullptr);
        if (!Alive(self))
            return;
        if (Alive(made))
        {
            // The slot component is added at run time to the copied prefab. CentredPosition
            // depends on it to learn which place the centring has stopped at.
            auto* slot =
                reinterpret_cast<Skarrow_CharacterSlot_t*>(VexelEngine_GameObject_AddComponent_System_Type(
                    made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterSlot")), nullptr));
            if (Alive(slot))
            {
                slot->position = position;
                SlotOps::Add(self->slots, slot);
            }
            PlaceInCarousel(self, made, position, character);
        }
    }
    // Raised at the end, after the model, cell and slot have all used the old value. A load
    // without a model returns earlier and takes up no place.
    ++self->nextPosition;
}

// The screen controller's world camera and its 3D model camera on or off.
void SetMenuCamerasEnabled(bool on)
{
    Skarrow_ScreenController_t* controller = Controller();
    if (!Alive(controller))
        return;
    SetEnabled(controller->mainCamera, on);
    // Index 5 is read only when the array has at least six entries; with fewer, just the main
    // camera is switched.
    if (controller->cameras != nullptr && qorv::codegen::ArrayLength(controller->cameras) > 5)
        SetEnabled(qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, 5), on);
}

// Brings the screen up: it subscribes the handlers, rebuilds an outdated carousel, carries out a
// waiting selection and then decides which character to go to. The order of preference is the
// event's featured character, the selected character, and then the one browsed last.
extern "C" void Skarrow_CharacterScreen_Show(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_Show);
    if (NullCheck(self)->firstShow)
    {
        // Both cameras stay off for the frame of the first show. LateUpdate switches them on
        // again, or Hide does if the screen is closed before that.
        SetMenuCamerasEnabled(false);
        self->camerasPaused = true;
    }
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    // The refresh handler doubles as the mark that the screen is subscribed. Showing twice without
    // a Hide therefore adds nothing a second time, and a new handler or event belongs inside this
    // block and in the one in Hide.
    if (self->refreshHandler == nullptr)
    {
        QorvClass* actionClass = QORV_CLASS("System.Action");
        self->refreshHandler = SkarrowScreenHandlers::NewAction(
            actionClass, self, QORV_METHOD("Skarrow.CharacterScreen::Refresh"));
        self->eventChangedHandler = SkarrowScreenHandlers::NewAction(
            actionClass, self, QORV_METHOD("Skarrow.CharacterScreen::OnEventChanged"));
        self->selectionHandler = SkarrowScreenHandlers::NewAction(
            actionClass, self, QORV_METHOD("Skarrow.CharacterScreen::BrowseSelectedCharacter"));
        self->popupClosedHandler = SkarrowScreenHandlers::NewAction(
            actionClass, self, QORV_METHOD("Skarrow.CharacterScreen::OnPopupClosedRefresh"));
        self->popupShownHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"),
            self, QORV_METHOD("Skarrow.CharacterScreen::OnPopupShown"));
        self->outfitHandler = SkarrowScreenHandlers::NewIntAction(
            QORV_CLASS("System.Action<System.Int32>"), QORV_METHOD("System.Action<System.Int32>::.ctor"),
            self, QORV_METHOD("Skarrow.CharacterScreen::OnOutfitChosen"));
        auto* purchased = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
            QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(purchased),
                                         reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.CharacterScreen::OnCharacterPurchased"));
        self->purchasedHandler = purchased;
        if (Alive(self->outfitSelector))
            Skarrow_OutfitList_add_OutfitChosen(self->outfitSelector, self->outfitHandler, nullptr);
        if (self->store != nullptr)
        {
            Skarrow_CharacterStore_add_PurchaseCompleted(self->store, self->purchasedHandler, nullptr);
            Skarrow_CharacterStore_add_SocialLoginPopupClosed(self->store, self->refreshHandler, nullptr);
        }
        SkarrowEvents::Add(
            Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
            self->popupShownHandler);
        if (Skarrow_ScreenController_t* controller = Controller())
            Skarrow_ScreenController_add_AllPopupsClosed(controller, self->popupClosedHandler, nullptr);
        Skarrow_TimedEventManager_add_EventStarted(self->eventChangedHandler, nullptr);
        Skarrow_TimedEventManager_add_EventEnded(self->refreshHandler, nullptr);
        Skarrow_ScreenController_add_ApplicationResumed(self->refreshHandler, nullptr);
        Skarrow_CharacterStore_add_SelectionChanged(self->selectionHandler, nullptr);
    }
    // Done before the character is chosen, so that the scroll below works on the current carousel.
    // It does nothing while the strip is hidden; Update catches up when the strip returns.
    Skarrow_CharacterScreen_RebuildIfNeeded(self, nullptr);
    if (!Alive(self))
        return;
    // Left by a purchase whose selection could not be applied yet, for instance because the screen
    // was closed under a popup.
    if (flags->applySelectionPending)
    {
        Skarrow_CharacterScreen_ApplyBrowsedSelection(self, nullptr);
        flags->applySelectionPending = false;
    }
    // Asked once per screen instance. If the event features a character the carousel will go to
    // it, otherwise to the selected one; later shows keep the browsed character unless a flag is
    // set elsewhere.
    if (!self->featuredChecked && self->store != nullptr)
    {
        self->featuredChecked = true;
        bool found = false;
        Skarrow_CharacterStore_GetEventFeaturedCharacter(self->store, &found, nullptr);
        if (found)
            flags->scrollToFeaturedPending = true;
        else
            flags->selectionPending = true;
    }
    Skarrow_PlayerProfile_t* profile = Profile();
    // The featured character wins over a pending selection, whose flag is cleared too so that it
    // does not pull the carousel away at the next show. The scroll itself is left to LateUpdate.
    if (flags->scrollToFeaturedPending)
    {
        flags->scrollToFeaturedPending = false;
        flags->selectionPending = false;
        self->scrollToFeaturedLater = true;
    }
    else if (flags->selectionPending)
    {
        flags->selectionPending = false;
        const int32_t selected =
            profile != nullptr ? Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr) : 0;
        // The scroll only moves the carousel, and may find no slot while models are loading. The
        // browse after it shows the selected character and its details at once in either case.
        Skarrow_CharacterScreen_ScrollToCharacter(self, selected, nullptr);
        if (Alive(self))
            Skarrow_CharacterScreen_Browse(
                self, selected,
                profile != nullptr ? Skarrow_PlayerProfile_GetSelectedOutfit(profile, selected, nullptr) : 0,
                nullptr);
    }
    else if (self->firstCentreDone)
    {
        // While the flag is set the browse is left out here, since OnPopupClosedRefresh will do it
        // when the last popup closes.
        if (!flags->refreshAfterPopup)
            Skarrow_CharacterScreen_Browse(self, Browsed(self), BrowsedOutfit(self), nullptr);
    }
    else
        Skarrow_CharacterScreen_Update(self, nullptr);
    if (!Alive(self))
        return;
    // The outfit selector appears only for a character that has outfits to choose from. The
    // browsed character is read here, after the branches above may have changed it.
    SetActive(SkarrowUI::Alive(self->outfitSelector) ? SkarrowUI::GameObjectOf(self->outfitSelector)
                                                     : nullptr,
              Skarrow_CharacterShopFacts_GetOutfitCount(Browsed(self), nullptr) > 0);
    self->firstShow = false;
}

// Takes back what Show did, in particular each subscription. The static events would otherwise
// keep calling a hidden screen.
extern "C" void Skarrow_CharacterScreen_Hide(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (self->refreshHandler != nullptr)
    {
        if (Alive(self->outfitSelector))
            Skarrow_OutfitList_remove_OutfitChosen(self->outfitSelector, self->outfitHandler, nullptr);
        if (self->store != nullptr)
        {
            Skarrow_CharacterStore_remove_PurchaseCompleted(self->store, self->purchasedHandler, nullptr);
            Skarrow_CharacterStore_remove_SocialLoginPopupClosed(self->store, self->refreshHandler, nullptr);
        }
        SkarrowEvents::Remove(
            Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
            self->popupShownHandler);
        if (Skarrow_ScreenController_t* controller = Controller())
            Skarrow_ScreenController_remove_AllPopupsClosed(controller, self->popupClosedHandler, nullptr);
        Skarrow_TimedEventManager_remove_EventStarted(self->eventChangedHandler, nullptr);
        Skarrow_TimedEventManager_remove_EventEnded(self->refreshHandler, nullptr);
        Skarrow_ScreenController_remove_ApplicationResumed(self->refreshHandler, nullptr);
        Skarrow_CharacterStore_remove_SelectionChanged(self->selectionHandler, nullptr);
        // Clearing this one field is enough to mark the screen as unsubscribed; the next Show
        // makes all handlers anew and overwrites the others.
        self->refreshHandler = nullptr;
    }
    if (self->camerasPaused)
    {
        // Hidden within the frame of its first show: the end of that frame is not its own.
        self->camerasPaused = false;
        SetMenuCamerasEnabled(true);
    }
    if (self->store != nullptr)
        Skarrow_CharacterStore_ClearPendingLogin(self->store, nullptr);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    if (Alive(manager))
        Skarrow_UIManager_ResetMenuCharacter(manager, false, nullptr);
}

// Follows the carousel from frame to frame: it hides far places, browses the character that has
// come to the centre, and updates the timer and scales. After that it deals with popups covering
// the screen. Show also calls it directly when no character has been centred yet.
extern "C" void Skarrow_CharacterScreen_Update(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_Update);
    if (!NullCheck(self)->isSetUp)
        return;
    Skarrow_CharacterScreen_UpdateCellVisibility(self, nullptr);
    const int32_t position = CentredPosition(self, QORV_CLASS("Skarrow.CharacterSlot"));
    // No centred slot gives -1, and a place whose cell is being reloaded has no cell. In both
    // cases the browsed character stays as it is for this frame.
    if (Skarrow_CharacterCell_t* centred = position >= 0 ? CellAt(self, position) : nullptr)
    {
        const int32_t character = centred->character;
        // The first centring browses the character even if the store already names it as browsed,
        // because the details of this screen have not been filled for it yet.
        if (!self->firstCentreDone)
        {
            self->firstCentreDone = true;
            Skarrow_CharacterScreen_Browse(self, character,
                                           self->store != nullptr ? Skarrow_CharacterStore_GetShownOutfit(
                                                                        self->store, character, nullptr)
                                                                  : 0,
                                           nullptr);
            if (!Alive(self))
                return;
            if (Alive(centred))
                Skarrow_CharacterCell_MarkSeen(centred, nullptr);
        }
        else if (character != Browsed(self))
        {
            // Has to happen before Browse, which replaces the browsed character in the store and
            // with it the only link to the previous cell.
            if (Skarrow_CharacterCell_t* previous = CellOf(self, Browsed(self)))
                Skarrow_CharacterCell_ShowBadges(previous, false, nullptr);
            // Offers the badge to every cell away from the centre; ShowBadges still leaves it off
            // for characters already seen. The centred cell is marked as seen after the browse.
            for (int32_t i = 0; i < CellOps::Count(self->cells); ++i)
                if (Skarrow_CharacterCell_t* cell = CellOps::Get(self->cells, i);
                    Alive(cell) && cell->position != position)
                    Skarrow_CharacterCell_ShowBadges(cell, true, nullptr);
            Skarrow_CharacterScreen_Browse(self, character, OutfitToBrowse(self, character), nullptr);
            if (!Alive(self))
                return;
            if (Alive(centred))
                Skarrow_CharacterCell_MarkSeen(centred, nullptr);
        }
    }
    // The text is made only while the timer can be seen. RefreshBuyButtonState decides whether its
    // root is active.
    if (ActiveInHierarchy(self->eventTimerRoot))
    {
        Skarrow_TimedEventManager_t* events =
            Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
        const int64_t seconds =
            events != nullptr ? Skarrow_TimedEventManager_GetSecondsRemaining(events, nullptr) : 0;
        SetText(self->eventTimerLabel, Text(TimerText(seconds)));
    }
    Skarrow_CharacterScreen_UpdateCarouselScale(self, nullptr);
    Skarrow_ScreenController_t* controller = Controller();
    // Uses the overlay state of the previous frame, so the popup state is frozen while the loading
    // overlay is up. If a popup is open when the overlay comes in frame 5, frames 6 to 9 keep that
    // answer; with the overlay gone in frame 9, the popups are asked again in frame 10.
    if (!self->overlayActive)
        self->popupsOpen = Alive(controller) && Skarrow_ScreenController_get_HasPopups(controller, nullptr);
    self->overlayActive = Alive(controller) && ActiveInHierarchy(controller->loadingOverlay);
    if (self->popupsOpen || self->overlayActive)
    {
        // Acts only on the change to hidden, so the objects are not switched in every frame. The
        // return below also holds back the pending selection for as long as the carousel is
        // covered.
        if (self->stripVisible)
        {
            self->stripVisible = false;
            SetActive(self->modelStrip, false);
            SetActive(self->cellRow, false);
        }
        return;
    }
    if (!self->stripVisible)
    {
        // Set before RebuildIfNeeded, which returns at once while the strip counts as hidden. This
        // is where changes that came up behind a popup are caught up with.
        self->stripVisible = true;
        SetActive(self->modelStrip, true);
        SetActive(self->cellRow, true);
        Skarrow_CharacterScreen_RebuildIfNeeded(self, nullptr);
        if (!Alive(self))
            return;
        Skarrow_CharacterScreen_RefreshDetails(self, nullptr);
        if (!Alive(self))
            return;
    }
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    if (flags->applySelectionPending)
    {
        // Cleared before the call, so a request raised while the selection is being applied stays
        // for the next frame.
        flags->applySelectionPending = false;
        Skarrow_CharacterScreen_ApplyBrowsedSelection(self, nullptr);
    }
}

// Finishes work put off from earlier in the frame or from a build: the cameras, then a scroll to
// the featured character, then the scroll to the browsed one.
extern "C" void Skarrow_CharacterScreen_LateUpdate(Screen* self, const QorvMethod*)
{
    if (NullCheck(self)->camerasPaused)
    {
        self->camerasPaused = false;
        SetMenuCamerasEnabled(true);
    }
    if (self->scrollToFeaturedLater)
    {
        self->scrollToFeaturedLater = false;
        Skarrow_CharacterScreen_ScrollToFeaturedCharacter(self, nullptr);
        // One scroll per frame is enough; a pending scroll to the browsed character is looked at
        // in the next frame at the earliest.
        return;
    }
    // The scroll to the browsed character waits until every model of the carousel was answered.
    if (self->scrollToBrowsedPending && self->loadsPending == 0)
    {
        self->scrollToBrowsedPending = false;
        Skarrow_CharacterScreen_ScrollToCharacter(self, Browsed(self), nullptr);
    }
}

// Keeps only the places near the centre active. With a spacing of 200 and the strip at x -600 the
// centre is 3, so places 0 to 7 are shown and the rest are switched off. The sign of x is dropped,
// as the distance from the start is what counts.
extern "C" void Skarrow_CharacterScreen_UpdateCellVisibility(Screen* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->modelStrip) || self->cellSpacing <= 0.0f)
        return;
    const float x = VexelEngine_Transform_get_localPosition(TransformOfObject(self->modelStrip), nullptr).x;
    const int32_t centre = VexelEngine_Mathf_RoundToInt(std::fabs(x) / self->cellSpacing, nullptr);
    for (int32_t i = 0; self->models != nullptr && i < ObjectOps::Count(self->models); ++i)
    {
        const bool shown = std::abs(i - centre) <= kVisibleSide;
        SetActive(ObjectOps::Get(self->models, i), shown);
        // Cells are looked up by position, so a place without a cell is simply passed over while
        // its model is still switched.
        if (Skarrow_CharacterCell_t* cell = CellAt(self, i))
            SetActive(SkarrowUI::GameObjectOf(cell), shown);
    }
}

// Enlarges the models near the centre. It works from the scroll panel's offset and does nothing
// until that has moved by more than one unit since the last pass, which spares a resting carousel
// the work.
extern "C" void Skarrow_CharacterScreen_UpdateCarouselScale(Screen* self, const QorvMethod*)
{
    if (!Alive(NullCheck(self)->scrollPanel) || self->cellSpacing <= 0.0f)
        return;
    const float x = std::fabs(
        VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(self->scrollPanel), nullptr).x);
    if (std::fabs(x - self->lastScrollX) <= 1.0f)
        return;
    const int32_t centre = VexelEngine_Mathf_RoundToInt(x / self->cellSpacing, nullptr);
    const int32_t count = self->models != nullptr ? ObjectOps::Count(self->models) : 0;
    // Both ends are held within the list, so near the first or last character the window just gets
    // shorter.
    const int32_t from = centre - kVisibleSide > 0 ? centre - kVisibleSide : 0;
    const int32_t to = centre + kVisibleSide < count ? centre + kVisibleSide : count;
    for (int32_t i = from; i < to; ++i)
    {
        VexelEngine_Transform_t* model = TransformOfObject(ModelAt(self, i));
        if (model == nullptr)
            continue;
        // The scale falls from 10 at the centre to 7 at one and a half spacings. With a spacing of
        // 200 and an offset of 600, model 3 gets 10, model 4 has the ratio 200 / 300 and gets
        // about 7.8, and model 5 is past the end and gets 7.
        const float scale = VexelEngine_Mathf_SmoothStep(
            10.0f, 7.0f, std::fabs(x - self->cellSpacing * float(i)) / (self->cellSpacing * 1.5f), nullptr);
        VexelEngine_Transform_set_localScale(model, Vector3f(scale, scale, scale), nullptr);
    }
    self->lastScrollX = x;
}

// The common way to switch to another character or outfit. The pair goes into the store first,
// because RefreshDetails takes no arguments and reads it from there; the menu's large character
// and the screen's texts follow.
extern "C" void Skarrow_CharacterScreen_Browse(Screen* self, int32_t character, int32_t outfit,
                                               const QorvMethod*)
{
    if (NullCheck(self)->store != nullptr)
    {
        Skarrow_CharacterStore_set_BrowsedCharacter(self->store, character, nullptr);
        Skarrow_CharacterStore_set_BrowsedOutfit(self->store, outfit, nullptr);
    }
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    if (Alive(manager))
        Skarrow_UIManager_ShowMenuCharacter(manager, character, outfit, false, nullptr);
    if (!Alive(self))
        return;
    Skarrow_CharacterScreen_RefreshDetails(self, nullptr);
    if (Alive(self))
        Skarrow_CharacterScreen_UpdateOutfitSelector(self, character, outfit, nullptr);
}

// Shows the outfits of one character and marks the given one. It also has a lasting effect: an
// owned outfit becomes the character's selected one in the profile. A character without outfits
// hides the selector and changes nothing else.
extern "C" void Skarrow_CharacterScreen_UpdateOutfitSelector(Screen* self, int32_t character, int32_t outfit,
                                                             const QorvMethod*)
{
    if (!Alive(NullCheck(self)->outfitSelector))
        return;
    const bool shown = Skarrow_CharacterShopFacts_GetOutfitCount(character, nullptr) > 0;
    SetActive(SkarrowUI::GameObjectOf(self->outfitSelector), shown);
    if (!shown)
        return;
    // The list is filled before Choose below, so the outfit to mark belongs to this character's
    // entries and not to the previous one's.
    Skarrow_OutfitList_Fill(self->outfitSelector, Skarrow_OutfitListEntry_ForCharacter(character, nullptr),
                            nullptr);
    // The browsed outfit becomes the character's remembered one only when the player owns it: a
    // remembered outfit of the selected character is the one it plays with.
    Skarrow_PlayerProfile_t* profile = Profile();
    if (profile != nullptr && Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr))
        Skarrow_PlayerProfile_SetSelectedOutfit(profile, character, outfit, nullptr);
    if (Alive(self->outfitSelector))
        Skarrow_OutfitList_Choose(self->outfitSelector, character, outfit, nullptr);
}

// Asking has side effects: it clears the rebuild flag and stores the new event kind. A true answer
// is therefore given once for these causes, and the caller has to rebuild at once or the change is
// lost.
extern "C" bool Skarrow_CharacterScreen_NeedsRebuild(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_NeedsRebuild);
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    if (flags->rebuildPending)
    {
        flags->rebuildPending = false;
        return true;
    }
    const int32_t kind =
        KindOf(RunningEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0), QORV_CLASS("Skarrow.ITimedEvent"));
    // When an event of kind 3 ends, the kind becomes 0 and differs from the stored 3, so the
    // carousel is made again without it. An event that gives way to another of the same kind is
    // not noticed here.
    if (kind != NullCheck(self)->activeEventKind)
    {
        self->activeEventKind = kind;
        return true;
    }
    // Compares the cells with the character list place by place. A place without a cell is still
    // loading and does not count as a difference.
    for (int32_t i = 0; self->characters != nullptr && i < EntryOps::Count(self->characters); ++i)
    {
        Skarrow_CharacterCell_t* cell = CellAt(self, i);
        if (cell != nullptr && cell->character != EntryOps::Get(self->characters, i).Character)
            return true;
    }
    return false;
}

// The strip is tested first on purpose: NeedsRebuild uses up the reason for a rebuild, so it must
// not be asked while the strip is hidden and the rebuild cannot follow.
extern "C" void Skarrow_CharacterScreen_RebuildIfNeeded(Screen* self, const QorvMethod*)
{
    if (!NullCheck(self)->stripVisible || !Skarrow_CharacterScreen_NeedsRebuild(self, nullptr))
        return;
    Skarrow_CharacterScreen_ClearCarousel(self, nullptr);
    if (Alive(self))
        Skarrow_CharacterScreen_BuildCells(self, nullptr);
}

// Destroys the objects of the carousel and puts the scroll back to its start, so that BuildCells
// can begin at place 0. Loads still under way are not cancelled here; their answers fail the build
// number check and are dropped.
extern "C" void Skarrow_CharacterScreen_ClearCarousel(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ClearCarousel);
    NullCheck(self);
    for (int32_t i = 0; i < ObjectOps::Count(self->models); ++i)
        Destroy(ObjectOps::Get(self->models, i));
    for (int32_t i = 0; i < CellOps::Count(self->cells); ++i)
        if (Skarrow_CharacterCell_t* cell = CellOps::Get(self->cells, i); Alive(cell))
            Destroy(SkarrowUI::GameObjectOf(cell));
    for (int32_t i = 0; i < SlotOps::Count(self->slots); ++i)
        if (Skarrow_CharacterSlot_t* slot = SlotOps::Get(self->slots, i); Alive(slot))
            Destroy(SkarrowUI::GameObjectOf(slot));
    // Emptied in place after the objects are gone, since BuildCells and the load handlers only
    // ever add to these lists.
    ObjectOps::Clear(self->models);
    CellOps::Clear(self->cells);
    SlotOps::Clear(self->slots);
    if (Alive(self->cellGrid))
    {
        VexelEngine_Transform_t* grid = SkarrowUI::TransformOf(self->cellGrid);
        const int32_t children = VexelEngine_Transform_get_childCount_Wrapper(grid, nullptr);
        // Also catches children that never got into the slot list. Going from the last child to
        // the first keeps the remaining indexes valid even if a destroyed child leaves the parent
        // at once.
        for (int32_t i = children - 1; i >= 0; --i)
            Destroy(SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(grid, i, nullptr)));
    }
    if (VexelEngine_Transform_t* row = TransformOfObject(self->cellRow))
        VexelEngine_Transform_set_localPosition(row, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    // The strip loses only its scroll in x; its height and depth come from the scene and are kept.
    if (VexelEngine_Transform_t* strip = TransformOfObject(self->modelStrip))
    {
        SetActive(self->modelStrip, true);
        Vector3f at = VexelEngine_Transform_get_localPosition(strip, nullptr);
        at.x = 0.0f;
        VexelEngine_Transform_set_localPosition(strip, at, nullptr);
    }
    if (Alive(self->scrollPanel))
    {
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self->scrollPanel),
                                                Vector3f(0.0f, 0.0f, 0.0f), nullptr);
        // Reset together with the panel's position, so the visible window does not keep the shift
        // of the old scroll.
        Skarrow_UIPanel_set_clipOffset(self->scrollPanel, Vector2f(0.0f, 0.0f), nullptr);
        auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(self->scrollPanel,
                                                                     QORV_CLASS("Skarrow.SpringPanel"));
        if (Alive(spring))
        {
            // Switched off as well as destroyed, so that it cannot move the panel any more
            // whenever the destruction takes effect.
            SetEnabled(spring, false);
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(spring),
                                                          nullptr);
        }
    }
    // The centred object was one of the destroyed slots. With it cleared, CentredPosition gives -1
    // until the new carousel is centred.
    if (Alive(self->centring))
        Skarrow_ScrollCenterOnChild_ClearCenteredObject(self->centring, nullptr);
    self->lastScrollX = 0.0f;
}

// Finds the place of a character and centres its slot. When that character is already browsed and
// a slot is centred, it refreshes the browse instead of scrolling. It does nothing when the
// carousel has no slots yet.
extern "C" void Skarrow_CharacterScreen_ScrollToCharacter(Screen* self, int32_t character,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ScrollToCharacter);
    NullCheck(self);
    const int32_t count = Count(self);
    if (count == 0)
        return;
    // The position of the character's cell; a cell that reloads (a purchase reloads the bought
    // character's model and cell) has none until its model comes, and the carousel's list, in
    // the order of the positions, still holds the character at its place.
    int32_t position = -1;
    // Looks the character up among the existing cells first, since their stored character is
    // certain to match what stands at that place.
    for (int32_t i = 0; i < count && position < 0; ++i)
        if (Skarrow_CharacterCell_t* cell = CellAt(self, i); cell != nullptr && cell->character == character)
            position = i;
    for (int32_t i = 0; position < 0 && self->characters != nullptr && i < EntryOps::Count(self->characters) &&
                        i < count;
         ++i)
        if (EntryOps::Get(self->characters, i).Character == character && CellAt(self, i) == nullptr)
            position = i;
    // A character that is not in the carousel leads to the last place: with 12 slots that is
    // position 11.
    if (position < 0)
        position = count - 1;
    Skarrow_CharacterCell_t* cell = CellAt(self, position);
    if (CentredPosition(self, QORV_CLASS("Skarrow.CharacterSlot")) >= 0 && cell != nullptr &&
        cell->character == Browsed(self))
    {
        Skarrow_CharacterScreen_Browse(self, Browsed(self), BrowsedOutfit(self), nullptr);
        return;
    }
    // The slot remains when a cell is reloaded, so the scroll has a target even while the model of
    // that place is missing.
    Skarrow_CharacterSlot_t* slot = SlotAt(self, position);
    if (!Alive(self->centring) || slot == nullptr)
        return;
    Skarrow_ScrollCenterOnChild_CenterOn(self->centring, SkarrowUI::TransformOf(slot), true, nullptr);
    if (Alive(self) && Alive(self->centring))
        Skarrow_ScrollCenterOnChild_Recenter(self->centring, nullptr);
}

// Asks for the event's character at the moment of the scroll and leaves the carousel where it is
// when there is none.
extern "C" void Skarrow_CharacterScreen_ScrollToFeaturedCharacter(Screen* self, const QorvMethod*)
{
    bool found = false;
    const int32_t character = Skarrow_CharacterBuyButton_GetEventCharacter(&found, nullptr);
    if (found)
        Skarrow_CharacterScreen_ScrollToCharacter(NullCheck(self), character, nullptr);
}

// Browses the character in the outfit it shows, rebuilding the carousel first when it needs it.
void BrowseShownOutfit(Screen* self, int32_t character)
{
    const int32_t outfit = Skarrow_CharacterStore_GetShownOutfit(self->store, character, nullptr);
    // The browsed pair is stored before the rebuild, because new cells compare themselves with it
    // for their badge and the scroll after the build goes to it.
    Skarrow_CharacterStore_set_BrowsedCharacter(self->store, character, nullptr);
    Skarrow_CharacterStore_set_BrowsedOutfit(self->store, outfit, nullptr);
    Skarrow_CharacterScreen_RebuildIfNeeded(self, nullptr);
    if (Alive(self))
        Skarrow_CharacterScreen_Browse(self, character, outfit, nullptr);
}

// Runs when a timed event starts. An event without a character of its own leaves the browsed one
// alone.
extern "C" void Skarrow_CharacterScreen_OnEventChanged(Screen* self, const QorvMethod*)
{
    bool found = false;
    const int32_t character = Skarrow_CharacterBuyButton_GetEventCharacter(&found, nullptr);
    if (!found || NullCheck(self)->store == nullptr)
        return;
    BrowseShownOutfit(self, character);
}

// Follows a change of the selected character announced by the store, so the screen shows the new
// selection even if it was made elsewhere.
extern "C" void Skarrow_CharacterScreen_BrowseSelectedCharacter(Screen* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    if (profile == nullptr || NullCheck(self)->store == nullptr)
        return;
    const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    BrowseShownOutfit(self, character);
}

// Shared by several events: a closed login popup, the end of a timed event and the return of the
// application. Each can change prices, locks or the list, so the carousel is checked as well as
// the texts.
extern "C" void Skarrow_CharacterScreen_Refresh(Screen* self, const QorvMethod*)
{
    Skarrow_CharacterScreen_RebuildIfNeeded(NullCheck(self), nullptr);
    if (Alive(self))
        Skarrow_CharacterScreen_RefreshDetails(self, nullptr);
}

// Keeps the browsed character and swaps only its outfit, in the store first and then in the menu.
// Nothing is selected for play by this alone, but an owned outfit is remembered through the
// selector update in RefreshDetails.
extern "C" void Skarrow_CharacterScreen_OnOutfitChosen(Screen* self, int32_t outfit, const QorvMethod*)
{
    if (NullCheck(self)->store != nullptr)
        Skarrow_CharacterStore_set_BrowsedOutfit(self->store, outfit, nullptr);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    if (Alive(manager))
        Skarrow_UIManager_ShowMenuCharacter(manager, Browsed(self), outfit, false, nullptr);
    if (Alive(self))
        Skarrow_CharacterScreen_RefreshDetails(self, nullptr);
}

// Shows the bought pair at once but only requests its selection. Update applies it when no popup
// or overlay covers the carousel any more, or the next Show does.
extern "C" void Skarrow_CharacterScreen_OnCharacterPurchased(Screen* self, int32_t character, int32_t outfit,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_OnCharacterPurchased);
    Skarrow_CharacterScreen_Browse(NullCheck(self), character, outfit, nullptr);
    Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"))->applySelectionPending = true;
    // An outfit below 1 means the character itself was bought, so there is no outfit purchase to
    // report.
    if (outfit < 1)
        return;
    if (Skarrow_OutfitEntry_t* bought = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr))
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("CharacterOutfitPurchased"), QORV_STRING("outfit"),
                                          Skarrow_Strings_Get(bought->nameTextId, nullptr), nullptr);
}

// Makes the pair the menu shows the player's selection. Both the character and the outfit must be
// unlocked; otherwise nothing is changed, so browsing a locked one can never select it.
extern "C" void Skarrow_CharacterScreen_ApplyBrowsedSelection(Screen* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    // Without a menu presenter the browsed pair is what the menu would show.
    const int32_t character =
        Alive(manager) ? Skarrow_UIManager_get_ShownCharacter(manager, nullptr) : Browsed(self);
    const int32_t outfit =
        Alive(manager) ? Skarrow_UIManager_get_ShownOutfit(manager, nullptr) : BrowsedOutfit(self);
    Skarrow_PlayerProfile_t* profile = Profile();
    if (profile == nullptr || !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr) ||
        !Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr))
        return;
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, character, nullptr);
    Skarrow_PlayerProfile_SetSelectedOutfit(profile, character, outfit, nullptr);
    // The displays are brought up to date after the profile was written, since the selector and
    // the buy panel read their state from there.
    Skarrow_CharacterScreen_UpdateOutfitSelector(self, character, outfit, nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->buyPanel))
        Skarrow_CharacterBuyButton_Refresh(self->buyPanel, false, 0, nullptr);
    // The carousel's copy of the character still wears the earlier outfit, so its model is loaded
    // again in the new one.
    if (Alive(self))
        Skarrow_CharacterScreen_ReloadCellModel(self, character, outfit, nullptr);
}

// Replaces one model of the carousel by the same character in another outfit. The old model and
// its cell are removed right away, and OnModelReloaded puts the new ones in their place when the
// load answers. The slot stays.
extern "C" void Skarrow_CharacterScreen_ReloadCellModel(Screen* self, int32_t character, int32_t outfit,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_ReloadCellModel);
    NullCheck(self);
    const std::string id = std::to_string(character);
    for (int32_t i = 0; i < ObjectOps::Count(self->models); ++i)
    {
        VexelEngine_GameObject_t* model = ObjectOps::Get(self->models, i);
        if (!Alive(model))
            continue;
        const std::string name = Utf8(
            VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(model), nullptr));
        // The name "03_12" has the character from its fourth letter on, so "12" matches character
        // 12. Names shorter than four letters cannot hold one.
        if (name.size() < 4 || name.substr(3) != id)
            continue;
        VexelEngine_Transform_t* transform = TransformOfObject(model);
        auto* load = qorv::codegen::New<Skarrow_CarouselModelLoad_t>(QORV_CLASS("Skarrow.CarouselModelLoad"));
        // Everything the new model needs is copied before the old one is destroyed. The build
        // number goes along, so a rebuild in the meantime makes the answer void.
        load->screen = self;
        load->character = character;
        load->reload = true;
        load->build = self->buildNumber;
        load->position = i;
        load->name = Text(name);
        load->parent = VexelEngine_Transform_get_parent(transform, nullptr);
        load->localPosition = VexelEngine_Transform_get_localPosition(transform, nullptr);
        load->localScale = VexelEngine_Transform_get_localScale(transform, nullptr);
        load->localRotation = VexelEngine_Transform_get_localRotation(transform, nullptr);
        // Until the new model is inserted, the models after this place sit one index lower than
        // their position.
        self->models = WithoutAt<ObjectOps>(self->models, i);
        Destroy(model);
        if (Skarrow_CharacterCell_t* cell = CellOf(self, character))
        {
            // The cell is found by identity in the list, because its index need not equal its
            // position.
            for (int32_t c = 0; c < CellOps::Count(self->cells); ++c)
                if (CellOps::Get(self->cells, c) == cell)
                {
                    self->cells = WithoutAt<CellOps>(self->cells, c);
                    break;
                }
            Destroy(SkarrowUI::GameObjectOf(cell));
        }
        // Requested only after the old model and cell have left the lists, so the answer finds the
        // place free. The return after it ends the search, as a loop over the replaced list must
        // not go on.
        LoadModel(load, outfit, QORV_CLASS("Skarrow.CharacterModelLoaded"),
                  QORV_METHOD("Skarrow.CarouselModelLoad::OnLoaded"));
        return;
    }
}

// Puts a reloaded model where the old one stood, using the name and placement saved in the load,
// and makes a new cell for it. Keeping the name matters, because the next reload finds the model
// by it.
extern "C" void Skarrow_CharacterScreen_OnModelReloaded(Screen* self, Skarrow_CarouselModelLoad_t* load,
                                                        Skarrow_CharacterModelData_t* model,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_OnModelReloaded);
    NullCheck(self);
    NullCheck(load);
    // Without a model the place keeps its slot but has neither model nor cell until the carousel
    // is built again.
    if (!Alive(model))
    {
        LogError("CharacterScreen: no model for character " + std::to_string(load->character) +
                 " in the carousel");
        return;
    }
    VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(model);
    // The parent was remembered when the load began and may be gone by now; the model then has no
    // place and is destroyed.
    if (!Alive(load->parent))
    {
        Destroy(object);
        return;
    }
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(object), load->name, nullptr);
    VexelEngine_Transform_t* transform = TransformOfObject(object);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, load->parent, false,
                                                                          nullptr);
    // The local values are written after the parent is set, because they were measured relative to
    // it.
    VexelEngine_Transform_set_localPosition(transform, load->localPosition, nullptr);
    VexelEngine_Transform_set_localScale(transform, load->localScale, nullptr);
    VexelEngine_Transform_set_localRotation(transform, load->localRotation, nullptr);
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(object, kStripLayer,
                                                                                  nullptr);
    // Several reloads may be under way at once, so the list can be shorter than the saved
    // position. A model for place 5 that finds only 4 models is appended at index 4.
    const int32_t at =
        load->position <= ObjectOps::Count(self->models) ? load->position : ObjectOps::Count(self->models);
    self->models = WithInserted<ObjectOps>(self->models, at, object);
    // Made without the badge offer, as the character was just selected by the player and is
    // nothing new.
    if (Skarrow_CharacterCell_t* cell = MakeCell(self, load->position, load->character, object, false,
                                                 QORV_CLASS("Skarrow.CharacterCell")))
    {
        const int32_t cellAt = at <= CellOps::Count(self->cells) ? at : CellOps::Count(self->cells);
        self->cells = WithInserted<CellOps>(self->cells, cellAt, cell);
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
            SkarrowUI::GameObjectOf(cell), kCellLayer, nullptr);
    }
}

// A tap on the carousel selects the browsed character if the player owns it. The checks come
// before the tap is passed to the centring, so a tap on a locked character does not move the
// carousel either.
extern "C" void Skarrow_CharacterScreen_OnTap(Screen* self, float x, float y, const QorvMethod*)
{
    NullCheck(self);
    const int32_t character = Browsed(self);
    // A character with the social price needs an open session, and a login still under way blocks
    // the tap until it is settled.
    if (Skarrow_CharacterBuyButton_GetPriceKind(character, nullptr) == kSocialPriceKind)
    {
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        const bool loggedIn =
            social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
        const bool pending =
            self->store != nullptr && Skarrow_CharacterStore_get_IsSocialLoginPending(self->store, nullptr);
        if (!loggedIn || pending)
            return;
    }
    Skarrow_PlayerProfile_t* profile = Profile();
    const int32_t outfit = BrowsedOutfit(self);
    // The browsed outfit must be the one the carousel shows for this character, so the tap cannot
    // select an outfit other than the one on the tapped model.
    if (profile == nullptr || self->store == nullptr ||
        Skarrow_CharacterStore_GetShownOutfit(self->store, character, nullptr) != outfit ||
        !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr))
        return;
    if (!Alive(self->centring) ||
        !Skarrow_ScrollCenterOnChild_CenterOnPosition(self->centring, x, y, nullptr))
        return;
    if (!Alive(self))
        return;
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    // Comes before ApplyBrowsedSelection, which takes its pair from the menu manager and not from
    // the store.
    if (Alive(manager))
        Skarrow_UIManager_SelectShownOutfit(manager, outfit, nullptr);
    if (!Alive(self))
        return;
    Skarrow_CharacterScreen_ApplyBrowsedSelection(self, nullptr);
    if (Alive(self) && Alive(self->tapSound))
        Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip(self->tapSound, nullptr);
}

// Fills the whole detail area for the browsed pair: the event texts, buy panel, names, outfit
// selector and finally the state of the buy button. The profile and event are asked afresh, so it
// can be called after any change.
extern "C" void Skarrow_CharacterScreen_RefreshDetails(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_RefreshDetails);
    NullCheck(self);
    const int32_t character = Browsed(self);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    Skarrow_OutfitEntry_t* outfit =
        Skarrow_CharacterShopFacts_GetOutfit(character, BrowsedOutfit(self), nullptr);
    Skarrow_PlayerProfile_t* profile = Profile();
    const bool unlocked =
        profile != nullptr && Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr);
    const bool eventOffer = Skarrow_CharacterBuyButton_IsCharacterEventRunning(nullptr);
    const int32_t kind =
        KindOf(RunningEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0), QORV_CLASS("Skarrow.ITimedEvent"));
    Skarrow_CharacterBuyButton_t* buy = Alive(self->buyPanel) ? self->buyPanel : nullptr;
    if (buy != nullptr)
        Skarrow_CharacterBuyButton_SetButtonBehaviourEnabled(buy, eventOffer && IsCharacterKind(kind),
                                                             nullptr);
    Skarrow_CharacterScreen_RefreshEventTexts(self, nullptr);
    if (!Alive(self))
        return;
    if (buy != nullptr)
    {
        // The first matching case wins: an unlocked character needs no offer, an event offer goes
        // before the seasonal countdown, and whatever is left clears the labels. An outfit record
        // takes the pair out of the middle two, since they concern the character itself.
        if (unlocked)
        {
            if (kind == kFeaturedEventKind && Alive(buy->accentA))
                Skarrow_UIWidget_set_color(buy->accentA, Colour(17), nullptr);
        }
        else if (eventOffer && outfit == nullptr)
            Skarrow_CharacterBuyButton_ApplyColorScheme(buy, 0, nullptr);
        else if (entry != nullptr && entry->isSeasonal && outfit == nullptr)
        {
            Skarrow_CharacterBuyButton_ApplyColorScheme(buy, 1, nullptr);
            System_TimeSpan_t left = Skarrow_PlayerProfile_GetCharacterTimeLeft(character, nullptr);
            // Counts full days: 2 days and 23 hours give 2, and anything under 24 hours gives 0
            // and so the texts for the last day. Time that has run out also counts as 0.
            const int64_t days = left._ticks > 0 ? left._ticks / (kTicksPerSecond * 86400) : 0;
            if (days < 1)
            {
                SetTextOf(buy->accentB, 712);
                SetTextOf(buy->accentC, 713);
            }
            else
            {
                // The second argument is the plural ending: 1 day fills in "1" and an empty text,
                // 3 days fill in "3" and "s".
                SetText(buy->accentB, Text(ReplaceArguments(Utf8(Skarrow_Strings_Get(715, nullptr)),
                                                            std::to_string(days), days == 1 ? "" : "s")));
                SetTextOf(buy->accentC, 714);
            }
            // Size and heights are set each time, because RefreshBuyButtonState gives the same
            // labels other values for a locked outfit.
            if (Alive(buy->accentB))
                Skarrow_UILabel_set_fontSize(buy->accentB, 10, nullptr);
            SetLocalY(buy->accentB, 6.0f);
            SetLocalY(buy->accentC, -5.0f);
        }
        else
        {
            SetText(buy->accentB, Text(""));
            SetText(buy->accentC, Text(""));
            SetLabelEnabled(buy->accentB, false);
            SetLabelEnabled(buy->accentC, false);
            SetEnabled(buy->accentA, false);
        }
    }
    // A character missing from the catalogue leaves the labels as they were. A second text id of 0
    // means there is no description.
    if (entry != nullptr)
    {
        SetText(self->characterNameLabel, Skarrow_Strings_Get(entry->nameTextId, nullptr));
        QorvString* description =
            entry->secondTextId != 0 ? Skarrow_Strings_Get(entry->secondTextId, nullptr) : nullptr;
        SetText(self->descriptionLabel, description);
    }
    Skarrow_CharacterScreen_UpdateOutfitSelector(self, character, BrowsedOutfit(self), nullptr);
    if (!Alive(self))
        return;
    // Runs after the cases above and has the last word on which labels of the buy panel are
    // visible. The panel's own Refresh follows when these settings are made.
    Skarrow_CharacterScreen_RefreshBuyButtonState(self, character, BrowsedOutfit(self), nullptr);
    if (Alive(self) && Alive(self->buyPanel))
        Skarrow_CharacterBuyButton_Refresh(self->buyPanel, false, 0, nullptr);
}

// Decides which parts of the buy panel are visible. An outfit with price 0 that is not unlocked
// counts as locked; with no outfit record, a seasonal character not yet unlocked counts as
// limited. The two exclude each other, and without a profile neither applies.
extern "C" void Skarrow_CharacterScreen_RefreshBuyButtonState(Screen* self, int32_t character, int32_t outfit,
                                                              const QorvMethod*)
{
    NullCheck(self);
    Skarrow_OutfitEntry_t* record = Skarrow_CharacterShopFacts_GetOutfit(character, outfit, nullptr);
    Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(character, nullptr);
    Skarrow_PlayerProfile_t* profile = Profile();
    bool lockedOutfit = false;
    bool limitedLocked = false;
    if (record != nullptr)
        lockedOutfit = record->price == 0 && profile != nullptr &&
                       !Skarrow_PlayerProfile_IsOutfitUnlocked(profile, character, outfit, nullptr);
    else
        limitedLocked = entry != nullptr && entry->isSeasonal && profile != nullptr &&
                        !Skarrow_PlayerProfile_IsCharacterUnlocked(profile, character, nullptr);
    const bool eventOffer = Skarrow_CharacterBuyButton_IsCharacterEventRunning(nullptr);
    Skarrow_CharacterBuyButton_t* buy = Alive(self->buyPanel) ? self->buyPanel : nullptr;
    if (buy != nullptr)
    {
        // The two labels give way to an event offer, while accentA further down stays visible for
        // the offer as well.
        SetLabelEnabled(buy->accentB, (limitedLocked || lockedOutfit) && !eventOffer);
        SetLabelEnabled(buy->accentC, (limitedLocked || lockedOutfit) && !eventOffer);
        SetEnabled(buy->accentA, limitedLocked || lockedOutfit || eventOffer);
        Skarrow_CharacterBuyButton_SetButtonBehaviourEnabled(buy, eventOffer, nullptr);
    }
    // Uses the event kind stored by Setup or the last NeedsRebuild, not a fresh query. Switching
    // this root on is also what makes Update write the remaining time.
    SetActive(self->eventTimerRoot, eventOffer && self->activeEventKind == kFeaturedEventKind);
    SetActive(self->eventBadge, Skarrow_CharacterScreen_IsEventBadgeShown(self, nullptr));
    // The timer and badge above are updated even without a buy panel; the rest concerns only the
    // panel.
    if (buy == nullptr)
        return;
    // This text and layout come after the general rules above, so they replace what RefreshDetails
    // may have written into the same labels.
    if (lockedOutfit)
    {
        SetTextOf(buy->accentB, 334);
        SetTextOf(buy->accentC, 335);
        Skarrow_CharacterBuyButton_ApplyColorScheme(buy, 0, nullptr);
        if (Alive(buy->accentB))
            Skarrow_UILabel_set_fontSize(buy->accentB, 15, nullptr);
        SetLocalY(buy->accentB, 5.5f);
        SetLocalY(buy->accentC, -7.0f);
    }
    else if (ActiveInHierarchy(self->eventTimerRoot) && Alive(buy->accentA))
        Skarrow_UIWidget_set_color(buy->accentA, Colour(17), nullptr);
}

// Shows the three texts of a running character event. For other events, or none, the info area is
// hidden and the labels are left alone.
extern "C" void Skarrow_CharacterScreen_RefreshEventTexts(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_RefreshEventTexts);
    NullCheck(self);
    QorvObject* event = RunningEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0);
    const bool shown = IsCharacterKind(KindOf(event, QORV_CLASS("Skarrow.ITimedEvent")));
    SetActive(self->eventInfoRoot, shown);
    if (!shown)
        return;
    QorvString* texts[3] = {};
    qorv::codegen::CallInterface<void>(event, QORV_CLASS("Skarrow.ITimedEvent"),
                                       Skarrow_ITimedEvent_GetThreeTexts_Slot, &texts[0], &texts[1],
                                       &texts[2]);
    // If one of the three is missing or empty, none is written, so the labels never mix texts of
    // two events.
    for (QorvString* text : texts)
        if (text == nullptr || text->length == 0)
            return;
    QorvArray* labels = self->eventTextLabels;
    const int32_t count = labels != nullptr ? qorv::codegen::ArrayLength(labels) : 0;
    // Fewer labels than texts are allowed; the surplus texts are dropped.
    for (int32_t i = 0; i < count && i < 3; ++i)
        SetText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i), texts[i]);
    if (count >= 3)
    {
        Skarrow_UILabel_t* third = qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, 2);
        if (Alive(third))
        {
            const float width = Skarrow_UILabel_get_printedSize(third, nullptr).x;
            VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(third);
            Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
            // Text wider than 136 moves right by half of the excess: a width of 200 gives (200 -
            // 136) / 2 = 32. Narrower text goes back to 0, which undoes the shift of an earlier,
            // longer one.
            at.x = width > 136.0f ? (width - 136.0f) * 0.5f : 0.0f;
            VexelEngine_Transform_set_localPosition(transform, at, nullptr);
        }
    }
}

// The badge needs a running event of the featured kind, a running character event and no open
// popup. Both refresh paths ask here, so the conditions are kept in one place.
extern "C" bool Skarrow_CharacterScreen_IsEventBadgeShown(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_IsEventBadgeShown);
    NullCheck(self);
    if (RunningEvent(QORV_CLASS("Skarrow.TimedEventManager"), kFeaturedEventKind) == nullptr)
        return false;
    Skarrow_ScreenController_t* controller = Controller();
    if (Alive(controller) && Skarrow_ScreenController_get_HasPopups(controller, nullptr))
        return false;
    return Skarrow_CharacterBuyButton_IsCharacterEventRunning(nullptr);
}

// Hides the badge as soon as any popup appears, whichever it is. OnPopupClosedRefresh decides
// about it again when all popups are closed.
extern "C" void Skarrow_CharacterScreen_OnPopupShown(Screen* self, QorvString*, const QorvMethod*)
{
    Skarrow_CharacterScreen_HideEventBadge(NullCheck(self), nullptr);
}

extern "C" void Skarrow_CharacterScreen_OnPopupClosedRefresh(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterScreen_OnPopupClosedRefresh);
    SetActive(NullCheck(self)->eventBadge, Skarrow_CharacterScreen_IsEventBadgeShown(self, nullptr));
    auto* flags = Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"));
    // The flag is used up only after a character has been centred once. Before that it stays set,
    // as the first centring does its own browse.
    if (self->firstCentreDone && flags->refreshAfterPopup)
    {
        // Cleared before the browse, so a request made during it is kept for the next time the
        // popups close.
        flags->refreshAfterPopup = false;
        Skarrow_CharacterScreen_Browse(self, Browsed(self), BrowsedOutfit(self), nullptr);
    }
}

extern "C" void Skarrow_CharacterScreen_HideEventBadge(Screen* self, const QorvMethod*)
{
    if (ActiveInHierarchy(NullCheck(self)->eventBadge))
        SetActive(self->eventBadge, false);
}

} // namespace SkarrowCharacterScreenBodies
