// The Game Center plug-in's answer texts (Managed/Skarrow/Plugins/GameCenterMessages.h): the input
// as each kind of answer.
// Checks: a leaderboard that parses had 2 or 11 + 6 n fields and, written again with its free texts
// escaped, parses to the same leaderboard; players, achievements and descriptions that parse match
// their field counts; a refused parse leaves its outputs as they were; no parser reads past the
// input.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include "Managed/Skarrow/Plugins/GameCenterMessages.h"

namespace
{
namespace gc = gamecentermessages;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void AppendScore(std::string& text, const gc::Score& score)
{
    text += "|" + score.playerId + "|" + std::to_string(score.rank) + "|" + std::to_string(score.value) +
            "|" + gc::EscapeField(score.formattedValue) + "|" + std::to_string(score.dateSeconds) + "|" +
            std::to_string(score.context);
}

bool SameScore(const gc::Score& a, const gc::Score& b)
{
    return a.playerId == b.playerId && a.rank == b.rank && a.value == b.value &&
           a.formattedValue == b.formattedValue && a.dateSeconds == b.dateSeconds && a.context == b.context;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t fields = gc::SplitFields(text).size();
    gc::Head head;
    std::optional<gc::Leaderboard> board;
    if (gc::ParseLeaderboard(text, head, board) == gc::Status::kOk)
    {
        Check(board.has_value() ? fields == 11 + 6 * board->scores.size() : fields == 2);
        // Ids hold no '|' after the split and go back as they were read: the answer round-trips.
        if (board)
        {
            std::string again = std::to_string(head.cookie) + "|" + gc::EscapeField(head.error.value_or("")) +
                                "|" + gc::EscapeField(board->title) + "|" +
                                gc::EscapeField(board->groupIdentifier.value_or("")) + "|" +
                                std::to_string(board->maxRange);
            AppendScore(again, board->localPlayerScore);
            for (const gc::Score& score : board->scores)
                AppendScore(again, score);
            gc::Head headAgain;
            std::optional<gc::Leaderboard> reread;
            Check(gc::ParseLeaderboard(again, headAgain, reread) == gc::Status::kOk && reread.has_value());
            Check(headAgain.cookie == head.cookie && reread->title == board->title &&
                  reread->scores.size() == board->scores.size() &&
                  SameScore(reread->localPlayerScore, board->localPlayerScore));
            for (size_t index = 0; index < board->scores.size(); ++index)
                Check(SameScore(reread->scores[index], board->scores[index]));
        }
    }
    else
        Check(!board.has_value());
    std::vector<gc::Player> players;
    if (gc::ParsePlayers(text, head, players) == gc::Status::kOk)
        Check(fields == 2 + 4 * players.size());
    else
        Check(players.empty());
    std::vector<gc::Achievement> achievements;
    if (gc::ParseAchievements(text, head, achievements) == gc::Status::kOk)
        Check(fields == 2 + 3 * achievements.size());
    else
        Check(achievements.empty());
    std::vector<gc::Description> descriptions;
    if (gc::ParseDescriptions(text, head, descriptions) == gc::Status::kOk)
        Check(fields == 2 + 8 * descriptions.size());
    else
        Check(descriptions.empty());
    std::vector<std::string> friends;
    if (gc::ParseFriends(text, head, friends) == gc::Status::kOk)
        Check(fields == 2 + friends.size());
    gc::Photo photo;
    gc::ParsePhoto(text, head, photo);
    gc::ViewDismissed view;
    gc::ParseViewDismissed(text, view);
    gc::ParseRequest(text, head);
    const gc::Authentication authentication = gc::ParseAuthentication(text);
    Check(authentication.wellFormed == (fields == 2));
    return 0;
}
