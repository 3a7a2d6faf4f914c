#pragma once
// The fixed texts and numbers of the age gate (AgeRestriction.decl), shared with its tests.
namespace SkarrowAgeGate
{
// The one country of the built-in table, as CountryGroups.RegionFromLocale gives it (lower case),
// and its minimum age.
constexpr const char* kTableCountry = "us";
constexpr int kTableMinimumAge = 13;
// Online settings: the minimum age (its presence also switches the gate on) and the age-gate
// version a stored birth date must have reached.
constexpr const char* kMinimumAgeKey = "ageGateMinimumAge";
constexpr const char* kVersionKey = "ageGateVersion";
// The analytics event of a stored birth date: "<year>-H1" for January to June, "<year>-H2" after.
constexpr const char* kBirthEventName = "AgeGateAnswered";
constexpr const char* kBirthEventKey = "birth";
constexpr const char* kFirstHalf = "H1";
constexpr const char* kSecondHalf = "H2";
constexpr const char* kLogPrefix = "AgeRestriction: ";
} // namespace SkarrowAgeGate
