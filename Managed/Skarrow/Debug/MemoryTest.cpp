// Skarrow.MemoryTest, Skarrow.MemoryTestFetch and Skarrow.MemoryTestRoutine (MemoryTest.decl): the
// built-in memory test. Its routines call into script code (screens, popups, the session): the
// test and its routines are plain objects the scripts cannot destroy, and every engine object is
// looked up again after such a call.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/Action.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/Layers.h"
#include "Skarrow/MemoryTest.h"
#include "Skarrow/MemoryTestFetch.h"
#include "Skarrow/MemoryTestRoutine.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/AsyncOperation.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/VexelWebRequest.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/MemoryTest.usages.h"

#ifndef SKARROW_MEMORY_TEST_SERVER
// Compiled in only when the build has not defined its own value. get_ServerAddress turns it into a
// managed string on first use, and set_ServerAddress can replace it while the game runs.
#define SKARROW_MEMORY_TEST_SERVER ""
#endif

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using MemoryTextList = System_Collections_Generic_List_1_String_t;
using MemoryTextOps = qorv::corlib::ListOps<MemoryTextList, QorvString*>;

// One routine class serves all six coroutines: the kind, stored by MemoryRoutine, decides which
// Step function MemoryTestRoutine_MoveNext calls. A new kind needs a value here, a factory that
// stores it and a case in that switch; without the case the routine finishes on its first step.
enum MemoryRoutineKind : int32_t
{
    kRunKind = 0,
    kTourKind = 1,
    kPopupKind = 2,
    kScreenKind = 3,
    kSessionKind = 4,
    kUploadKind = 5,
};

// The classes the routines make, looked up by the declared method that steps them.
struct MemoryKinds
{
    // MoveNext fills this in again on every step and hands it down by reference, so the Step
    // functions and helpers below it use these classes without looking any up themselves.
    QorvClass* wait;
    QorvClass* routine;
    QorvClass* jetpack;
    QorvClass* debugFlags;
    QorvClass* rewardRecord;
    QorvClass* textList;
};

// The popups and screens of a tour, in the order they are visited.
const char* const kTourPopups[] = {"WordHuntPopup",      "NotificationPopup",   "StorePopup",  "RatingPopup",
                                   "PrizeInfoPopup",     "CharacterOfferPopup", "PeriodRewardPopup",
                                   "HoverboardPopup",    "CharacterPreviewPopup", "OfferPopup", "ItemOfferPopup",
                                   "BoardOfferPopup"};
const char* const kTourScreens[] = {"MainScreen",      "ShopScreen",    "MissionsScreen",  "SettingsScreen",
                                    "CharacterScreen", "BoardScreen",   "TierEventScreen", "ShowcaseScreen",
                                    "OfferWallScreen", "TutorialScreen"};
// StepTour derives its step numbers from the two counts, so a name added to either table is
// visited without any change there. The step numbers named in comments, and the screen indices
// that get extra time, do depend on the present 12 and 10 entries.
constexpr int32_t kTourPopupCount = int32_t(sizeof(kTourPopups) / sizeof(kTourPopups[0]));
constexpr int32_t kTourScreenCount = int32_t(sizeof(kTourScreens) / sizeof(kTourScreens[0]));
// The popups a finished test leaves open: the menu the tester returns to.
const char* const kFinalPopups[] = {"SettingsScreen", "DebugInfoScreen"};

constexpr const char* kAppValue = "skarrow";
constexpr const char* kTestValue = "memory";

// A null string becomes an empty one, so callers can compare or append the result without testing
// for null first.
std::string MemoryUtf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : std::string();
}

// The text is passed as a C string, so anything after an embedded zero character is dropped.
QorvString* MemoryText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

void MemoryLog(const std::string& line)
{
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(MemoryText(line)), nullptr);
}

// Gives null both when there is no controller and when it no longer counts as alive. Callers ask
// again for each use and skip the screen work on null, so the test goes on without its popups or
// progress bar.
Skarrow_ScreenController_t* MemoryController()
{
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return SkarrowTools::Alive(controller) ? controller : nullptr;
}

// The message popup (kind 7) of the screen controller; the text is kept as the last message.
void MemoryPopup(Skarrow_MemoryTest_t* owner, QorvString* text)
{
    // Stored before the controller is looked up, so get_LastMessage reports the text even when no
    // popup could be shown.
    owner->lastMessage = text;
    if (Skarrow_ScreenController_t* controller = MemoryController())
        Skarrow_ScreenController_EnqueuePopupOfKind7(controller, reinterpret_cast<QorvObject*>(text), nullptr);
}

void MemoryOverlay(bool shown)
{
    Skarrow_ScreenController_t* controller = MemoryController();
    if (controller == nullptr)
        return;
    if (shown)
        Skarrow_ScreenController_ShowExtraPanel(controller, nullptr);
    else
        Skarrow_ScreenController_HideExtraPanel(controller, nullptr);
}

void MemoryCloseCurrentPopup()
{
    if (Skarrow_ScreenController_t* controller = MemoryController())
        Skarrow_ScreenController_CloseCurrentPopup(controller, nullptr);
}

// The layers of the fourth and the second name (the character's and the obstacles').
void MemoryIgnoreCollision(bool ignore)
{
    // Both layer slots must be 0 or higher; if either is negative, or there is no layers object,
    // the collision setting is left as it is.
    Skarrow_Layers_t* layers = Skarrow_Layers_get_Instance(nullptr);
    if (layers != nullptr && layers->Slot4 >= 0 && layers->Slot2 >= 0)
        VexelEngine_Physics_IgnoreLayerCollision_Wrapper(layers->Slot4, layers->Slot2, ignore, nullptr);
}

QorvObject* MemoryWait(const MemoryKinds& kinds, float seconds)
{
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(kinds.wait);
    VexelEngine_WaitForSeconds_ctor(wait, seconds, nullptr);
    return reinterpret_cast<QorvObject*>(wait);
}

