// VexelEngine.StackTraceUtility (StackTraceUtility.decl): stack-trace and exception texts for the
// engine's log, built with the core library's stack-trace, string-builder and string members.
//
// The pieces of text are literals of the script metadata:
//   frame line        "Namespace.Class:Method(Type, Type) (at file:line)\n"
//   exception         "Type: message", an outer one as "Rethrow as Type: message"
//   postprocessing    drops "---" lines, the utility's and the log handler's own frames, and with
//                     the strip flag Debug's frames and "[...]" lines; it removes the "at " frame
//                     prefix, "[0x...] " addresses and "<unknown file>", turns backslashes into
//                     slashes, removes the project folder and turns " in: file" into " (at file)".
// The core library's bodies called here read nothing of their method argument, which is null.
#include "Libraries/libqorv/vm/Class.h"
#include "VexelEngine/StackTraceUtility.h"
#include "VexelEngine/StackTraceUtility.usages.h"
#include "mscorlib/Exception.h"
#include "mscorlib/MemberInfo.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/Object.h"
#include "mscorlib/ParameterInfo.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"
#include "mscorlib/String.h"
#include "mscorlib/StringBuilder.h"
#include "mscorlib/Type.h"

namespace
{

using Builder = System_Text_StringBuilder_t;

// Null and zero length count as the same here; text made of spaces does not count as empty.
bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// String equality compares characters rather than references and accepts null on either side, so a
// type without a namespace can be passed as it is.
bool Same(QorvString* a, QorvString* b)
{
    return System_String_op_Equality(a, b, nullptr);
}

// The builder is changed in place and handed back, which is why callers may ignore the result.
Builder* Append(Builder* builder, QorvString* text)
{
    return System_Text_StringBuilder_Append_String(builder, text, nullptr);
}

// Concatenation treats a null operand as empty text.
QorvString* Concat(QorvString* a, QorvString* b)
{
    return System_String_Concat_String_String(a, b, nullptr);
}

// Goes through the virtual slot of MemberInfo, which both Type and MethodBase derive from, so one
// helper serves classes and methods. For a type this is the short name, without namespace.
QorvString* MemberName(void* member)
{
    return qorv::codegen::CallVirtual<QorvString*>(member, System_Reflection_MemberInfo_get_Name_Slot);
}

// Removes every occurrence; an empty text removes nothing (String.Replace refuses an empty one).
QorvString* RemoveAll(QorvString* text, QorvString* removed, QorvString* empty)
{
    // The project folder is empty until it has been set, so this case occurs in ordinary use and
    // not just on bad input.
    if (IsEmpty(removed))
        return text;
    return System_String_Replace_String_String(text, removed, empty, nullptr);
}

} // namespace

// The folder starts as empty text and not as null: ExtractFormattedStackTrace null-checks it, and
// an empty prefix matches any path and cuts zero characters from it.
extern "C" void VexelEngine_StackTraceUtility_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_cctor);
    static_cast<VexelEngine_StackTraceUtility_StaticFields*>(
        QORV_CLASS("VexelEngine.StackTraceUtility")->staticFields)
        ->projectFolder = QORV_STRING("");
}

// Stores the folder with forward slashes, because both readers turn their paths to forward slashes
// before looking for it. "C:\Proj\" is kept as "C:/Proj/"; without the trailing slash, shortened
// paths would begin with "/".
extern "C" void VexelEngine_StackTraceUtility_SetProjectFolder(QorvString* folder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_SetProjectFolder);
    QorvString* normalised = System_String_Replace_String_String(
        qorv::codegen::NullCheck(folder), QORV_STRING("\\"), QORV_STRING("/"), nullptr);
    VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"))->projectFolder =
        normalised;
}

extern "C" QorvString* VexelEngine_StackTraceUtility_ExtractStackTrace(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_ExtractStackTrace);
    auto* trace =
        qorv::codegen::New<System_Diagnostics_StackTrace_t>(QORV_CLASS("System.Diagnostics.StackTrace"));
    // The 1 skips one frame, this method's own, and true asks for file names and line numbers,
    // which the "(at file:line)" part depends on.
    System_Diagnostics_StackTrace_ctor_Int32_Boolean(trace, 1, true, nullptr);
    Builder* text = VexelEngine_StackTraceUtility_ExtractFormattedStackTrace(
        trace, QORV_METHOD("VexelEngine.StackTraceUtility::ExtractFormattedStackTrace"));
    return System_Text_StringBuilder_ToString(text, nullptr);
}

