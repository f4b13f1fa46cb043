// Every lit draw is instanced: the model matrix, tint and material ride per instance, so
// trees, rocks, tufts and the wheels of a truck go in one call each.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;  // texture offset xy, pattern, material
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uEye;
uniform float uFogDensity;
// Four vec4s in all: a software rasteriser sets up and interpolates every output of every
// triangle, so scalars ride in the spare fourth lanes.
out vec4 vWorldFog;    // world position, fog
out vec4 vNormalA;     // normal, the instance's alpha
out vec4 vColorU;      // the vertex colour times the instance's tint, u
out vec4 vLightV;      // position in the sun's view (an orthographic one: w is 1), v
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  // The inverse transpose of rotation times scale is the rotation over the scale: divide by
  // each axis's squared length instead of inverting a matrix per vertex.
  mat3 m = mat3(model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormalA = vec4(m * (aNormal / max(s2, vec3(1e-8))), iColor.a);
  // Water ripples run in world axes, carried along by the texture offset alone.
  vec2 uv = iParams.z == 6.0 ? iParams.xy : aUv + iParams.xy;
  vColorU = vec4(aColor * iColor.rgb, uv.x);
  vLightV = vec4((uLightViewProj * w).xyz, uv.y);
  // Fog per vertex: it changes slowly over a triangle, and a pixel's share of the work is
  // where a software rasteriser spends its time.
  float d = length(uEye - w.xyz);
  float k = d * uFogDensity;
  vWorldFog = vec4(w.xyz, clamp(1.0 - exp(-k * k), 0.0, 1.0));
  gl_Position = uViewProj * w;
}
