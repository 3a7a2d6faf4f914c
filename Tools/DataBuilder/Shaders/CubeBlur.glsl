#version 300 es
// One mip level of one cube face: a 5 x 5 tent-weighted average of level "_Level" of _MainTex
// around the quad's direction, the samples spread over "_Radius" texels of "_Texel" (the size of
// a texel of the level drawn, in face units) in the plane across the direction; "_Scale" scales
// the result.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp samplerCube _MainTex;
uniform highp float _Texel;
uniform highp float _Level;
uniform highp float _Scale;
uniform highp float _Radius;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec3 n = normalize(vs_TEXCOORD0);
    vec3 helper = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 u = normalize(cross(helper, n));
    vec3 v = cross(n, u);
    float step = _Texel * _Radius * 0.5;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -2; i <= 2; ++i)
    {
        for (int j = -2; j <= 2; ++j)
        {
            float w = float(3 - abs(i)) * float(3 - abs(j));
            vec3 d = n + (float(i) * u + float(j) * v) * step;
            sum += w * textureLod(_MainTex, d, _Level);
            total += w;
        }
    }
    SV_Target0 = sum / total * _Scale;
}
#endif
