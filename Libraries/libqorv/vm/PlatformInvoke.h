#pragma once
// The runtime services behind converted platform-invoke calls: managed strings to native UTF-8
// buffers and back, release of those buffers, delegates of static methods to the native-callable
// wrappers the converter made for them, and native function pointers to delegates that call them
// through their delegate type's native-call stub.
//
// Buffers come from the marshalling allocator (the C library's malloc and free), so native code
// may release them with free. Each native function pointer turned into a delegate gets one method
// record (code pointer = the function, no invoker), made on first use and shared by every later
// delegate over the same pointer; records are never freed.
//
// Invariant: the table of function-pointer method records is read and extended only under its
// lock, and a missing record is made and entered within the same hold, so two threads converting
// one pointer always share one record.
//
// Thread rules: any attached thread.
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvDelegate;
struct QorvString;

namespace qorv::vm
{

class PlatformInvoke
{
public:
    // Releases a buffer made here; null is ignored.
    static void MarshalFree(void* pointer);
    // A new NUL-terminated UTF-8 copy of the string (null for null).
    static char* MarshalStringToCString(QorvString* string);
    // A new managed string from NUL-terminated UTF-8 text (null for null).
    static QorvString* MarshalCStringToString(const char* text);
    // The native-callable wrapper of the delegate's static method (null for null). Raises
    // System.NotSupportedException for generic and instance methods and for static methods the
    // converter made no wrapper for.
    static QorvMethodPointer MarshalDelegate(QorvDelegate* delegate);
    // A new delegate of `klass` that calls `function` through the class's native-call stub.
    // Raises System.ArgumentException (parameter "t") for a class that is not a delegate or is
    // generic, System.Runtime.InteropServices.MarshalDirectiveException for a delegate class
    // without a stub.
    static QorvDelegate* MarshalFunctionPointerToDelegate(void* function, QorvClass* klass);

    // Tests only: runs while a new function-pointer record is made, with the table's lock held.
    static void SetRecordCreationHookForTests(void (*hook)(void* function));
};

} // namespace qorv::vm
