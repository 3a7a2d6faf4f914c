// Bodies of EngineTests.SocialAnswers (SocialScripts.decl): delegates over its recording methods.
#include <mutex>
#include <string>
#include <utility>
#include "EngineTests/SocialAnswers.h"
#include "EngineTests/SocialScripts.usages.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/Tests/Managed/DelegateOver.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/Achievement.h"
#include "VexelEngine/AchievementDescription.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Score.h"
#include "VexelEngine/UserProfile.h"

// Turns the answers of social calls into lines of text that tests can compare. A test asks for a
// delegate of the shape an API expects; when the API invokes it, the matching On method formats
// the arguments and appends one line to a process-wide list. Flags become "flag true" or "flag
// false", and arrays become a word followed by one item per element. The list keeps growing until
// a test clears it, and its order is the order in which callbacks reached the append.
std::vector<std::string>& SocialAnswers()
{
    static std::vector<std::string> answers;
    return answers;
}

namespace
{
// Completion threads of the Game Center tests record at the same time.
void Push(std::string text)
{
    // The mutex covers appends only. Code that reads or clears SocialAnswers() takes no lock, so
    // it must run when no callback can still be recording.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    // The text is built by the caller before the lock is taken, so only the append itself is
    // serialised.
    SocialAnswers().push_back(std::move(text));
}

// Narrows each UTF-16 unit to one char, so ASCII text comes through unchanged and other characters
// do not. Null gives an empty string, the same as an empty managed string.
std::string Text(const QorvString* string)
{
    std::string out;
    if (string != nullptr)
        for (int32_t i = 0; i < string->length; ++i)
            out += char(string->chars[i]);
    return out;
}

// "word a,b,c" of what `name` gives for each element.
template <class T, class Name> void Record(const char* word, QorvArray* items, Name name)
{
    std::string text = word;
    if (items == nullptr)
    {
        // A null array is recorded as "users null", which differs from an empty array, recorded as
        // just "users".
        Push(text + " null");
        return;
    }
    // The first element is preceded by a space and later ones by a comma: names ann and bob give
    // "users ann,bob".
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(items); ++i)
        text += (i == 0 ? " " : ",") + name(qorv::codegen::ArrayElement<T*>(items, i));
    Push(text);
}

} // namespace

extern "C" void EngineTests_SocialAnswers_OnFlag(bool value, const QorvMethod*)
{
    Push(std::string("flag ") + (value ? "true" : "false"));
}

extern "C" void EngineTests_SocialAnswers_OnFlagAndError(bool value, QorvString* error, const QorvMethod*)
{
    // The error is added only when it is not null: false with "denied" gives "flag false denied",
    // and true with null gives "flag true".
    Push(std::string("flag ") + (value ? "true" : "false") +
         (error != nullptr ? " " + Text(error) : std::string()));
}

extern "C" void EngineTests_SocialAnswers_OnUsers(QorvArray* users, const QorvMethod*)
{
    // The delegate is typed over the interface, but the elements are read as the Impl class
    // without a check, so the array may hold only that class or nulls. A null element is shown as
    // "-".
    Record<VexelEngine_SocialPlatforms_Impl_UserProfile_t>(
        "users", users, [](auto* user) { return user ? Text(user->m_UserName) : "-"; });
}

extern "C" void EngineTests_SocialAnswers_OnDescriptions(QorvArray* descriptions, const QorvMethod*)
{
    // Descriptions are identified by m_Id alone; their other fields do not reach the record.
    Record<VexelEngine_SocialPlatforms_Impl_AchievementDescription_t>(
        "descriptions", descriptions, [](auto* d) { return d ? Text(d->m_Id) : "-"; });
}

extern "C" void EngineTests_SocialAnswers_OnAchievements(QorvArray* achievements, const QorvMethod*)
{
    Record<VexelEngine_SocialPlatforms_Impl_Achievement_t>("achievements", achievements,
                                                           [](auto* a) { return a ? Text(a->m_Id) : "-"; });
}

extern "C" void EngineTests_SocialAnswers_OnScores(QorvArray* scores, const QorvMethod*)
{
    // Values are written in decimal, so scores 100, null and 7 give "scores 100,-,7".
    Record<VexelEngine_SocialPlatforms_Impl_Score_t>(
        "scores", scores, [](auto* s) { return s ? std::to_string(s->m_Value) : "-"; });
}

extern "C" VexelEngine_Events_EventAction_1_Boolean_t*
EngineTests_SocialAnswers_Flag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_Flag);
    // The closed delegate class, the target method and the constructor must describe the same
    // signature. They are named separately here, and the class and method are given as strings, so
    // change all three together.
    return DelegateOver<VexelEngine_Events_EventAction_1_Boolean_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<System.Boolean>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnFlag"), &VexelEngine_Events_EventAction_1_ctor_Boolean);
}

extern "C" VexelEngine_Events_EventAction_2_Boolean_String_t*
EngineTests_SocialAnswers_FlagAndError(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_FlagAndError);
    // Bound to the two-argument handler, so this delegate records the error text as well as the
    // flag.
    return DelegateOver<VexelEngine_Events_EventAction_2_Boolean_String_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<System.Boolean,System.String>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnFlagAndError"),
        &VexelEngine_Events_EventAction_2_ctor_Boolean_String);
}

extern "C" VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IUserProfileArray_t*
EngineTests_SocialAnswers_Users(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_Users);
    // Closed over the interface array because that is the argument type of the action; OnUsers
    // then reads the elements as the concrete class.
    return DelegateOver<VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IUserProfileArray_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SocialPlatforms.IUserProfile[]>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnUsers"),
        &VexelEngine_Events_EventAction_1_ctor_VexelEngine_SocialPlatforms_IUserProfileArray);
}

extern "C" VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementDescriptionArray_t*
EngineTests_SocialAnswers_Descriptions(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_Descriptions);
    // Pairs with OnDescriptions, whose lines start with "descriptions", so they cannot be mistaken
    // for those of OnAchievements.
    return DelegateOver<
        VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementDescriptionArray_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SocialPlatforms.IAchievementDescription[]>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnDescriptions"),
        &VexelEngine_Events_EventAction_1_ctor_VexelEngine_SocialPlatforms_IAchievementDescriptionArray);
}

extern "C" VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementArray_t*
EngineTests_SocialAnswers_Achievements(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_Achievements);
    // Same binding for achievements; the class string, the C++ type and the constructor all name
    // the IAchievement array.
    return DelegateOver<VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IAchievementArray_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SocialPlatforms.IAchievement[]>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnAchievements"),
        &VexelEngine_Events_EventAction_1_ctor_VexelEngine_SocialPlatforms_IAchievementArray);
}

extern "C" VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray_t*
EngineTests_SocialAnswers_Scores(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_SocialAnswers_Scores);
    // Same binding for scores, which are recorded by value and not by identifier.
    return DelegateOver<VexelEngine_Events_EventAction_1_VexelEngine_SocialPlatforms_IScoreArray_t>(
        QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.SocialPlatforms.IScore[]>"),
        QORV_METHOD("EngineTests.SocialAnswers::OnScores"),
        &VexelEngine_Events_EventAction_1_ctor_VexelEngine_SocialPlatforms_IScoreArray);
}