// Sets only the owner and the kind. The Step functions take step 0 as their entry and expect the
// remaining fields to start at zero, so a factory has to fill in whatever else its kind reads,
// such as the name for a visit.
Skarrow_MemoryTestRoutine_t* MemoryRoutine(Skarrow_MemoryTest_t* owner, int32_t kind, QorvClass* routineClass)
{
    auto* routine = qorv::codegen::New<Skarrow_MemoryTestRoutine_t>(routineClass);
    routine->owner = NullCheck(owner);
    routine->kind = kind;
    return routine;
}

// Starts the child on the coroutine host: its coroutine is what the parent yields to wait for it.
QorvObject* MemoryChild(QorvObject* child)
{
    return reinterpret_cast<QorvObject*>(Skarrow_CoroutineHost_Start(child, nullptr));
}

// The ride is held under a general type, so IsInst first checks that it is a jetpack. The result
// is false without a live session, with another ride or none, and with a jetpack that is not
// active.
bool MemoryJetpackActive(const MemoryKinds& kinds)
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!SkarrowTools::Alive(session))
        return false;
    QorvObject* ride = reinterpret_cast<QorvObject*>(session->currentRide);
    auto* jetpack = qorv::codegen::IsInst<Skarrow_Jetpack_t>(ride, kinds.jetpack);
    return SkarrowTools::Alive(jetpack) && jetpack->isActive;
}

// Builds the part shared by both server requests. A base address without a question mark gets
// "?app=skarrow&test=memory&action=check"; one that already has a query is continued with
// "&app=..." instead. An empty base gives an empty result, which CheckAddress and UploadAddress
// turn into null.
std::string MemoryQuery(const char* action)
{
    const std::string base = MemoryUtf8(Skarrow_MemoryTest_get_ServerAddress(nullptr));
    if (base.empty())
        return std::string();
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "app=" + kAppValue + "&test=" + kTestValue +
           "&action=" + action;
}
} // namespace

// --- MemoryTest -----------------------------------------------------------------------------------

extern "C" void Skarrow_MemoryTest_ctor(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_ctor);
    // Tours, runs and the server are all on for a new test. DeveloperMode overrides ServerEnabled
    // wherever the server is considered, so both flags matter for an upload.
    NullCheck(self)->TourEnabled = true;
    self->RunEnabled = true;
    self->ServerEnabled = true;
    self->log = qorv::codegen::NewString("");
    self->results = MemoryTextOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

// Made on first use and kept in a static until Discard. The constructor runs before the object is
// stored, so a failure inside it does not leave a half-built instance behind.
extern "C" Skarrow_MemoryTest_t* Skarrow_MemoryTest_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_get_Instance);
    auto* statics = Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_MemoryTest_t>(QORV_CLASS("Skarrow.MemoryTest"));
        Skarrow_MemoryTest_ctor(made, nullptr);
        statics->instance = made;
    }
    return statics->instance;
}

// Clears the instance and the running flag together, so the next get_Instance makes a new test
// that can be started. A routine made earlier holds its own owner reference and goes on using the
// old object.
extern "C" void Skarrow_MemoryTest_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_Discard);
    auto* statics = Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"));
    statics->instance = nullptr;
    statics->isRunning = false;
}

extern "C" bool Skarrow_MemoryTest_get_IsRunning(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_get_IsRunning);
    return Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"))->isRunning;
}

extern "C" void Skarrow_MemoryTest_set_IsRunning(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_set_IsRunning);
    Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"))->isRunning = value;
}

// True in the editor or in a debug build. AskToStart checks it before the dialog, and StepRun
// checks it again because a Run routine can be started without that dialog.
extern "C" bool Skarrow_MemoryTest_get_IsAvailable(const QorvMethod*)
{
    return VexelEngine_Application_get_isEditor_Wrapper(nullptr) || VexelEngine_Debug_get_isDebugBuild_Wrapper(nullptr);
}

// Null means "not set yet" and is replaced by the built-in address here, so setting null through
// set_ServerAddress brings the built-in one back at the next read. An empty string that was set is
// kept as it is.
extern "C" QorvString* Skarrow_MemoryTest_get_ServerAddress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_get_ServerAddress);
    auto* statics = Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"));
    if (statics->serverAddress == nullptr)
        statics->serverAddress = qorv::codegen::NewString(SKARROW_MEMORY_TEST_SERVER);
    return statics->serverAddress;
}

extern "C" void Skarrow_MemoryTest_set_ServerAddress(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_set_ServerAddress);
    Skarrow_MemoryTest_Statics(QORV_CLASS("Skarrow.MemoryTest"))->serverAddress = value;
}

extern "C" QorvString* Skarrow_MemoryTest_get_Log(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->log;
}

extern "C" MemoryTextList* Skarrow_MemoryTest_get_Results(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->results;
}

extern "C" QorvString* Skarrow_MemoryTest_get_LastMessage(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->lastMessage;
}

extern "C" int32_t Skarrow_MemoryTest_get_SampleCountdown(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->sampleCountdown;
}

extern "C" int32_t Skarrow_MemoryTest_get_FirstReading(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->firstReading;
}

extern "C" int32_t Skarrow_MemoryTest_get_LastReading(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->lastReading;
}

extern "C" int32_t Skarrow_MemoryTest_get_MinReading(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->minReading;
}

extern "C" int32_t Skarrow_MemoryTest_get_MaxReading(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->maxReading;
}

extern "C" float Skarrow_MemoryTest_get_Progress(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->progress;
}

extern "C" float Skarrow_MemoryTest_get_RunProgressStep(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->runProgressStep;
}

extern "C" float Skarrow_MemoryTest_get_TourProgressStep(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    return NullCheck(self)->tourProgressStep;
}

