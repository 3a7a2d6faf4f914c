#version 300 es
// The motion-vector texture: each pixel's motion since the previous frame in viewport units
// (current position minus previous position, x and y). Pass 0 draws an object: its vertex now
// (_NonJitteredVP x world matrix) and then (_PreviousVP x _PreviousM, with _HasLastPositionData
// the previous skinned position of texture-coordinate set 3), pulled towards the camera by
// _MotionVectorDepthBias; _ForceNoMotion writes no motion. CAMERA_MOTION draws the camera's own
// motion over a viewport quad: each pixel's world point from "_CameraDepthTexture" through the
// inverse of _NonJitteredVP, seen with _PreviousVP; WRITE_DEPTH also writes that depth (the
// texture's own depth buffer, which the objects then test against).
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
#ifdef CAMERA_MOTION
out highp vec2 vs_UV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_UV = in_POSITION0.xy;
}
#else
uniform highp mat4 vexel_ObjectToWorld;
uniform highp mat4 _NonJitteredVP;
uniform highp mat4 _PreviousVP;
uniform highp mat4 _PreviousM;
uniform highp float _HasLastPositionData;
uniform highp float _MotionVectorDepthBias;
in highp vec4 in_TEXCOORD3;
out highp vec4 vs_CURRENT;
out highp vec4 vs_PREVIOUS;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += _MotionVectorDepthBias * gl_Position.w;
    vs_CURRENT = _NonJitteredVP * (vexel_ObjectToWorld * in_POSITION0);
    highp vec4 previous = _HasLastPositionData > 0.5 ? vec4(in_TEXCOORD3.xyz, 1.0) : in_POSITION0;
    vs_PREVIOUS = _PreviousVP * (_PreviousM * previous);
}
#endif
#endif
#ifdef FRAGMENT
precision highp float;
layout(location = 0) out highp vec4 SV_Target0;
#ifdef CAMERA_MOTION
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 _NonJitteredVP;
uniform highp mat4 _PreviousVP;
in highp vec2 vs_UV;
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_UV).r;
    highp vec4 world = inverse(_NonJitteredVP) * vec4(vs_UV * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    world /= world.w;
    highp vec4 previous = _PreviousVP * world;
    SV_Target0 = vec4(vs_UV - (previous.xy / previous.w * 0.5 + 0.5), 0.0, 1.0);
#ifdef WRITE_DEPTH
    gl_FragDepth = depth;
#endif
}
#else
uniform highp float _ForceNoMotion;
in highp vec4 vs_CURRENT;
in highp vec4 vs_PREVIOUS;
void main()
{
    highp vec2 motion = (vs_CURRENT.xy / vs_CURRENT.w - vs_PREVIOUS.xy / vs_PREVIOUS.w) * 0.5;
    SV_Target0 = vec4(_ForceNoMotion > 0.5 ? vec2(0.0) : motion, 0.0, 1.0);
}
#endif
#endif
