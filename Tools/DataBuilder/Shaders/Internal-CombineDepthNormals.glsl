#version 300 es
// The deferred loop's depth-normals texture from its buffers: the G-buffer's world normal turned
// into view space and the depth texture's view depth as a fraction of the far plane, encoded as
// the depth-normals replacement shader does (normal in red and green, depth in blue and alpha).
// Pixels where nothing was drawn keep the cleared value.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp mat4 vexel_WorldToCamera;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    if (depth >= 1.0)
        discard;
    highp vec3 world = texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0;
    // The view space of the replacement shader looks down -z.
    highp vec3 n = normalize(mat3(vexel_WorldToCamera) * world) * vec3(1.0, 1.0, -1.0);
    highp vec2 normal = n.xy / (max(n.z + 1.0, 1e-4) * 1.7777) * 0.5 + 0.5;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp float d = clamp(linear01, 0.0, 1.0 - 1.0 / 65025.0);
    highp vec2 encoded = fract(vec2(1.0, 255.0) * d);
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(normal, encoded);
}
#endif