// Only asks; the test itself starts in OnStartDialogClosed. A test that is already running leads
// to a popup instead of a second dialog.
extern "C" void Skarrow_MemoryTest_AskToStart(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_AskToStart);
    NullCheck(self);
    if (!Skarrow_MemoryTest_get_IsAvailable(nullptr))
    {
        VexelEngine_Debug_LogError_Object(reinterpret_cast<QorvObject*>(MemoryText(
                                              "MemoryTest: the memory test exists only in the editor and in "
                                              "development builds")),
                                          nullptr);
        return;
    }
    if (Skarrow_MemoryTest_get_IsRunning(nullptr))
    {
        MemoryPopup(self, MemoryText("A memory test is already running."));
        return;
    }
    // The same condition as withServer in StepRun, so the dialog tells the tester what the run
    // will really do with the results.
    const bool uploads = self->ServerEnabled && !self->DeveloperMode;
    char details[256];
    // The 10 tours, the 180 seconds (shown as "3:00") and the 3 repetitions are written out here
    // and again in StepRun and StepSession, where 30 waits of 6 seconds make the 180. Change them
    // together or the dialog describes a different test. The string behind c_str() is a temporary
    // that lives until the end of this statement, which is long enough for snprintf.
    std::snprintf(details, sizeof(details), "%d tours of the screens and a run of %s, %d times over. %s", 10,
                  MemoryUtf8(Skarrow_MemoryTest_FormatTime(180, nullptr)).c_str(), 3,
                  uploads ? "The results are sent to the test server." : "The results stay on this device.");
    // The callback is bound to this test object, so the answer reaches the same test that asked,
    // even if the static instance has changed meanwhile.
    auto* callback = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
    System_Action_1_ctor_String(callback, reinterpret_cast<QorvObject*>(self),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.MemoryTest::OnStartDialogClosed")),
                                QORV_METHOD("System.Action<System.String>::.ctor"));
    const std::string message = std::string("The game will now test its memory use by itself.\n") + details;
    Skarrow_DeviceUtility_ShowNativePopup_String_String_String_String_System_Action_1_String(
        MemoryText("Memory test"), MemoryText(message), MemoryText("Cancel"), MemoryText("Start"), callback, nullptr);
}

extern "C" void Skarrow_MemoryTest_OnStartDialogClosed(Skarrow_MemoryTest_t* self, QorvString* caption,
                                                       const QorvMethod*)
{
    NullCheck(self);
    // The answer arrives as the caption of the pressed button, so this text must stay equal to the
    // "Start" passed in AskToStart. Any other caption, or null, starts nothing.
    if (MemoryUtf8(caption) != "Start")
        return;
    Skarrow_CoroutineHost_Start(Skarrow_MemoryTest_Run(self, nullptr), nullptr);
}

// Every reading goes through here: it updates the extremes, appends the value to the open log
// block and returns it, which lets StepRun keep the first and the last one.
extern "C" int32_t Skarrow_MemoryTest_Sample(Skarrow_MemoryTest_t* self, QorvString* label, const QorvMethod*)
{
    NullCheck(self);
    const int32_t reading = Skarrow_DeviceUtility_GetDeviceMemoryUsage(nullptr);
    if (reading > self->maxReading)
        self->maxReading = reading;
    else if (reading < self->minReading)
        self->minReading = reading;
    Skarrow_MemoryTest_AppendSample(self, reading, label, nullptr);
    return reading;
}

// Each reading is closed with a semicolon. In developer mode a label goes in front, so 251 taken
// at six seconds is written "[0:06] 251;"; otherwise, or with a null or empty label, it is just
// "251;".
extern "C" void Skarrow_MemoryTest_AppendSample(Skarrow_MemoryTest_t* self, int32_t reading, QorvString* label,
                                                const QorvMethod*)
{
    NullCheck(self);
    std::string text = MemoryUtf8(self->log);
    const std::string name = MemoryUtf8(label);
    if (self->DeveloperMode && !name.empty())
        text += "[" + name + "] ";
    text += std::to_string(reading) + ";";
    self->log = MemoryText(text);
}

// Returns whether a reading was taken. Unless every visit is to be sampled, one visit in five
// counts: with the countdown at 0 the first visit is sampled and sets it to 4, the next four only
// count it down to 0, and the sixth is sampled again. The countdown is kept on the test, so it
// carries on from one tour into the next instead of restarting.
extern "C" bool Skarrow_MemoryTest_SampleVisit(Skarrow_MemoryTest_t* self, QorvString* label, const QorvMethod*)
{
    NullCheck(self);
    if (!self->SampleEveryVisit && !self->DeveloperMode)
    {
        if (self->sampleCountdown > 0)
        {
            self->sampleCountdown -= 1;
            return false;
        }
        self->sampleCountdown = 4;
    }
    if (self->DeveloperMode)
        MemoryLog("MemoryTest: visit " + MemoryUtf8(label));
    Skarrow_MemoryTest_Sample(self, label, nullptr);
    return true;
}

// Closes the current block: the readings collected so far become one entry of the results and the
// log starts empty. A block without readings is still added, as an empty string, so the position
// of an entry always tells which part of the test it came from.
extern "C" void Skarrow_MemoryTest_FlushLog(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    MemoryTextOps::Add(self->results, self->log != nullptr ? self->log : MemoryText(""));
    self->log = MemoryText("");
}

// The sum is kept on the test and the whole value is sent each time, so a step made while no
// controller was alive shows up with the next one.
extern "C" void Skarrow_MemoryTest_AddProgress(Skarrow_MemoryTest_t* self, float step, const QorvMethod*)
{
    NullCheck(self)->progress += step;
    if (Skarrow_ScreenController_t* controller = MemoryController())
        Skarrow_ScreenController_SetProgress(controller, self->progress, nullptr);
}

