#pragma once
// The arithmetic of rotations shared by the engine view, the root view controllers, the splash
// screen and the application's view handling. Orientations are 1 portrait, 2 portrait upside
// down, 3 landscape right, 4 landscape left (0 unknown); screen and interface orientations share
// these numbers, so the conversions keep 0..4 and turn anything else into portrait (1).
//
//   TransformForOrientation      2: a half turn; 3: a quarter turn (pi/2); 4: minus a quarter
//                                turn; others: identity.
//   TransformBetweenOrientations inverse(from) then to.
//   OrientationAfterTransform    the orientation reached from o through a whole number of quarter
//                                turns; o outside 1..4 with a turn prints "rotation unhandled: %d\n"
//                                and answers o; an angle that is not a quarter turn is reported
//                                as an assertion failure and answers o.
//   OrientView                   sets the view's transform for o and swaps its bounds for a
//                                quarter turn (from the controller's orientation from system
//                                version 8 on; from portrait before).
//
// Thread rules: main thread (OrientView changes a view); the rest are pure.
#include <cstdint>
#include "Platform/Shell/ShellTransform.h"

class ShellView;
class ShellViewController;

ShellAffineTransform TransformForOrientation(int32_t orientation);
ShellAffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
int32_t ConvertToScreenOrientation(int32_t interfaceOrientation);
int32_t ConvertToInterfaceOrientation(int32_t screenOrientation);
int32_t OrientationAfterTransform(int32_t orientation, const ShellAffineTransform& transform);
// The controller's interface orientation as a screen orientation (0 for no controller).
int32_t ViewControllerOrientation(const ShellViewController* controller);
void OrientView(const ShellViewController* controller, ShellView& view, int32_t orientation,
                bool systemVersion8OrLater = true);
