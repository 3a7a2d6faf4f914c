// Skarrow.FriendsBoardScreen (FriendsBoardScreen.decl): the friends leaderboard's screen and its test
// friends. Main thread only.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsBoardScreen.h"
#include "Skarrow/FriendsTestData.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SocialFriendsScreen.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Object.h"
#include "Skarrow/FriendsBoardScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowFriendsBoardScreen
{
using Screen = Skarrow_FriendsBoardScreen_t;

Skarrow_UIScreen_t* Base(Screen* self)
{
    return reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self));
}

// A null string becomes an empty one, so ParseTestFriends treats unset text and blank text alike:
// no lines, no friends.
std::string Utf8(QorvString* text)
{
    if (text == nullptr)
        return std::string();
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

// Takes spaces, tabs and carriage returns off both ends, so text with CRLF line ends parses like
// text with plain newlines. In "  12 Bo " the first kept index is 2 and the last is 6, so
// substr(2, 5) gives "12 Bo".
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

constexpr char kBadLineText[] = "FriendsBoardScreen: a test friend's line is not \"<score> <name>\": ";

// The frames the board waits before its delayed scroll to the own row (SocialFriendsScreen.ScrollFrames).
constexpr int32_t kBoardScrollFrames = 2;

struct TestFriend
{
    int32_t score;
    std::string name;
};

// "<score> <name>": a whole number from 0 up to the int range, one space or more, a name.
bool ReadLine(const std::string& line, TestFriend& read)
{
    // The first space or tab ends the number. A line such as "120" has no gap and is refused,
    // because it carries no name.
    const size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos || gap == 0)
        return false;
    const std::string number = line.substr(0, gap);
    // This digit test comes before strtoll because strtoll itself would take a sign: "-5" and "+5"
    // are refused here, as is "1.5".
    if (number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    const long long score = std::strtoll(number.c_str(), nullptr, 10);
    // Two limits apply: errno catches numbers too long for long long, and the comparison catches
    // those that fit it but not the int field, such as 2147483648.
    if (errno != 0 || score > INT32_MAX)
        return false;
    read.score = int32_t(score);
    read.name = Trimmed(line.substr(gap));
    return !read.name.empty();
}
} // namespace SkarrowFriendsBoardScreen

using BoardOwnerScreen = SkarrowFriendsBoardScreen::Screen;

extern "C" void Skarrow_FriendsBoardScreen_ctor(BoardOwnerScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(SkarrowFriendsBoardScreen::Base(self), nullptr);
}

// Works in two passes: the text is first read into native records, then the managed array is made
// at its exact size. A bad line is logged and skipped without stopping the rest. For "120 Bo", an
// empty line, "x" and "80 Cy", the result holds two friends and one error is logged.
extern "C" QorvArray* Skarrow_FriendsBoardScreen_ParseTestFriends(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsBoardScreen_ParseTestFriends);
    using namespace SkarrowFriendsBoardScreen;
    std::vector<TestFriend> friends;
    const std::string all = Utf8(text);
    size_t start = 0;
    // After a trailing newline start equals the size, which substr accepts; the last piece is then
    // empty and is skipped without an error.
    while (start <= all.size() && !all.empty())
    {
        const size_t end = all.find('\n', start);
        const std::string line = Trimmed(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.empty())
        {
            if (TestFriend read; ReadLine(line, read))
                friends.push_back(read);
            else
                Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString((std::string(kBadLineText) + line).c_str())),
                                      nullptr, nullptr);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    QorvArray* made = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), int32_t(friends.size()));
    for (size_t i = 0; i < friends.size(); ++i)
    {
        auto* entry = qorv::codegen::New<Skarrow_Friend_t>(QORV_CLASS("Skarrow.Friend"));
        Skarrow_Friend_ctor(entry, nullptr);
        // Ids count accepted friends from 1, not source lines, so a skipped line leaves no hole in
        // the numbering.
        entry->id = int32_t(i) + 1;
        entry->score = friends[i].score;
        Skarrow_Friend_set_Name(entry, qorv::codegen::NewString(friends[i].name.c_str()), nullptr);
        qorv::codegen::ArrayElement<Skarrow_Friend_t*>(made, int32_t(i)) = entry;
    }
    return made;
}

extern "C" void Skarrow_FriendsBoardScreen_Setup(BoardOwnerScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsBoardScreen_Setup);
    Skarrow_UIScreen_Setup(SkarrowFriendsBoardScreen::Base(self), nullptr);
    // Test data that is already available is kept: the screen's own text is parsed only when there
    // is none. The base Setup runs first, so self is checked again before its fields are read.
    if (!Alive(self) || self->testFriends == nullptr || Skarrow_FriendsTestData_get_IsAvailable(nullptr))
        return;
    QorvArray* friends = Skarrow_FriendsBoardScreen_ParseTestFriends(self->testFriends, nullptr);
    // A text without one good line leaves the shared static field as it was instead of storing an
    // empty array there.
    if (qorv::codegen::ArrayLength(friends) > 0)
        Skarrow_FriendsTestData_Statics(QORV_CLASS("Skarrow.FriendsTestData"))->friends = friends;
}

// Clears the board, then takes one of two paths: the ordinary Refresh, or the test list when the
// screen asks for it and test data exists. That data may be what Setup stored, so Setup has to
// come first for the screen's own test friends to appear.
extern "C" void Skarrow_FriendsBoardScreen_Show(BoardOwnerScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(SkarrowFriendsBoardScreen::Base(self), nullptr);
    if (Alive(self) && Alive(self->board))
        Skarrow_SocialFriendsScreen_ClearAll(self->board, nullptr);
    if (!Alive(self) || !Alive(self->board))
        return;
    if (!self->listTestFriends || !Skarrow_FriendsTestData_get_IsAvailable(nullptr))
    {
        Skarrow_SocialFriendsScreen_Refresh(self->board, nullptr);
        return;
    }
    // The board's test list: every list shown, the rows in the combined one, the test layout and
    // the delayed scroll to the own row. Each step may run script code: the board is checked again.
    Skarrow_SocialFriendsScreen_ShowAllLists(self->board, nullptr);
    if (Alive(self) && Alive(self->board))
        Skarrow_SocialFriendsScreen_BuildRows(self->board, Skarrow_FriendsTestData_Load(nullptr), nullptr);
    if (Alive(self) && Alive(self->board))
        Skarrow_SocialFriendsScreen_LayoutTestList(self->board, nullptr);
    if (Alive(self) && Alive(self->board))
    {
        self->board->testMode = true;
        self->board->scrollFramesLeft = SkarrowFriendsBoardScreen::kBoardScrollFrames;
    }
}

extern "C" void Skarrow_FriendsBoardScreen_Hide(BoardOwnerScreen* self, const QorvMethod*)
{
    // The board is told before the base class hides the screen, and self is tested again
    // afterwards because the board's call may have ended its life.
    if (Alive(NullCheck(self)->board))
        Skarrow_SocialFriendsScreen_AcknowledgeBeaten(self->board, nullptr);
    if (Alive(self))
        Skarrow_UIScreen_Hide(SkarrowFriendsBoardScreen::Base(self), nullptr);
}
