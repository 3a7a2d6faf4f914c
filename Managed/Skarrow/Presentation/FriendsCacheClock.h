#pragma once
// The wall clock the friends cache dates its saves by (FriendsCache.cpp): the local time of day in
// seconds counted as if it were UTC from 1970 (FriendsCacheRecord.h). Tests set one of their own.
#include <cstdint>

namespace SkarrowFriendsCache
{
using WallClock = int64_t (*)();
// Null: the system's local time. Returns the clock before. Main thread.
WallClock SetWallClock(WallClock clock);
int64_t NowWallSeconds();
} // namespace SkarrowFriendsCache