// Tells whether a frame line begins with one of the listed namespaces. The parameter is a plain
// object, so the text is cast back to a string first; PostprocessStacktrace passes its lines this
// way.
extern "C" bool VexelEngine_StackTraceUtility_IsSystemStacktraceType(QorvObject* name,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_IsSystemStacktraceType);
    QorvString* text = qorv::codegen::CastClass<QorvString>(name, QORV_CLASS("System.String"));
    // The closing dot is part of the match: "System.IO.File:Open()" qualifies,
    // "SystemsView:Open()" does not. Of the engine's own namespaces just the Internal one counts,
    // so "VexelEngine.Object:" lines are not system lines.
    QorvString* const prefixes[] = {QORV_STRING("System."),    QORV_STRING("Qorv."),
                                    QORV_STRING("Microsoft."), QORV_STRING("Internal."),
                                    QORV_STRING("Interop."),   QORV_STRING("VexelEngine.Internal.")};
    for (QorvString* prefix : prefixes)
        if (System_String_StartsWith(qorv::codegen::NullCheck(text), prefix, nullptr))
            return true;
    return false;
}

// Turns a captured trace into one line per frame and returns the builder, leaving the conversion
// to text to the caller. ExtractStackTrace returns the text alone, while
// ExtractStringFromExceptionInternal appends it below the exception's trace. A trace without
// usable frames gives an empty builder.
extern "C" System_Text_StringBuilder_t*
VexelEngine_StackTraceUtility_ExtractFormattedStackTrace(System_Diagnostics_StackTrace_t* stackTrace,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_ExtractFormattedStackTrace);
    QorvString* const engineNamespace = QORV_STRING("VexelEngine");
    // Frames of the logging path itself name no file: the log entry's own location says more.
    QorvString* const loggingClasses[] = {QORV_STRING("Debug"), QORV_STRING("Logger"),
                                          QORV_STRING("DebugLogHandler"), QORV_STRING("StackTraceUtility")};
    QorvString* const logCallbackMethod = QORV_STRING("CallLogCallback");
    QorvString* const logCallbackClass = QORV_STRING("Application");
    QorvString* const projectFolder =
        VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"))->projectFolder;

    Builder* text = qorv::codegen::New<Builder>(QORV_CLASS("System.Text.StringBuilder"));
    System_Text_StringBuilder_ctor_Int32(text, 255, nullptr);
    const int32_t frames =
        qorv::codegen::CallVirtual<int32_t>(stackTrace, System_Diagnostics_StackTrace_get_FrameCount_Slot);
    for (int32_t i = 0; i < frames; ++i)
    {
        auto* frame = qorv::codegen::CallVirtual<System_Diagnostics_StackFrame_t*>(
            stackTrace, System_Diagnostics_StackTrace_GetFrame_Slot, i);
        auto* member = frame == nullptr ? nullptr
                                        : qorv::codegen::CallVirtual<System_Reflection_MethodBase_t*>(
                                              frame, System_Diagnostics_StackFrame_GetMethod_Slot);
        // Frames without a method or without a declaring type are left out entirely. Both tests
        // come before the first append, so no half-written line can remain.
        if (member == nullptr)
            continue;
        auto* type = qorv::codegen::CallVirtual<System_Type_t*>(
            member, System_Reflection_MemberInfo_get_DeclaringType_Slot);
        if (type == nullptr)
            continue;

        QorvString* space = qorv::codegen::CallVirtual<QorvString*>(type, System_Type_get_Namespace_Slot);
        QorvString* className = MemberName(type);
        QorvString* methodName = MemberName(member);
        // Without a namespace the dot is dropped too, giving "Player:Update()" and not
        // ".Player:Update()".
        if (!IsEmpty(space))
        {
            Append(text, space);
            Append(text, QORV_STRING("."));
        }
        Append(text, className);
        Append(text, QORV_STRING(":"));
        Append(text, methodName);
        Append(text, QORV_STRING("("));
        QorvArray* parameters =
            qorv::codegen::CallVirtual<QorvArray*>(member, System_Reflection_MethodBase_GetParameters_Slot);
        const int32_t count = qorv::codegen::ArrayLength(parameters);
        for (int32_t p = 0; p < count; ++p)
        {
            if (p > 0)
                Append(text, QORV_STRING(", "));
            auto* parameter = qorv::codegen::ArrayElement<System_Reflection_ParameterInfo_t*>(parameters, p);
            auto* parameterType = qorv::codegen::CallVirtual<System_Type_t*>(
                parameter, System_Reflection_ParameterInfo_get_ParameterType_Slot);
            // Parameter types appear by short name, so a method taking an int and a string reads
            // "(Int32, String)".
            Append(text, MemberName(parameterType));
        }
        Append(text, QORV_STRING(")"));

        QorvString* file =
            qorv::codegen::CallVirtual<QorvString*>(frame, System_Diagnostics_StackFrame_GetFileName_Slot);
        bool excluded = false;
        // Class and namespace must both match, so a game's own class called Logger in another
        // namespace keeps its file location.
        for (QorvString* logging : loggingClasses)
            excluded = excluded || (Same(className, logging) && Same(space, engineNamespace));
        // Application is excluded for this one method; its other methods keep their location.
        excluded = excluded || (Same(methodName, logCallbackMethod) && Same(className, logCallbackClass) &&
                                Same(space, engineNamespace));
        // The file name is null when no debug information is known for the frame; the line then
        // ends after the parameter list.
        if (file != nullptr && !excluded)
        {
            Append(text, QORV_STRING(" (at "));
            QorvString* path =
                System_String_Replace_String_String(file, QORV_STRING("\\"), QORV_STRING("/"), nullptr);
            // Slashes are converted first because the stored folder has forward slashes. With the
            // folder "C:/Proj/", 8 characters long, "C:/Proj/Assets/A.cs" becomes "Assets/A.cs". A
            // path outside the folder stays whole.
            if (System_String_StartsWith(path, qorv::codegen::NullCheck(projectFolder), nullptr))
                path = System_String_Substring_Int32(path, projectFolder->length, nullptr);
            Append(text, path);
            Append(text, QORV_STRING(":"));
            System_Text_StringBuilder_Append_Int32(
                text,
                qorv::codegen::CallVirtual<int32_t>(frame,
                                                    System_Diagnostics_StackFrame_GetFileLineNumber_Slot),
                nullptr);
            Append(text, QORV_STRING(")"));
        }
        Append(text, QORV_STRING("\n"));
    }
    return text;
}

