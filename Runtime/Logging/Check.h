#pragma once
// The engine's checking vocabulary. Two kinds of failure, two families:
//
// Programmer errors (a broken invariant, a call the caller should never make): SK_ASSERT.
//     SK_ASSERT(index < count);
//     SK_ASSERT_MSG(node->parent == nullptr, "node %d is still linked", id);
//   A failed assertion logs "Assertion failed: <condition>" (plus the message) as an assert and
//   calls the assert handler; the default handler does nothing more, so a release player keeps
//   running. Tests install a handler (SetAssertHandler) that fails the test.
//
// Bad input and refused calls (data from outside, arguments a script may pass): SK_REFUSE_*.
//     SK_REFUSE_IF(count > remaining, false, "Type tree holds %u nodes but only %zu bytes remain", count,
//     remaining); SK_REFUSE_UNLESS(object != nullptr, nullptr, "GetComponent: the game object is null");
//     SK_REFUSE(false, "Unknown option '%s'", name);
//   Each logs its formatted text as an engine error (kLogModeErrorAndScript, the file and line
//   of the check) and returns the given value from the calling function (use SK_REFUSE_IF_VOID and
//   friends in functions returning void). The text is the message users read: say what was
//   refused and why.
#include "Runtime/Logging/LogAssert.h"

constexpr int kLogModeAssert = 0x2;

using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);
// Installs a handler and returns the previous one; null restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

// The out-of-line halves of the macros: they keep the formatting out of every call site.
void ReportAssertionFailure(const char* condition, const char* file, int line, const char* format = nullptr,
                            ...) __attribute__((format(printf, 4, 5)));
void ReportRefusal(const char* file, int line, int instanceID, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

#define SK_ASSERT(condition)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!(condition), 0))                                                               \
            ReportAssertionFailure(#condition, __FILE__, __LINE__);                                          \
    } while (0)

#define SK_ASSERT_MSG(condition, ...)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!(condition), 0))                                                               \
            ReportAssertionFailure(#condition, __FILE__, __LINE__, __VA_ARGS__);                             \
    } while (0)

#define SK_REFUSE(result, ...)                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        ReportRefusal(__FILE__, __LINE__, 0, __VA_ARGS__);                                                   \
        return result;                                                                                       \
    } while (0)

#define SK_REFUSE_IF(condition, result, ...)                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!!(condition), 0))                                                              \
        {                                                                                                    \
            ReportRefusal(__FILE__, __LINE__, 0, __VA_ARGS__);                                               \
            return result;                                                                                   \
        }                                                                                                    \
    } while (0)

#define SK_REFUSE_UNLESS(condition, result, ...) SK_REFUSE_IF(!(condition), result, __VA_ARGS__)

#define SK_REFUSE_VOID(...)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        ReportRefusal(__FILE__, __LINE__, 0, __VA_ARGS__);                                                   \
        return;                                                                                              \
    } while (0)

#define SK_REFUSE_IF_VOID(condition, ...)                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!!(condition), 0))                                                              \
        {                                                                                                    \
            ReportRefusal(__FILE__, __LINE__, 0, __VA_ARGS__);                                               \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)

#define SK_REFUSE_UNLESS_VOID(condition, ...) SK_REFUSE_IF_VOID(!(condition), __VA_ARGS__)

// The same, with the instance id of the object the message is about.
#define SK_REFUSE_IF_OBJ(condition, instanceID, result, ...)                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!!(condition), 0))                                                              \
        {                                                                                                    \
            ReportRefusal(__FILE__, __LINE__, (instanceID), __VA_ARGS__);                                    \
            return result;                                                                                   \
        }                                                                                                    \
    } while (0)

#define SK_REFUSE_IF_OBJ_VOID(condition, instanceID, ...)                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (__builtin_expect(!!(condition), 0))                                                              \
        {                                                                                                    \
            ReportRefusal(__FILE__, __LINE__, (instanceID), __VA_ARGS__);                                    \
            return;                                                                                          \
        }                                                                                                    \
    } while (0)