extern "C" QorvString* Skarrow_MemoryTest_FormatTime(int32_t seconds, const QorvMethod*)
{
    // Whole minutes rounded down and the remaining seconds; a negative time counts as 0.
    if (seconds < 0)
        seconds = 0;
    // 65 seconds give "1:05" and 180 give "3:00". Even the largest 32-bit value needs only eight
    // digits for the minutes, so the buffer is large enough.
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%02d", seconds / 60, seconds % 60);
    return MemoryText(text);
}

extern "C" QorvString* Skarrow_MemoryTest_CheckAddress(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Null tells the fetch that there is nothing to ask; it then ends without an answer, and
    // StepRun treats that like a server that is not ready.
    const std::string address = MemoryQuery("check");
    return address.empty() ? nullptr : MemoryText(address);
}

// The upload carries the time, the device model, the system and the application version, then
// every block of readings; never the device's name, which the owner chose and may identify them.
extern "C" QorvString* Skarrow_MemoryTest_UploadAddress(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_UploadAddress);
    NullCheck(self);
    std::string address = MemoryQuery("upload");
    if (address.empty())
        return nullptr;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    // These four lines have fixed positions at the front, and the result blocks follow in the
    // order they were flushed. After a full test there are six blocks, so the address carries ten
    // line parameters.
    std::vector<std::string> lines = {
        stamp,
        MemoryUtf8(CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_deviceModel"))),
        MemoryUtf8(CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_operatingSystem"))),
        MemoryUtf8(Skarrow_DeviceUtility_GetBundleVersion(nullptr))};
    if (self->results != nullptr)
        for (int32_t i = 0; i < self->results->_size; ++i)
            lines.push_back(MemoryUtf8(MemoryTextOps::Get(self->results, i)));
    // Each line is escaped separately, so a character such as "&" inside a device model or a label
    // cannot be taken for the start of another parameter.
    for (const std::string& line : lines)
        address += "&line=" + SkarrowHttp::EscapeData(line);
    return MemoryText(address);
}

extern "C" QorvString* Skarrow_MemoryTest_ReportText(Skarrow_MemoryTest_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The spread between the lowest and the highest reading, not between the first and the last.
    // With 210 and 250 it prints "Growth: +40"; the plus sign is added only from 1 upwards, since
    // %d already writes the minus sign and 0 has none.
    const int32_t growth = self->maxReading - self->minReading;
    char text[256];
    std::snprintf(text, sizeof(text), "First: %d\nLast: %d\nGrowth: %s%d\nLowest: %d\nHighest: %d", self->firstReading,
                  self->lastReading, growth >= 1 ? "+" : "", growth, self->minReading, self->maxReading);
    return MemoryText(text);
}

// Builds a new array on every call, so a caller may change it freely. StepTour reads the constant
// table directly and is not affected.
extern "C" QorvArray* Skarrow_MemoryTest_TourPopups(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_TourPopups);
    QorvArray* names = qorv::codegen::NewArray(QORV_CLASS("System.String"), kTourPopupCount);
    for (int32_t i = 0; i < kTourPopupCount; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) = MemoryText(kTourPopups[i]);
    return names;
}

extern "C" QorvArray* Skarrow_MemoryTest_TourScreens(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_TourScreens);
    QorvArray* names = qorv::codegen::NewArray(QORV_CLASS("System.String"), kTourScreenCount);
    for (int32_t i = 0; i < kTourScreenCount; ++i)
        qorv::codegen::ArrayElement<QorvString*>(names, i) = MemoryText(kTourScreens[i]);
    return names;
}

// Creating the routine starts nothing. The checks, the running flag and the overlay belong to step
// 0 of StepRun, which runs only when something such as the coroutine host steps the object.
extern "C" QorvObject* Skarrow_MemoryTest_Run(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_Run);
    return reinterpret_cast<QorvObject*>(MemoryRoutine(self, kRunKind, QORV_CLASS("Skarrow.MemoryTestRoutine")));
}

extern "C" QorvObject* Skarrow_MemoryTest_RunTour(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_RunTour);
    return reinterpret_cast<QorvObject*>(MemoryRoutine(self, kTourKind, QORV_CLASS("Skarrow.MemoryTestRoutine")));
}

extern "C" QorvObject* Skarrow_MemoryTest_VisitPopup(Skarrow_MemoryTest_t* self, QorvString* name,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_VisitPopup);
    Skarrow_MemoryTestRoutine_t* routine = MemoryRoutine(self, kPopupKind, QORV_CLASS("Skarrow.MemoryTestRoutine"));
    routine->name = name;
    return reinterpret_cast<QorvObject*>(routine);
}

// The extra wait is added to the usual 0.2 seconds before the reading. With sample off the screen
// is shown without a reading and without touching the countdown; with back off the visit ends on
// this screen after closing the current popup, which is how the run and the session return to the
// start screen.
extern "C" QorvObject* Skarrow_MemoryTest_VisitScreen(Skarrow_MemoryTest_t* self, QorvString* name, float extraWait,
                                                      bool sample, bool back, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_VisitScreen);
    Skarrow_MemoryTestRoutine_t* routine = MemoryRoutine(self, kScreenKind, QORV_CLASS("Skarrow.MemoryTestRoutine"));
    routine->name = name;
    routine->extraWait = extraWait;
    routine->sample = sample;
    routine->back = back;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_MemoryTest_RunSession(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_RunSession);
    return reinterpret_cast<QorvObject*>(MemoryRoutine(self, kSessionKind, QORV_CLASS("Skarrow.MemoryTestRoutine")));
}

extern "C" QorvObject* Skarrow_MemoryTest_UploadResults(Skarrow_MemoryTest_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_UploadResults);
    return reinterpret_cast<QorvObject*>(MemoryRoutine(self, kUploadKind, QORV_CLASS("Skarrow.MemoryTestRoutine")));
}

// The request is not sent here but on the first MoveNext. The caller keeps the returned object and
// reads done and text from it once its coroutine has ended.
extern "C" Skarrow_MemoryTestFetch_t* Skarrow_MemoryTest_FetchText(QorvString* address, float timeout,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTest_FetchText);
    auto* fetch = qorv::codegen::New<Skarrow_MemoryTestFetch_t>(QORV_CLASS("Skarrow.MemoryTestFetch"));
    fetch->address = address;
    fetch->timeout = timeout;
    return fetch;
}