// Fills two outputs: the heading of the innermost exception, and a trace with the innermost frames
// first, followed by the stack of the present call. Both argument checks come before the outputs
// are written.
extern "C" void VexelEngine_StackTraceUtility_ExtractStringFromExceptionInternal(QorvObject* exceptiono,
                                                                                 QorvString** message,
                                                                                 QorvString** stackTrace,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_ExtractStringFromExceptionInternal);
    if (exceptiono == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(
            "exception", "ExtractStringFromExceptionInternal called with null exception"));
    // The type test yields null for an object of another class, which is then reported as an
    // argument error instead of a failed cast.
    auto* exception = qorv::codegen::IsInst<System_Exception_t>(exceptiono, QORV_CLASS("System.Exception"));
    if (exception == nullptr)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(
            "exception",
            "ExtractStringFromExceptionInternal called with an object that is not an exception"));

    QorvString* const lineEnd = QORV_STRING("\n");
    QorvString* ownTrace =
        qorv::codegen::CallVirtual<QorvString*>(exception, System_Exception_get_StackTrace_Slot);
    Builder* text = qorv::codegen::New<Builder>(QORV_CLASS("System.Text.StringBuilder"));
    // This is just a starting capacity: twice the outermost trace's length, or 512 when that
    // exception has no trace. The builder grows as needed.
    System_Text_StringBuilder_ctor_Int32(text, ownTrace == nullptr ? 512 : ownTrace->length * 2, nullptr);
    *message = QORV_STRING("");

    QorvString* trace = QORV_STRING("");
    // Walks from the outermost exception inwards, placing new text in front of what is already
    // there. For A("x") wrapping B("y") the first pass gives "Rethrow as A: x", then A's frames;
    // the second puts B's frames above that. The message is overwritten on each pass and ends as
    // "B: y".
    for (System_Exception_t* current = exception; current != nullptr;)
    {
        QorvString* currentTrace =
            qorv::codegen::CallVirtual<QorvString*>(current, System_Exception_get_StackTrace_Slot);
        if (currentTrace == nullptr)
            currentTrace = QORV_STRING("");
        // The separating line end is added only when there is text to separate, so a lone
        // exception's trace does not gain a blank line.
        trace = IsEmpty(trace)
                    ? currentTrace
                    : System_String_Concat_String_String_String(currentTrace, lineEnd, trace, nullptr);

        QorvString* heading = MemberName(System_Object_GetType(&current->object, nullptr));
        QorvString* currentMessage =
            qorv::codegen::CallVirtual<QorvString*>(current, System_Exception_get_Message_Slot);
        if (currentMessage == nullptr)
            currentMessage = QORV_STRING("");
        // Trimming serves the test alone: a message of nothing but spaces leaves the bare type
        // name, while any other message is added with its spaces intact.
        if (!IsEmpty(System_String_Trim(currentMessage, nullptr)))
            heading = System_String_Concat_String_String_String(heading, QORV_STRING(": "), currentMessage,
                                                                nullptr);
        *message = heading;

        System_Exception_t* inner = System_Exception_get_InnerException(current, nullptr);
        // The heading goes in front before the step to the inner exception, so it ends up between
        // the inner frames above and this exception's own frames below. The innermost exception
        // gets no such line, as its heading is the message.
        if (inner != nullptr)
            trace = System_String_Concat_String_String_String_String(QORV_STRING("Rethrow as "), heading,
                                                                     lineEnd, trace, nullptr);
        current = inner;
    }

    Append(text, Concat(trace, lineEnd));
    auto* currentStack =
        qorv::codegen::New<System_Diagnostics_StackTrace_t>(QORV_CLASS("System.Diagnostics.StackTrace"));
    // An exception's trace covers the frames it passed through, so the stack leading to this call
    // is added after it. The 1 leaves out this method's own frame.
    System_Diagnostics_StackTrace_ctor_Int32_Boolean(currentStack, 1, true, nullptr);
    Builder* frames = VexelEngine_StackTraceUtility_ExtractFormattedStackTrace(
        currentStack, QORV_METHOD("VexelEngine.StackTraceUtility::ExtractFormattedStackTrace"));
    Append(text, System_Text_StringBuilder_ToString(frames, nullptr));
    *stackTrace = System_Text_StringBuilder_ToString(text, nullptr);
}

