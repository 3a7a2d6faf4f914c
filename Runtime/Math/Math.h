#pragma once
// The engine's mathematics module:
//   value types   Vector2f, Vector3f, Vector4f, Quaternionf, Matrix3x3f, Matrix4x4f,
//                 ColorRGBA32, ColorRGBAf, AABB, MinMaxAABB, Plane, RectOffset
//   rotations     Euler angles in six orders (ZXY default), slerp, look and from-to rotations
//   curves        AnimationCurve (float), AnimationCurveVec3, AnimationCurveQuat, Keyframe
//   colours       Gradient, ParseHtmlColor, GetActiveColorSpace
//   random        Rand, Rand4, GetGlobalRand
//   geometry      box, sphere, plane, ray and segment tests; packed plane sets
//   frusta        frustum corners, slices and bounding spheres, clipping by a box, spot-light
//                 pyramids; convex polygon clipping and projected bounds; renderer bounds hooks
//   numerics      half floats, SphericalHarmonicsL2, TestBoxesOverlapAny, SpookyHash
// Angles are radians unless a name says degrees. Each header can be included on its own; this
// one includes them all for convenience.
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/BoxOverlap.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/EulerSignTable.h"
#include "Runtime/Math/FloatUtility.h"
#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/PolygonClipping.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rand.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/RendererBounds.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/SpookyHash.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
