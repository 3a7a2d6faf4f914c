// The runtime's own calls over a started runtime: the method a generic virtual call reaches, and
// the unhandled-exception event without handlers.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

namespace
{

class RuntimeInvokeTest : public StartedRuntimeTest
{
protected:
    // The id is turned into an index, the index into the generic method record and that into the
    // inflated method, so the result can be compared by pointer with what the runtime reaches.
    const QorvMethod* Inflated(meta::MethodInstanceId id) const
    {
        return Generics::GetInflatedMethod(
            MetadataCache::GetGenericMethodFromIndex(m_Built->MethodInstanceIndex(id)));
    }
};

TEST_F(RuntimeInvokeTest, AGenericVirtualCallReachesTheInflatedMethodWithItsCode)
{
    // The definition is the open method Identity<T>, which the call combines with the type
    // arguments of the second method.
    const QorvMethod* definition =
        MetadataCache::GetMethodFromDefinition(m_Built->MethodIndex(m_Program->utilIdentity));
    ASSERT_NE(definition, nullptr);
    const QorvMethod* ofString = Inflated(m_Program->identityOfString);
    ASSERT_NE(ofString, nullptr);
    const QorvMethod* reached = Runtime::GetGenericVirtualMethod(definition, ofString);
    EXPECT_EQ(reached, ofString) << "one inflated method per instantiation";
    // Code is registered for Identity over Object but not over String, so reference type arguments
    // must share that one body.
    EXPECT_EQ(reached->methodPointer, reinterpret_cast<QorvMethodPointer>(&RuntimeProgram_Identity_Object));

    // An instantiation without code raises ExecutionEngineException naming it.
    QorvException* raised =
        Raised([&] { Runtime::GetGenericVirtualMethod(definition, Inflated(m_Program->identityOfLane)); });
    // Lane is an enum over Byte and Identity over Byte has code, yet that code is not used for
    // Lane.
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ClassName(raised), "ExecutionEngineException");
    EXPECT_EQ(Utf8(raised->message),
              "Attempting to call method 'Game.Util::Identity<Game.Lane>' for which no ahead "
              "of time (AOT) code was generated.");
}

TEST_F(RuntimeInvokeTest, AnUnhandledExceptionWithoutHandlersIsDroppedQuietly)
{
    QorvException* exception = Exception::GetInvalidOperationException("nobody listens");
    // Raised answers null when nothing was thrown, so reporting the exception must neither rethrow
    // it nor raise another.
    EXPECT_EQ(Raised([&] { Runtime::UnhandledException(exception); }), nullptr);
}

} // namespace

} // namespace qorv::vm::test