// --- MemoryTestFetch ------------------------------------------------------------------------------

extern "C" void Skarrow_MemoryTestFetch_ctor(Skarrow_MemoryTestFetch_t* self, const QorvMethod*)
{
    NullCheck(self)->timeout = 5.0f;
}

// There is never anything to wait for: the fetch polls its request on each MoveNext rather than
// yielding it.
extern "C" QorvObject* Skarrow_MemoryTestFetch_get_Current(Skarrow_MemoryTestFetch_t*, const QorvMethod*)
{
    return nullptr;
}

namespace
{
// Every way out of a started fetch passes through here. The fetch is marked finished and its
// fields are cleared before the request is disposed, so it is not disposed twice even if that call
// throws.
void MemoryEndFetch(Skarrow_MemoryTestFetch_t* self, const QorvMethod* dispose)
{
    self->finished = true;
    QorvObject* request = reinterpret_cast<QorvObject*>(self->request);
    self->request = nullptr;
    self->operation = nullptr;
    if (request != nullptr)
        CallMethod<void>(dispose, request);
}
} // namespace

// One poll a frame: true while the request runs and its time is not up.
extern "C" bool Skarrow_MemoryTestFetch_MoveNext(Skarrow_MemoryTestFetch_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTestFetch_MoveNext);
    NullCheck(self);
    const QorvMethod* dispose = QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Dispose");
    if (self->finished)
        return false;
    const float now = VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr);
    // The first call sends the request and then goes straight on to the poll below, so a request
    // that is already done ends the fetch within the same call.
    if (!self->started)
    {
        self->started = true;
        self->startTime = now;
        if (self->address == nullptr || self->address->length == 0)
        {
            MemoryLog("MemoryTest: no test server address");
            MemoryEndFetch(self, dispose);
            return false;
        }
        // An address the web layer refuses (a setting with a typing error) ends the fetch without an
        // answer instead of failing the test's routine.
        try
        {
            QorvObject* request = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Get"),
                                                          reinterpret_cast<QorvObject*>(self->address));
            // Stored before it is sent: if Send throws, MemoryEndFetch in the handler below finds
            // the request and disposes it. If Get itself throws, the field is still null and there
            // is nothing to dispose.
            self->request = reinterpret_cast<VexelEngine_Networking_VexelWebRequest_t*>(request);
            self->operation = CallMethod<VexelEngine_AsyncOperation_t*>(
                QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Send"), request);
        }
        catch (const QorvExceptionWrapper& failure)
        {
            VexelEngine_Debug_LogError_Object(
                reinterpret_cast<QorvObject*>(MemoryText(
                    "MemoryTest: the test server address was refused: " +
                    MemoryUtf8(failure.ex != nullptr ? failure.ex->message : nullptr))),
                nullptr);
            MemoryEndFetch(self, dispose);
            return false;
        }
    }
    // Completion is tested before the time limit, so an answer that arrived during one long frame
    // still counts although the limit has passed. A missing operation is treated as finished, and
    // the response code then decides.
    const bool finishedRequest =
        self->operation == nullptr || CallMethod<bool>(QORV_METHOD("VexelEngine.AsyncOperation::get_isDone"),
                                                       reinterpret_cast<QorvObject*>(self->operation));
    if (!finishedRequest)
    {
        // Waiting goes on up to and including the limit: with 5 seconds, a poll at exactly 5.0
        // returns true and the first later one aborts the request.
        if (now - self->startTime <= self->timeout)
            return true;
        MemoryLog("MemoryTest: the test server did not answer in time");
        CallMethod<void>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::Abort"),
                         reinterpret_cast<QorvObject*>(self->request));
        MemoryEndFetch(self, dispose);
        return false;
    }
    QorvObject* request = reinterpret_cast<QorvObject*>(self->request);
    const int64_t code = CallMethod<int64_t>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_responseCode"),
                                             request);
    // Only codes 200 to 299 set done. For any other code the text stays null and done false, which
    // MemoryFetchSucceeded reads as a failure; an answer without a download handler succeeds with
    // empty text.
    if (code >= 200 && code < 300)
    {
        QorvObject* handler =
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Networking.VexelWebRequest::get_downloadHandler"), request);
        self->text = handler != nullptr
                         ? CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Networking.DownloadHandler::get_text"), handler)
                         : MemoryText("");
        self->done = true;
    }
    // The buffer holds only the fixed part and the two numbers; the server's text, whose length is
    // unknown, is appended as a string afterwards. A difference of 0.25 seconds is logged as 250
    // ms.
    char line[96];
    std::snprintf(line, sizeof(line), "MemoryTest: the test server answered %lld after %.0f ms: ",
                  static_cast<long long>(code), double(now - self->startTime) * 1000.0);
    MemoryLog(line + MemoryUtf8(self->text));
    MemoryEndFetch(self, dispose);
    return false;
}

