// The game's levelled logger, its unexpected-value error and its exception logger (Logging.decl).
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/ExceptionLogger.h"
#include "Skarrow/Guard.h"
#include "Skarrow/LogSettings.h"
#include "Skarrow/Logger.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Exercises the game's levelled logger, its unexpected-value error and its exception logger,
// reading results from captured entries or from the text of the raised exception. A logger is
// built for a chosen level and prints messages up to that level, splitting long ones into pieces
// of at most 768 characters. The switch for conversion failures is global state, so the fixture
// turns it off after every test.
class GameLoggerTest : public GameServicesTest
{
protected:
    void TearDown() override
    {
        // The conversion test starts by expecting that nothing is logged, which holds only if no
        // earlier run left the switch on.
        Skarrow_LogSettings_set_LogConversionFailures(false, nullptr);
        GameServicesTest::TearDown();
    }
    static Skarrow_Logger_t* LoggerAt(int32_t level)
    {
        // The object is created first and its constructor called separately; the constructor is
        // what receives the level.
        auto* logger = qorv::codegen::New<Skarrow_Logger_t>(GameClass("Logger"));
        Skarrow_Logger_ctor(logger, level, nullptr);
        return logger;
    }
};

// 2,000 characters in lines of 1 to 99 characters: every piece holds whole lines, at most 768
// characters, and the pieces with their breaks give the text back.
TEST_F(GameLoggerTest, ALongTextIsPrintedInPiecesSplitAtLineBreaks)
{
    std::string text;
    for (int line = 0; text.size() < 2000; ++line)
    {
        // 37 and 99 share no factor, so the lengths run through all values from 1 to 99 before
        // repeating: 1, 38, 75, 13 and so on. Changing letters make a misplaced line visible.
        text.append(size_t(line * 37 % 99 + 1), char('a' + line % 26));
        text.push_back('\n');
    }
    // The loop stops at or beyond 2000, so this only ever shortens the text, possibly in the
    // middle of a line.
    text.resize(2000);
    LogCapture log;
    Skarrow_Logger_Log(LoggerAt(2), 2, Text(text.c_str()), nullptr);
    // 2000 characters at no more than 768 a piece need at least three pieces.
    ASSERT_GE(log.Messages().size(), 3u);
    std::string joined;
    for (size_t i = 0; i < log.Messages().size(); ++i)
    {
        const std::string& piece = log.Messages()[i].message;
        EXPECT_LE(piece.size(), 768u);
        EXPECT_EQ(log.Messages()[i].type, kLogTypeLog);
        joined += piece;
        // The break at a cut is printed in neither piece. Before it is put back, the joined length
        // is exactly its index in the text; the last piece has no break to restore.
        if (i + 1 < log.Messages().size())
        {
            // The piece ended at a break, and the next piece starts a line.
            EXPECT_EQ(text[joined.size()], '\n') << "piece " << i;
            joined += '\n';
        }
    }
    EXPECT_EQ(joined, text);
}

TEST_F(GameLoggerTest, ALineLongerThanAPieceIsCutAtThePieceLength)
{
    // The first 768 characters hold no break, so the cut falls inside the line and drops nothing.
    // The remaining 232 characters and "\nend" make 236 and fit in the second piece.
    const std::string text = std::string(1000, 'x') + "\nend";
    LogCapture log;
    Skarrow_Logger_Log(LoggerAt(0), 0, Text(text.c_str()), nullptr);
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, std::string(768, 'x'));
    EXPECT_EQ(log.Messages()[1].message, std::string(232, 'x') + "\nend");
}

TEST_F(GameLoggerTest, OnlyLevelsUpToTheLoggersPrint)
{
    // At level 1, messages of levels 2 and 3 are held back and those of levels 1 and 0 pass.
    // LogFormat also returns whether it printed.
    Skarrow_Logger_t* logger = LoggerAt(1);
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 1);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(Text("seven"));
    LogCapture log;
    Skarrow_Logger_Log(logger, 2, Text("too detailed"), nullptr);
    EXPECT_FALSE(Skarrow_Logger_LogFormat(logger, 3, Text("{0}"), args, nullptr));
    EXPECT_TRUE(log.Messages().empty());
    Skarrow_Logger_Log(logger, 1, Text("kept"), nullptr);
    EXPECT_TRUE(Skarrow_Logger_LogFormat(logger, 0, Text("lane {0}"), args, nullptr));
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0].message, "kept");
    EXPECT_EQ(log.Messages()[1].message, "lane seven");
}

TEST_F(GameLoggerTest, AnUnexpectedValueRaisesAnArgumentErrorCarryingItsText)
{
    EXPECT_EQ(RaisedBy(
                  [] {
                      Skarrow_Guard_ThrowUnexpectedValue(
                          qorv::codegen::Box(qorv_defaults.int32Class, int32_t(42)), nullptr);
                  }),
              "Skarrow.InvalidValueError: Unexpected value '42'.");
    // A null value is accepted and named in the text, rather than raising a null reference error.
    EXPECT_EQ(RaisedBy([] { Skarrow_Guard_ThrowUnexpectedValue(nullptr, nullptr); }),
              "Skarrow.InvalidValueError: Unexpected value 'null'.");
    // RaisedBy returns only text, so the exception is caught here to examine its class.
    try
    {
        Skarrow_Guard_ThrowUnexpectedValue(reinterpret_cast<QorvObject*>(Text("left")), nullptr);
        FAIL() << "no error raised";
    }
    catch (const QorvExceptionWrapper& raised)
    {
        // IsInst also accepts derived classes, so this shows that code catching ArgumentException
        // catches InvalidValueError as well.
        EXPECT_NE(qorv::vm::Object::IsInst(
                      &raised.ex->object, qorv::codegen::ClassFromName("System.ArgumentException, mscorlib")),
                  nullptr);
    }
}

TEST_F(GameLoggerTest, ConversionFailuresAreLoggedOnlyWithTheSwitch)
{
    auto* failure = reinterpret_cast<System_Exception_t*>(
        qorv::vm::Exception::GetInvalidCastException("Specified cast is not valid."));
    LogCapture log;
    // The result tells whether the failure was logged: false with the switch off, true once it is
    // on.
    EXPECT_FALSE(Skarrow_ExceptionLogger_LogConversionFailure(failure, nullptr));
    EXPECT_TRUE(log.Messages().empty());
    Skarrow_LogSettings_set_LogConversionFailures(true, nullptr);
    EXPECT_TRUE(Skarrow_ExceptionLogger_LogConversionFailure(failure, nullptr));
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].type, kLogTypeException);
    EXPECT_NE(log.Messages()[0].message.find("InvalidCastException"), std::string::npos)
        << log.Messages()[0].message;
}
} // namespace
