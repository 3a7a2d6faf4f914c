// The rules of the character's solid contacts (ContactRules.h).
#include "Managed/Skarrow/Run/ContactRules.h"
#include <algorithm>
#include <cmath>
#include <iterator>

namespace contactrules
{
// Takes the middle of the overlap in x, measured from the obstacle's low side: 0 is the low edge,
// 2 the high edge, 1 between. With a body from 0 to 1, an obstacle from 0.8 to 2.8 and edgeWidth
// 1, c is 0.1 and w 0.33, giving 0.
int32_t ClassifyAcross(const ContactBox& body, const ContactBox& other, float edgeWidth)
{
    const double left = std::max(body.min[0], other.min[0]);
    const double right = std::min(body.max[0], other.max[0]);
    const double c = (left + right) / 2.0 - double(other.min[0]);
    const double w = double(edgeWidth) * 0.33;
    if (c > double(other.Size(0)) - w)
        return 2;
    return c >= w ? 1 : 0;
}

// Places the middle of the overlap as a fraction of the body's height: 2 is the lowest third, 0
// the head. A body from 0 to 2 against an obstacle from 0 to 0.5 gives 0.125, so 2. A body without
// height also gives 2.
int32_t ClassifyHeight(const ContactBox& body, const ContactBox& other)
{
    const float low = std::max(body.min[1], other.min[1]);
    const float high = std::min(body.max[1], other.max[1]);
    const float size = body.Size(1);
    const float r = size != 0.0f ? ((low + high) / 2.0f - body.min[1]) / size : 0.0f;
    if (r < 0.33f)
        return 2;
    return r < 0.66f ? 1 : 0;
}

// Gives 0 for the near end, 1 for alongside, 2 for the far end. The far end is tested first and
// wins where the zones overlap; on a shallow obstacle it is the whole far half.
int32_t ClassifyAlong(float z, const ContactBox& other, float endMargin)
{
    const float depth = other.max[2] - other.min[2];
    const float margin = depth > kDeepObstacle ? endMargin : depth / 2.0f;
    if (z > other.max[2] - margin)
        return 2;
    return z >= other.min[2] + endMargin ? 1 : 0;
}

bool EdgeTest(const ContactBox& body, const ContactBox& other, const float movement[3])
{
    // Despite its name, this point is the middle of the body's top face.
    const float corner[3] = {body.max[0] - body.Size(0) * 0.5f, body.max[1], body.max[2] - body.Size(2) * 0.5f};
    float d[3] = {other.min[0] - corner[0], other.min[1] - corner[1], other.min[2] - corner[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Coinciding points have no direction; zeros avoid the division and make the result false.
    if (length > 1e-5f)
        for (float& component : d)
            component /= length;
    else
        d[0] = d[1] = d[2] = 0.0f;
    // n = d × (−1, 0, 0).
    const float n[3] = {0.0f, -d[2], d[1]};
    // Sideways movement has no effect, since n[0] is 0. With the obstacle's low edge 1 above and 1
    // ahead, movement (0, 0, 1) gives -0.71 and true, while (0, 2, 1) gives 0.71 and false.
    const float dot = -(n[0] * movement[0] + n[1] * movement[1] + n[2] * movement[2]);
    return dot < 0.0f;
}

int32_t ObstacleKindCode(int32_t tagIndex)
{
    // Looked up by position and not in rising order: index 5 gives 9, index 6 gives 7. An index
    // outside the table gives 0.
    static constexpr int32_t kCodes[] = {2, 3, 4, 5, 6, 9, 7, 11, 10, 12, 13};
    if (tagIndex < 0 || tagIndex >= int32_t(std::size(kCodes)))
        return 0;
    return kCodes[tagIndex];
}

int32_t CrashType(ContactTag tag)
{
    switch (tag)
    {
    case ContactTag::CrashA:
        return 0;
    case ContactTag::CrashB:
        return 1;
    case ContactTag::CrashC:
        return 2;
    default:
        return 3;
    }
}

namespace
{
void Stumble(ContactReaction& reaction, int32_t horizontal, int32_t vertical, bool skipStatistics = false)
{
    // Overwrites the whole stumble group. The edge stumble has separate fields, so one reaction
    // can carry both.
    reaction.stumble = true;
    reaction.stumbleHorizontal = horizontal;
    reaction.stumbleVertical = vertical;
    reaction.stumbleSkipsStatistics = skipStatistics;
}
} // namespace

// Only fills in a reaction for the caller to carry out. The cases are tried in order and most
// return, so moving one changes which contacts reach the rest.
ContactReaction DecideSolidContact(const SolidContact& contact)
{
    ContactReaction reaction;
    const int32_t toward = contact.characterX < contact.obstacleMidX ? 1 : -1;
    // Exactly at the middle there is no side to steer to, so any direction counts as toward.
    const bool movingToward =
        contact.characterX == contact.obstacleMidX || contact.laneChangeDirection == toward;
    // Kept apart from ceilingBlocked, which this very contact may set; the head case below needs
    // to know both.
    const bool wasBlocked = contact.ceilingBlocked;
    bool ceilingBlocked = contact.ceilingBlocked;
    float ceilingHeight = contact.ceilingHeight;
    // The head in the air stops the rise at the obstacle's underside.
    if (contact.height == 0 && contact.jumping && !contact.grounded)
    {
        reaction.ceilingStop = true;
        ceilingBlocked = true;
        if (!wasBlocked)
        {
            // Only the first blocking contact sets the height; later ones keep it. The decision
            // then continues with the cases below.
            reaction.setCeilingHeight = true;
            reaction.ceilingHeight = ceilingHeight = contact.obstacleMinY;
        }
    }
    // Alongside, or at the near end from the side while steering toward it.
    if (contact.along == 1 || (contact.along == 0 && !contact.front && movingToward))
    {
        if (contact.changingLane)
            reaction.reverseLaneChange = contact.tutorial ? 0.2f : 0.5f;
        if (contact.across == 2)
            Stumble(reaction, 4, 1);
        else if (contact.across == 0)
            Stumble(reaction, 0, 1);
        return reaction;
    }
    // An edge during a lane change.
    if (contact.across != 1 && contact.changingLane)
    {
        // Side contacts with this steering returned above, so this is a front hit.
        if (contact.along == 0 && movingToward)
        {
            if (contact.tag == ContactTag::CrashC)
            {
                reaction.taggedFrontHit = true;
                reaction.crash = true;
            }
            else if (contact.tag == ContactTag::Bounce)
            {
                if (!contact.quickLaneChange)
                    Stumble(reaction, 2, 2);
            }
            else
                reaction.runLaneBack = 0.5f;
        }
        else if (contact.tag == ContactTag::Bounce)
            reaction.runLaneBack = 0.5f;
        if (!contact.quickLaneChange && contact.across != 1)
        {
            reaction.edgeStumble = true;
            reaction.edgeStumbleHorizontal = contact.across == 2 ? 3 : 1;
        }
        return reaction;
    }
    // Front-on; contacts at the far end are ignored.
    if (contact.along != 0)
        return reaction;
    // Comes before the CrashC test, so a low contact hops whatever its tag.
    if (contact.height == 2)
    {
        reaction.hop = true;
        reaction.hopHeight = contact.curvedFall ? 1.5f : 8.0f;
        if (contact.quickLaneChange)
        {
            reaction.countStumble = true;
            reaction.quickLaneHit = true;
        }
        else
            Stumble(reaction, 2, 2);
        return reaction;
    }
    if (contact.tag == ContactTag::CrashC)
    {
        reaction.taggedFrontHit = true;
        reaction.crash = true;
        return reaction;
    }
    if (contact.height == 1)
    {
        if (contact.quickLaneChange)
            reaction.quickLaneHit = true;
        else
            Stumble(reaction, 2, 1, true);
        reaction.crash = true;
        return reaction;
    }
    // The head: a jump that clears the top edge, or one already stopped below this obstacle, passes.
    if (contact.jumping &&
        ((ceilingBlocked && contact.edgeTest) || (wasBlocked && ceilingHeight <= contact.obstacleMinY)))
        return reaction;
    if (contact.quickLaneChange)
    {
        reaction.countStumble = true;
        reaction.quickLaneHit = true;
    }
    else
        Stumble(reaction, 2, 0, true);
    reaction.crash = true;
    return reaction;
}
} // namespace contactrules