// A fetch runs once and cannot be rewound; another request needs a new object from FetchText.
extern "C" void Skarrow_MemoryTestFetch_Reset(Skarrow_MemoryTestFetch_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- MemoryTestRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_MemoryTestRoutine_ctor(Skarrow_MemoryTestRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" QorvObject* Skarrow_MemoryTestRoutine_get_Current(Skarrow_MemoryTestRoutine_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

namespace
{
using Routine = Skarrow_MemoryTestRoutine_t;

// Hands the host the object to wait for and records the step at which the next MoveNext resumes.
// Returning true keeps the coroutine alive; a null current makes no wait object, as in the jetpack
// poll.
bool Yield(Routine* self, QorvObject* current, int32_t next)
{
    self->current = current;
    self->step = next;
    return true;
}

// The step of -1 makes every later MoveNext return false at once, and clearing current drops the
// reference to the last wait or child coroutine.
bool Finish(Routine* self)
{
    self->current = nullptr;
    self->step = -1;
    return false;
}

// The comparison is exact, including case and trailing characters: "OK" followed by a line break
// is not a success.
bool MemoryFetchSucceeded(Skarrow_MemoryTestFetch_t* fetch, const char* expected)
{
    return fetch != nullptr && fetch->done && MemoryUtf8(fetch->text) == expected;
}

bool StepVisitPopup(Routine* self, const MemoryKinds& kinds)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    switch (self->step)
    {
    case 0:
        if (Skarrow_ScreenController_t* controller = MemoryController())
            Skarrow_ScreenController_PushPopup(controller, self->name, nullptr);
        return Yield(self, MemoryWait(kinds, 0.2f), 1);
    case 1:
        // The reading comes after the wait and before the popup is closed, so it measures memory
        // with the popup open.
        Skarrow_MemoryTest_SampleVisit(owner, self->name, nullptr);
        if (Skarrow_ScreenController_t* controller = MemoryController())
            Skarrow_ScreenController_ClosePopupsUntil(controller, self->name, nullptr);
        return Yield(self, MemoryWait(kinds, 0.2f), 2);
    default:
        return Finish(self);
    }
}

bool StepVisitScreen(Routine* self, const MemoryKinds& kinds)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    switch (self->step)
    {
    case 0:
        Skarrow_ScreenController_ShowScreen(self->name, nullptr);
        return Yield(self, MemoryWait(kinds, self->extraWait + 0.2f), 1);
    case 1:
        if (self->sample)
            Skarrow_MemoryTest_SampleVisit(owner, self->name, nullptr);
        // Without back the visit ends here, with no further wait. With back the controller first
        // returns to the previous screen, and only 0.2 seconds later is the current popup closed
        // in step 2.
        if (!self->back)
        {
            MemoryCloseCurrentPopup();
            return Finish(self);
        }
        if (Skarrow_ScreenController_t* controller = MemoryController())
            Skarrow_ScreenController_Back(controller, nullptr);
        return Yield(self, MemoryWait(kinds, 0.2f), 2);
    case 2:
        MemoryCloseCurrentPopup();
        return Finish(self);
    default:
        return Finish(self);
    }
}

// Steps 0 (the test reward), 1 to 12 the popups, 13 to 22 the screens, then the progress.
bool StepTour(Routine* self, const MemoryKinds& kinds)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    if (self->step == 0)
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // The test reward is added only when reward debugging is off and nothing is pending. Since
        // the tour repeats, the check on the pending list keeps rewards from piling up while an
        // earlier one is still there.
        const bool rewardDebug = Skarrow_DebugFlags_Statics(kinds.debugFlags)->rewardDebug;
        if (!rewardDebug && profile != nullptr)
        {
            auto* pending = Skarrow_PlayerProfile_get_PendingRewards(profile, nullptr);
            if (pending == nullptr || pending->_size == 0)
            {
                auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(kinds.rewardRecord);
                Skarrow_RewardRecord_ctor(record, nullptr);
                record->kind = 1;
                record->amount = 1;
                Skarrow_PlayerProfile_AddPendingReward(profile, record, nullptr);
            }
        }
        self->step = 1;
    }
    if (self->step >= 1 && self->step <= kTourPopupCount)
    {
        // Steps count from 1 while the table counts from 0, so step 1 is the first popup and step
        // 12 the last. The parent yields the child's coroutine and moves on only when that visit
        // has ended.
        const int32_t i = self->step - 1;
        QorvObject* child = Skarrow_MemoryTest_VisitPopup(owner, MemoryText(kTourPopups[i]), nullptr);
        return Yield(self, MemoryChild(child), self->step + 1);
    }
    // Turns the step into a screen index: step 13 gives 0, step 22 gives 9, and step 23 gives 10,
    // which equals the count and leads to the progress step below.
    const int32_t screen = self->step - 1 - kTourPopupCount;
    if (screen >= 0 && screen < kTourScreenCount)
    {
        // The 6th, 8th and 9th screens take longer to build.
        const float extra = (screen == 5 || screen == 7 || screen == 8) ? 0.2f : 0.0f;
        QorvObject* child = Skarrow_MemoryTest_VisitScreen(owner, MemoryText(kTourScreens[screen]), extra, true, true,
                                                           nullptr);
        return Yield(self, MemoryChild(child), self->step + 1);
    }
    // Progress moves once per whole tour, after its last screen, not once per visit.
    if (screen == kTourScreenCount)
    {
        Skarrow_MemoryTest_AddProgress(owner, owner->tourProgressStep, nullptr);
        return Finish(self);
    }
    return Finish(self);
}

