#pragma once
// The shell's scripted event source: what the device's system would tell the application, as a
// list of events each due at a display-link tick count. As text (a file given with "-events"), one
// event a line:
//
//   <frame> <event> <arguments>
//
// <frame> is a whole number: the event is delivered once that many display-link ticks have fired
// (0: before the first tick). Events: "active", "resign", "background", "foreground", "memwarn",
// "terminate" (no arguments), "openurl URL [SOURCE]" (the source application is optional),
// "screen connect ID W H SCALE" (an external screen of W x H pixels and the given scale is
// plugged in; ID a whole number above 0, W and H whole numbers from 1 to 16384, SCALE a number
// from 0.5 to 8), "screen disconnect ID" (that screen goes away) and "rotate O" (the device turns
// to orientation O, 1 to 4). Input events:
//
//   touch began|moved|stationary|ended|cancelled ID X Y [VIEW]
//       one touch of the screen: ID a whole number above 0 that names the touch for its life, X Y
//       its location in view points (origin at the top left), VIEW the name of the view that
//       receives it (the main view when not given)
//   accel X Y Z T       an accelerometer sample (g) taken at T seconds
//   motion gyro|rotation|user|gravity X Y Z
//   motion attitude X Y Z W
//       the gyroscope's rotation rate, or device motion's rotation rate, user acceleration,
//       gravity or attitude quaternion
//   motion updates SECONDS|off
//       the device's gyroscope and device motion start their updates every SECONDS (0 or more;
//       the values above are read only while they run), or stop them
//   pad I connect [gamepad] [motion]
//   pad I disconnect
//   pad I button N 0|1  a button of game controller I by its number (0 the pause button)
//   pad I axis N VALUE  a stick axis: 0 left x, 1 left y (up positive), 2 right x, 3 right y
//   key down CODE [C]   a key of a hardware keyboard goes down: CODE its engine key code (0 to
//                       569, e.g. 304 left Shift); C, when given, the one printable character it
//                       types, added to the frame's typed text
//   key up CODE         that key is released
// The on-screen keyboard (the user's typing and the system keyboard's reports):
//   kbd text "TEXT"     the user replaces the text (a JSON string: \" \\ \n \uXXXX escapes)
//   kbd done            the user presses Done (or Return)
//   kbd cancel          the user presses Cancel
//   kbd frame Y HEIGHT  the system keyboard's frame: its top at Y points in the engine view, HEIGHT
//                       points high, as wide as the view
// Notifications arriving from outside:
//   localnotif {JSON}   a local notification fired: an object of its property names
//   remotenotif {JSON}  a push payload ("aps" and the other keys); dates are {"$date": SECONDS}
//                       since 2001-01-01, data {"$data": "HEX"}
//   devicetoken HEX     push registration succeeded with this token (an even count of hex digits)
//   regfail TEXT        push registration failed with this text (the rest of the line)
// The user's answer to a system alert:
//   alert TAG INDEX     the user presses button INDEX (0 to 2) of the open alert with tag TAG (a
//                       whole number from 0 to 2147483647), as the device utility bridge showed it
// Empty lines and lines whose first non-blank character is '#' are skipped. Frames must not go
// down from one event to the next; events of the same frame are delivered in the order given.
//
// Thread rules: none (plain values and functions).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ShellEventKind
{
    kBecomeActive,
    kResignActive,
    kEnterBackground,
    kEnterForeground,
    kMemoryWarning,
    kTerminate,
    kOpenURL,
    kTouch,
    kAcceleration,
    kMotion,
    kPad,
    kKey,
    kScreenConnect,
    kScreenDisconnect,
    kRotate,
    kKeyboard,
    kLocalNotification,
    kRemoteNotification,
    kDeviceToken,
    kRegistrationFailed,
    kAlert,
};

enum class ShellKeyboardAction
{
    kText,
    kDone,
    kCancel,
    kFrame,
};

struct ShellTouch
{
    int32_t phase = 0; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    uint64_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::string view;  // empty: the main view
    int32_t taps = 1;  // the tap count the system gives the touch
    double time = 0.0; // set at delivery: the shell's clock, seconds
};

struct ShellAcceleration
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    double time = 0.0;
};

enum class ShellMotionPart
{
    kGyroRotationRate,
    kRotationRate,
    kUserAcceleration,
    kGravity,
    kAttitude,
    kUpdates, // the gyroscope switch: on with values[0] seconds between updates, or off
};

struct ShellMotion
{
    ShellMotionPart part = ShellMotionPart::kGravity;
    float values[4] = {};
    bool updatesOn = false; // kUpdates
};

enum class ShellPadAction
{
    kConnect,
    kDisconnect,
    kButton,
    kAxis,
};

struct ShellPad
{
    uint64_t pad = 0;
    ShellPadAction action = ShellPadAction::kConnect;
    int32_t number = 0; // button or axis
    float value = 0.0f;
    bool gamepad = false; // connect: a plain gamepad instead of an extended one
    bool motion = false;  // connect: the controller has motion
};

struct ShellKey
{
    bool down = true;
    int32_t code = 0;
    char typed = 0; // down: the printable character it types, 0 for none
};

struct ShellEvent
{
    uint64_t frame = 0;
    ShellEventKind kind = ShellEventKind::kBecomeActive;
    std::string url;                   // openurl
    std::optional<std::string> source; // openurl: the source application, null when not given
    ShellTouch touch;
    ShellAcceleration acceleration;
    ShellMotion motion;
    ShellPad pad;
    ShellKey key;
    // screen connect / disconnect: the screen's id; connect: its size in pixels and its scale.
    int32_t screenID = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float screenScale = 1.0f;
    // rotate: the orientation the device turns to (1 portrait, 2 upside down, 3 landscape right,
    // 4 landscape left).
    int32_t orientation = 0;
    // kbd: the action; text: the typed text; frame: the keyboard's top and height in points.
    ShellKeyboardAction keyboardAction = ShellKeyboardAction::kText;
    float keyboardY = 0.0f;
    float keyboardHeight = 0.0f;
    // kbd text, localnotif and remotenotif (the JSON text, checked when parsed), regfail.
    std::string text;
    // alert: the alert's tag and the pressed button's index.
    int32_t alertTag = 0;
    int32_t alertButton = 0;
    // devicetoken: the token's bytes.
    std::vector<uint8_t> token;
};

// The event's name in the script ("active", "openurl", ...).
const char* GetShellEventName(ShellEventKind kind);

// Parses the script. False, with the line number and the reason logged, for a line that is not an
// event as above (unknown event, missing or extra arguments, a frame that is not a whole number or
// goes down); `events` then holds nothing.
bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events);
// As above; `line` is the number of the line read last (on a refusal, the refused line).
bool ParseShellEvents(const std::string& text, std::vector<ShellEvent>& events, int& line);
// The largest event script read (a script is a few lines; this leaves room for millions).
constexpr size_t kMaxShellEventFileBytes = 4u * 1024 * 1024;
// Reads and parses the file; false (logged, naming the file and, for a script that does not parse,
// the refused line) when it is missing, is not a regular file (a folder, a FIFO, a device: refused
// without waiting on it), is larger than kMaxShellEventFileBytes, cannot be read or does not parse.
bool LoadShellEventFile(const char* path, std::vector<ShellEvent>& events);
