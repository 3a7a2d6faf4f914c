#pragma once
// The way native game code calls Skarrow.GameAssert (GameAssert.decl): without ASSERTS_ENABLED
// each macro is an empty statement and its arguments are not evaluated; with it, it calls the
// check, which logs, breaks and throws AssertionFailedException on failure.
//
//   GAME_ASSERT_IS_TRUE(count >= 0, QORV_STRING("count"));
//   GAME_ASSERT_IS_NOT_NULL(reinterpret_cast<QorvObject*>(target), QORV_STRING("target"), context);
//
// The forms pick the check by their argument count: condition; condition and message; condition,
// message and context object (IsNotNull: value and name; value, name and context).
#if defined(ASSERTS_ENABLED)
#include "Skarrow/GameAssert.h"

#define SK_GAME_ASSERT_PICK(_1, _2, _3, name, ...) name
#define SK_GAME_ASSERT_TRUE1(c) Skarrow_GameAssert_IsTrue_Boolean((c), nullptr)
#define SK_GAME_ASSERT_TRUE2(c, m) Skarrow_GameAssert_IsTrue_Boolean_String((c), (m), nullptr)
#define SK_GAME_ASSERT_TRUE3(c, m, o) Skarrow_GameAssert_IsTrue_Boolean_String_VexelEngine_Object((c), (m), (o), nullptr)
#define SK_GAME_ASSERT_FALSE1(c) Skarrow_GameAssert_IsFalse_Boolean((c), nullptr)
#define SK_GAME_ASSERT_FALSE2(c, m) Skarrow_GameAssert_IsFalse_Boolean_String((c), (m), nullptr)
#define SK_GAME_ASSERT_FALSE3(c, m, o) \
    Skarrow_GameAssert_IsFalse_Boolean_String_VexelEngine_Object((c), (m), (o), nullptr)
#define SK_GAME_ASSERT_NOT_NULL2(v, n) Skarrow_GameAssert_IsNotNull_Object_String((v), (n), nullptr)
#define SK_GAME_ASSERT_NOT_NULL3(v, n, o) Skarrow_GameAssert_IsNotNull_Object_String_VexelEngine_Object((v), (n), (o), nullptr)

#define GAME_ASSERT_IS_TRUE(...) \
    SK_GAME_ASSERT_PICK(__VA_ARGS__, SK_GAME_ASSERT_TRUE3, SK_GAME_ASSERT_TRUE2, SK_GAME_ASSERT_TRUE1, )(__VA_ARGS__)
#define GAME_ASSERT_IS_FALSE(...) \
    SK_GAME_ASSERT_PICK(__VA_ARGS__, SK_GAME_ASSERT_FALSE3, SK_GAME_ASSERT_FALSE2, SK_GAME_ASSERT_FALSE1, )(__VA_ARGS__)
#define GAME_ASSERT_IS_NOT_NULL(...) \
    SK_GAME_ASSERT_PICK(__VA_ARGS__, SK_GAME_ASSERT_NOT_NULL3, SK_GAME_ASSERT_NOT_NULL2, , )(__VA_ARGS__)
#else
#define GAME_ASSERT_IS_TRUE(...) ((void)0)
#define GAME_ASSERT_IS_FALSE(...) ((void)0)
#define GAME_ASSERT_IS_NOT_NULL(...) ((void)0)
#endif