// Steps: 0 start, 1 the 30 samples (index k), 2 the jetpack's end, 3 the ride ended, 4 the start
// screen's visit done.
bool StepSession(Routine* self, const MemoryKinds& kinds)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    switch (self->step)
    {
    case 0:
    {
        // The flag is saved before collisions are switched off and put back in step 5. Saving it
        // later, or ending the session without reaching step 5, would lose the setting that was in
        // force.
        owner->savedCollisionFlag =
            Skarrow_DebugFlags_Statics(kinds.debugFlags)->ignoreLayerPairCollision;
        MemoryIgnoreCollision(true);
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (SkarrowTools::Alive(session))
            Skarrow_GameSession_StartRun(session, nullptr);
        Skarrow_ScreenController_ShowScreen(MemoryText("GameScreen"), nullptr);
        // This reading, labelled "0:00", comes on top of the 30 in step 1, so a session takes 31
        // timed readings.
        Skarrow_MemoryTest_Sample(owner, Skarrow_MemoryTest_FormatTime(0, nullptr), nullptr);
        self->index = 0;
        return Yield(self, MemoryWait(kinds, 6.0f), 1);
    }
    case 1:
    {
        // The label comes from the number of waits and not from a clock: index 1 gives "0:06" and
        // index 30 gives "3:00". The step returns to itself until the 30th reading and then falls
        // through without another wait.
        self->index += 1;
        Skarrow_MemoryTest_Sample(owner, Skarrow_MemoryTest_FormatTime(6 * self->index, nullptr), nullptr);
        Skarrow_MemoryTest_AddProgress(owner, owner->runProgressStep, nullptr);
        if (self->index < 30)
            return Yield(self, MemoryWait(kinds, 6.0f), 1);
        self->step = 2;
        [[fallthrough]];
    }
    case 2:
        // Polls once per step while the jetpack is active, so the ride is not changed under it.
        // For this kind sample is not a request for a reading: it remembers that an active jetpack
        // was seen.
        if (MemoryJetpackActive(kinds))
        {
            self->sample = true;
            return Yield(self, nullptr, 2);
        }
        // After a jetpack that was seen there are 2 seconds of wait before the ride is changed; if
        // none was active, the code falls straight through to step 3.
        if (self->sample)
        {
            self->sample = false;
            return Yield(self, MemoryWait(kinds, 2.0f), 3);
        }
        [[fallthrough]];
    case 3:
    {
        // The session is fetched afresh because many waits lie between the start and this point,
        // and it may have gone in the meantime. The 10 seconds are waited in either case.
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        if (SkarrowTools::Alive(session))
            Skarrow_GameSession_ChangeRide(session, nullptr, 4, nullptr);
        return Yield(self, MemoryWait(kinds, 10.0f), 4);
    }
    case 4:
    {
        // This step only starts the visit to the start screen. The collision setting is restored
        // in step 5, once the visit has ended, so the layers keep ignoring each other until then.
        QorvObject* child = Skarrow_MemoryTest_VisitScreen(owner, MemoryText("MainScreen"), 0.0f, true, false, nullptr);
        return Yield(self, MemoryChild(child), 5);
    }
    case 5:
        MemoryIgnoreCollision(owner->savedCollisionFlag);
        return Finish(self);
    default:
        return Finish(self);
    }
}

bool StepUpload(Routine* self, const MemoryKinds&)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    switch (self->step)
    {
    case 0:
        // The upload address can be null when there is no server address; the fetch then ends
        // without done, and step 1 shows the failure message. There is no special case for it
        // here.
        self->fetch = Skarrow_MemoryTest_FetchText(Skarrow_MemoryTest_UploadAddress(owner, nullptr), 5.0f, nullptr);
        return Yield(self, MemoryChild(reinterpret_cast<QorvObject*>(self->fetch)), 1);
    case 1:
        MemoryPopup(owner, Skarrow_Strings_Get(MemoryFetchSucceeded(self->fetch, "OK") ? Skarrow_TextId_PerformanceReportSent
                                                                                 : Skarrow_TextId_PerformanceReportFailed,
                                        nullptr));
        return Finish(self);
    default:
        return Finish(self);
    }
}