// Cleans a trace line by line: first the tests that drop a whole line, then the edits on the lines
// that remain. The edits build on one another, so their order matters. Null input gives empty
// text.
extern "C" QorvString* VexelEngine_StackTraceUtility_PostprocessStacktrace(
    QorvString* oldString, bool stripEngineInternalInformation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_StackTraceUtility_PostprocessStacktrace);
    if (oldString == nullptr)
        return QORV_STRING("");
    QorvString* const empty = QORV_STRING("");
    QorvString* const lineEnd = QORV_STRING("\n");
    QorvString* const skippedPrefix = QORV_STRING("---");
    QorvString* const strippedPrefix = QORV_STRING("VexelEngine.Debug:");
    QorvString* const markers[] = {QORV_STRING("VexelEngine.StackTraceUtility:"),
                                   QORV_STRING("VexelEngine.DebugLogHandler:"),
                                   QORV_STRING("VexelEngine.Logger:")};
    QorvString* const bracketOpen = QORV_STRING("[");
    QorvString* const bracketClose = QORV_STRING("]");
    QorvString* const locationMarker = QORV_STRING(" (at ");
    QorvString* const framePrefix = QORV_STRING("at ");
    QorvString* const addressMarker = QORV_STRING("[0x");
    QorvString* const addressEnd = QORV_STRING("] ");
    QorvString* const unknownFile = QORV_STRING("<unknown file>");
    QorvString* const filePosition = QORV_STRING(" in: ");
    QorvString* const projectFolder =
        VexelEngine_StackTraceUtility_Statics(QORV_CLASS("VexelEngine.StackTraceUtility"))->projectFolder;
    const QorvMethod* const isSystem = QORV_METHOD("VexelEngine.StackTraceUtility::IsSystemStacktraceType");

    QorvArray* separators = qorv::codegen::NewArray(QORV_CLASS("System.Char"), 1);
    qorv::codegen::ArrayElement<char16_t>(separators, 0) = u'\n';
    QorvArray* lines = System_String_Split_CharArray(oldString, separators, nullptr);
    const int32_t count = qorv::codegen::ArrayLength(lines);
    // Trimming all lines before the main loop removes indentation and any carriage return, so the
    // prefix and suffix tests work. It also has to be complete beforehand because the loop looks
    // ahead to the next line.
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(lines, i) =
            System_String_Trim(qorv::codegen::ArrayElement<QorvString*>(lines, i), nullptr);

    Builder* text = qorv::codegen::New<Builder>(QORV_CLASS("System.Text.StringBuilder"));
    System_Text_StringBuilder_ctor_Int32(text, oldString->length, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* line = qorv::codegen::ArrayElement<QorvString*>(lines, i);
        if (IsEmpty(line) || System_String_StartsWith(line, lineEnd, nullptr) ||
            System_String_StartsWith(line, skippedPrefix, nullptr))
            continue;
        if (stripEngineInternalInformation && System_String_StartsWith(line, strippedPrefix, nullptr))
            continue;
        bool marked = false;
        // These markers are searched for anywhere in the line and apply whatever the strip flag
        // says, unlike the Debug prefix above.
        for (QorvString* marker : markers)
            marked = marked || System_String_Contains(line, marker, nullptr);
        if (marked)
            continue;
        if (stripEngineInternalInformation && System_String_StartsWith(line, bracketOpen, nullptr) &&
            System_String_EndsWith(line, bracketClose, nullptr))
            continue;

        // The last element has no successor to look at, so it skips this step.
        if (stripEngineInternalInformation && i < count - 1)
        {
            const bool system = VexelEngine_StackTraceUtility_IsSystemStacktraceType(&line->object, isSystem);
            if (system)
            {
                QorvString* next = qorv::codegen::ArrayElement<QorvString*>(lines, i + 1);
                // In a run of system lines all but the last are dropped, leaving one to show where
                // the run was entered. The neighbour is the next split line, even if that line
                // will itself be dropped later.
                if (VexelEngine_StackTraceUtility_IsSystemStacktraceType(&next->object, isSystem))
                    continue;
                const int32_t location = System_String_IndexOf_String(line, locationMarker, nullptr);
                // The surviving system line loses its location. In "System.A:B() (at f.cs:3)" the
                // marker is found at 12, and the first 12 characters, "System.A:B()", are kept.
                if (location != -1)
                    line = System_String_Substring_Int32_Int32(line, 0, location, nullptr);
            }
        }

        if (System_String_StartsWith(line, framePrefix, nullptr))
            line = System_String_Remove_Int32_Int32(line, 0, framePrefix->length, nullptr);
        const int32_t address = System_String_IndexOf_String(line, addressMarker, nullptr);
        if (address != -1)
        {
            // The search starts at the address, so an earlier "] " in the line cannot be taken for
            // its end. In "A:B () [0x0001a] in f" the address is at 7 and the end at 15, so 15 + 2
            // - 7 = 10 characters go, leaving "A:B () in f". Without a closing "] " the line stays
            // unchanged.
            const int32_t end = System_String_IndexOf_String_Int32(line, addressEnd, address, nullptr);
            if (end > address)
                line = System_String_Remove_Int32_Int32(line, address, end + addressEnd->length - address,
                                                        nullptr);
        }

        line = RemoveAll(line, unknownFile, empty);
        line = System_String_Replace_String_String(line, QORV_STRING("\\"), QORV_STRING("/"), nullptr);
        // Must follow the slash conversion, since the folder is stored with forward slashes.
        // Unlike the prefix cut in ExtractFormattedStackTrace, this removes the folder wherever it
        // occurs, because here the path sits inside a longer line.
        line = RemoveAll(line, projectFolder, empty);
        line = System_String_Replace_Char_Char(line, u'\\', u'/', nullptr);

        // The last occurrence is taken, and everything after it goes inside the parentheses. In
        // "A:B () in: f.cs:3" the position is 6: five characters are removed there, " (at " is
        // inserted at the same place and ")" closes the line, giving "A:B () (at f.cs:3)".
        const int32_t position = System_String_LastIndexOf_String(line, filePosition, nullptr);
        if (position != -1)
        {
            line = System_String_Remove_Int32_Int32(line, position, filePosition->length, nullptr);
            line = System_String_Insert(line, position, locationMarker, nullptr);
            line = Concat(line, QORV_STRING(")"));
        }
        // Each line that is kept gets its own line end, so a non-empty result ends with one even
        // if the input did not.
        Append(text, line);
        Append(text, lineEnd);
    }
    return System_Text_StringBuilder_ToString(text, nullptr);
}