// Steps: 0 start, 1 the server's check, 2 set-up and the start screen, 3 the closed popups, 4 the
// phases (index: the tour within the phase, phase: the phase; sample: the run is done), 5 the
// report and the upload, 6 the end.
bool StepRun(Routine* self, const MemoryKinds& kinds)
{
    Skarrow_MemoryTest_t* owner = self->owner;
    // Worked out again on every MoveNext, so a change of either flag during the test takes effect
    // from the next step on, including the decision to upload.
    const bool withServer = owner->ServerEnabled && !owner->DeveloperMode;
    // A break leaves only the switch, and the loop then handles the new step within the same
    // MoveNext. Every path must therefore either return or change the routine's state before it
    // breaks, or the loop would never end.
    for (;;)
    {
        switch (self->step)
        {
        case 0:
            // Another test owns the running flag and the overlay, so this routine leaves both
            // alone when it ends here.
            if (Skarrow_MemoryTest_get_IsRunning(nullptr))
                return Finish(self);
            if (!Skarrow_MemoryTest_get_IsAvailable(nullptr))
            {
                VexelEngine_Debug_LogError_Object(
                    reinterpret_cast<QorvObject*>(MemoryText(
                        "MemoryTest: the memory test exists only in the editor and in development builds")),
                    nullptr);
                return Finish(self);
            }
            // Set before the first yield, so a second routine that starts during the wait already
            // sees it and ends.
            Skarrow_MemoryTest_set_IsRunning(true, nullptr);
            MemoryOverlay(true);
            if (Skarrow_ScreenController_t* controller = MemoryController())
                Skarrow_ScreenController_SetProgress(controller, 0.0f, nullptr);
            return Yield(self, MemoryWait(kinds, 0.2f), 1);
        case 1:
            if (!withServer)
            {
                self->step = 2;
                break;
            }
            // This step is entered twice when the server is used. The first time there is no
            // fetch, so one is made and waited for; the second time its answer is examined.
            if (self->fetch == nullptr)
            {
                self->fetch = Skarrow_MemoryTest_FetchText(Skarrow_MemoryTest_CheckAddress(owner, nullptr), 5.0f, nullptr);
                return Yield(self, MemoryChild(reinterpret_cast<QorvObject*>(self->fetch)), 1);
            }
            if (!MemoryFetchSucceeded(self->fetch, "READY"))
            {
                MemoryPopup(owner, Skarrow_Strings_Get(Skarrow_TextId_TestServerUnreachable, nullptr));
                // Screen sleep and the readings have not been touched yet, so the flag and the
                // overlay are all that has to be undone.
                Skarrow_MemoryTest_set_IsRunning(false, nullptr);
                MemoryOverlay(false);
                return Finish(self);
            }
            self->fetch = nullptr;
            self->step = 2;
            break;
        case 2:
        {
            // Saved before it is overwritten and restored in step 6, so the player's own setting
            // returns after the test.
            owner->savedSleepTimeout = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
            VexelEngine_Screen_set_sleepTimeout_Wrapper(-1, nullptr);
            // The results and the log are emptied before the first reading, because Sample writes
            // into the log. That first reading thus opens the first block.
            owner->results = MemoryTextOps::New(kinds.textList);
            owner->log = MemoryText("");
            owner->sampleCountdown = 0;
            owner->firstReading = 0;
            owner->minReading = 0;
            owner->maxReading = 0;
            owner->firstReading = Skarrow_MemoryTest_Sample(owner, nullptr, nullptr);
            owner->minReading = owner->firstReading;
            owner->maxReading = 0;
            owner->lastReading = 0;
            // The steps are chosen to bring the bar to 1 whichever parts are on. Runs make 3 x 30
            // = 90 steps and tours 3 x 10 = 30: together 120 steps of 1/120, runs alone 90 of
            // 1/90, tours alone 30 of 1/30. Changing the number of phases, tours or samples means
            // changing these fractions.
            owner->runProgressStep = owner->TourEnabled ? 1.0f / 120.0f : 1.0f / 90.0f;
            owner->tourProgressStep = owner->RunEnabled ? 1.0f / 120.0f : 1.0f / 30.0f;
            owner->progress = 0.0f;
            QorvObject* child =
                Skarrow_MemoryTest_VisitScreen(owner, MemoryText("MainScreen"), 0.0f, false, false, nullptr);
            return Yield(self, MemoryChild(child), 3);
        }
        case 3:
            for (int i = 0; i < 3; ++i)
                MemoryCloseCurrentPopup();
            self->phase = 0;
            self->index = 0;
            self->sample = false;
            return Yield(self, MemoryWait(kinds, 1.0f), 4);
        case 4:
            // Each phase passes through this step repeatedly: ten returns for the tours, one for
            // the run, and a last pass that closes the phase. After the third phase, with phase at
            // 3, the report follows.
            if (self->phase >= 3)
            {
                self->step = 5;
                break;
            }
            if (owner->TourEnabled && self->index < 10)
            {
                self->index += 1;
                return Yield(self, MemoryChild(Skarrow_MemoryTest_RunTour(owner, nullptr)), 4);
            }
            // The tours' readings are flushed before the run begins, so the two end up in separate
            // blocks. The flag is set before yielding; without it the pass after the run would
            // flush again and start another run. With runs switched off the code goes straight on
            // and the second block of the phase holds no run readings.
            if (!self->sample)
            {
                Skarrow_MemoryTest_FlushLog(owner, nullptr);
                self->sample = true;
                if (owner->RunEnabled)
                    return Yield(self, MemoryChild(Skarrow_MemoryTest_RunSession(owner, nullptr)), 4);
            }
            // The closing reading is taken before the flush, so it is the last value of the last
            // block as well as the "Last" line of the report.
            if (self->phase == 2)
                owner->lastReading = Skarrow_MemoryTest_Sample(owner, nullptr, nullptr);
            Skarrow_MemoryTest_FlushLog(owner, nullptr);
            self->phase += 1;
            self->index = 0;
            self->sample = false;
            break;
        case 5:
        {
            Skarrow_DeviceUtility_ShowNativePopup_String_String_String_System_Action_1_String(
                MemoryText("Memory test results"), Skarrow_MemoryTest_ReportText(owner, nullptr), MemoryText("OK"),
                nullptr, nullptr);
            // The running flag and the overlay stay on during the upload, so AskToStart still
            // refuses a new test until step 6.
            if (withServer)
                return Yield(self, MemoryChild(Skarrow_MemoryTest_UploadResults(owner, nullptr)), 6);
            self->step = 6;
            break;
        }
        case 6:
        {
            VexelEngine_Screen_set_sleepTimeout_Wrapper(owner->savedSleepTimeout, nullptr);
            Skarrow_MemoryTest_set_IsRunning(false, nullptr);
            MemoryOverlay(false);
            // The controller is looked up inside the loop, since pushing the first popup can run
            // script code that changes it. The popups are pushed in table order, DebugInfoScreen
            // last.
            for (const char* popup : kFinalPopups)
                if (Skarrow_ScreenController_t* controller = MemoryController())
                    Skarrow_ScreenController_PushPopup(controller, MemoryText(popup), nullptr);
            return Finish(self);
        }
        default:
            return Finish(self);
        }
    }
}
} // namespace

extern "C" bool Skarrow_MemoryTestRoutine_MoveNext(Skarrow_MemoryTestRoutine_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryTestRoutine_MoveNext);
    NullCheck(self);
    // Ends at once for a finished routine, whose step is -1, and for one without an owner, because
    // the Step functions use the owner without testing it.
    if (self->step < 0 || self->owner == nullptr)
        return false;
    const MemoryKinds kinds{QORV_CLASS("VexelEngine.WaitForSeconds"),
                            QORV_CLASS("Skarrow.MemoryTestRoutine"),
                            QORV_CLASS("Skarrow.Jetpack"),
                            QORV_CLASS("Skarrow.DebugFlags"),
                            QORV_CLASS("Skarrow.RewardRecord"),
                            QORV_CLASS("System.Collections.Generic.List<System.String>")};
    switch (self->kind)
    {
    case kRunKind:
        return StepRun(self, kinds);
    case kTourKind:
        return StepTour(self, kinds);
    case kPopupKind:
        return StepVisitPopup(self, kinds);
    case kScreenKind:
        return StepVisitScreen(self, kinds);
    case kSessionKind:
        return StepSession(self, kinds);
    case kUploadKind:
        return StepUpload(self, kinds);
    default:
        return Finish(self);
    }
}

// Steps cannot be rewound; to repeat a part of the test, a new routine has to be made by the
// test's factory methods.
extern "C" void Skarrow_MemoryTestRoutine_Reset(Skarrow_MemoryTestRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
