#pragma once
// Shader sources. Kept to what GLSL ES 3.00 also accepts: in/out, texture(), gl_VertexID,
// dynamic loops over uniform arrays, no geometry stages and no derivatives.

namespace engine::render::shaders {

inline constexpr int kMaxLights = 8;

// Per-instance attributes 3..9: model matrix columns, colour, emission (w = unlit), uv scale.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUvScale;
uniform mat4 uViewProj;
#if defined(FACE_COLOUR) && !defined(FOG)
#define WHOLE_COLOUR   // nothing varies over the face: its corners work out the pixels' colour
uniform vec4 uTint;
const vec3 kLuminance = vec3(0.299, 0.587, 0.114);
#else
out vec3 vWorld;
#endif
#if defined(FACE_COLOUR) && defined(FOG) && defined(TINT) && !defined(GREY)
#define FOG_TINT   // the fog and the tint over it, folded per corner (see the fragment shader)
uniform vec4 uTint;
flat out vec3 vSlope;
#ifndef FOG_IN_RANGE
flat out vec3 vFrom;
flat out vec3 vTo;
#endif
#endif
#ifdef FACE_LIGHT
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#endif
#if defined(FACE_LIGHT) && defined(SPOT_LIGHTS) && !defined(TEXTURED)
#define LIT_FACE   // local lights on plain flat faces: the rest of the colour folded per corner
#endif
#ifdef FACE_COLOUR
flat out vec4 vColor;     // the face's colour as lit, emission added; with fog, less the fog's colour
#if defined(FOG)
uniform vec3 uCamPos;
uniform vec4 uFogColor;
#endif
#elif defined(LIT_FACE)
flat out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vLit;       // the paint under the sun and the ambient light, emission added
#else
#ifdef FACE_LIGHT
flat out vec3 vNormal;    // the face's, normalised: its three corners have the same one
flat out vec3 vLight;     // the sun and the ambient light on the face; 1 when unlit
#else
out vec3 vNormal;
#endif
out vec2 vUv;
flat out vec4 vColor;     // one value per instance: nothing to interpolate
flat out vec4 vEmission;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
#if defined(FACE_COLOUR) && defined(FOG)
    vWorld = world.xyz - uCamPos;   // only the fog asks where a pixel is: as seen from the camera
#elif !defined(WHOLE_COLOUR)
    vWorld = world.xyz;
#endif
    // The inverse transpose keeps normals right under non-uniform scale (long flat car
    // bodies). The fragment shader normalises, so the cofactor matrix serves: it is the
    // inverse transpose times the determinant, whose sign alone matters (mirrored objects).
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 normal = cofactor * aNormal * (dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0);
#ifdef FACE_LIGHT
    // What every pixel of a flat face would work out alike, once per corner instead.
    vec3 n = normalize(normal);
    vec3 light = iEmission.w < 0.5 ? uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0) : vec3(1.0);
#endif
#if defined(FOG_TINT)
    // A pixel's colour is clamp(fog + (lit − fog) × f) × w + tint for its fog factor f in
    // [0, 1]: per channel a line in f, clamped. Where the line stays in [0, 1] (f from vFrom to
    // vTo) the clamp is idle; past either end the channel holds that end's value. So it is
    // base + slope × clamp(f, vFrom, vTo) with the tint applied to base and slope. A channel
    // whose line never meets [0, 1], or that does not change with f, is the clamped fog's.
    vec3 fog = uFogColor.rgb;
    vec3 delta = iColor.rgb * light + iEmission.rgb - fog;
#ifdef FOG_IN_RANGE
    // The pass's lit colours and its fog all lie in [0, 1], so the line between them does too:
    // the clamp is idle for every f, and f's own clamp is all that is left.
    vSlope = delta * uTint.w;
    vColor = vec4(fog * uTint.w + uTint.rgb, iColor.a);
#else
    vec3 step = 1.0 / delta;
    vec3 at0 = -fog * step, at1 = at0 + step;   // where the line meets 0 and 1
    vec3 from = max(min(at0, at1), 0.0), to = min(max(at0, at1), 1.0);
    bvec3 still = bvec3(vec3(lessThan(to, from)) + vec3(equal(delta, vec3(0.0))));
    vFrom = mix(from, vec3(0.0), still);
    vTo = mix(to, vec3(0.0), still);
    vSlope = mix(delta, vec3(0.0), still) * uTint.w;
    vColor = vec4(mix(fog, clamp(fog, 0.0, 1.0), still) * uTint.w + uTint.rgb, iColor.a);
#endif
#elif defined(FACE_COLOUR) && defined(FOG)
    // The way from the fog's colour to the face's, which every pixel of it would work out alike.
    vColor = vec4(iColor.rgb * light + iEmission.rgb - uFogColor.rgb, iColor.a);
#elif defined(WHOLE_COLOUR)
    // What the fragment shader would do to every pixel of the face alike (see there).
    vec3 rgb = iColor.rgb * light + iEmission.rgb;
#ifdef GREY
    if (GREY) rgb = vec3(dot(clamp(rgb, 0.0, 1.0), kLuminance));
#endif
#ifdef TINT
    rgb = clamp(rgb, 0.0, 1.0) * uTint.w + uTint.rgb;
#endif
    vColor = vec4(rgb, iColor.a);
#elif defined(FACE_COLOUR)
    vColor = vec4(iColor.rgb * light + iEmission.rgb, iColor.a);
#elif defined(LIT_FACE)
    vNormal = n;
    vColor = iColor;
    vLit = iColor.rgb * light + iEmission.rgb;
#else
#ifdef FACE_LIGHT
    vNormal = n;
    vLight = light;
#else
    vNormal = normal;
#endif
    vUv = aUv * iUvScale.xy;
    vColor = iColor;
    vEmission = iEmission;
#endif
    gl_Position = uViewProj * world;
}
)";

// Built in variants by what a draw needs, each a #define before the source: LOCAL_LIGHTS (the
// number of point and spot lights, a constant the compiler unrolls the loop for, so that every
// uniform is read at a fixed place; with SPOT_LIGHTS, how many of them come first as spots,
// the rest points, which skip the cone), TEXTURED (a texture other than plain white), FOG (true,
// or the run-time switch), FACE_LIGHT (a mesh of flat faces: the sun and ambient light are
// worked out per corner, the same value at all three, and handed on without interpolation;
// with FACE_COLOUR, for flat faces that no texture or local light varies, the lit colour
// itself, so that a pixel is left only the fog; with fog, the colour less the fog's and the
// place as seen from the camera, so that the fog is one multiply-add; with local lights and no
// texture, the paint under the sun with the emission added, which a pixel adds the paint under
// its local lights to: one input fewer for every pixel to take in), TINT (the UI's leading
// layers mixed in; built apart from the same variant without, for passes that have none;
// with FOG_IN_RANGE, for passes whose fogged faces lit whole all keep their colours in [0, 1]
// under a fog colour in [0, 1], the fold without its clamp interval), GREY (true: the grey
// tone; a variant for a pass in colour leaves it out, since this driver works out both sides
// of a branch on every pixel). The general program has the first three,
// TINT and GREY and decides at run time (LOCAL_LIGHTS = uLightCount, white, FOG and GREY the
// switches) with the light per pixel; a variant leaves out only
// work whose result the general one would throw away or repeat, so both give the same picture.
inline constexpr const char* kMeshFragment = R"(
#if defined(FACE_COLOUR) && !defined(FOG)
#define WHOLE_COLOUR   // the corners worked out the colour: the grey tone and tint included
#else
in vec3 vWorld;
#endif
#if defined(FACE_COLOUR) && defined(FOG) && defined(TINT) && !defined(GREY)
#define FOG_TINT   // the corners folded the fog's clamp and the tint into a line per channel
flat in vec3 vSlope;
#ifndef FOG_IN_RANGE
flat in vec3 vFrom;
flat in vec3 vTo;
#endif
#endif
#if defined(FACE_LIGHT) && defined(SPOT_LIGHTS) && !defined(TEXTURED)
#define LIT_FACE   // the corners folded the paint under the sun, and the emission, into vLit
#endif
#ifdef FACE_COLOUR
flat in vec4 vColor;
#elif defined(LIT_FACE)
flat in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vLit;
#else
#ifdef FACE_LIGHT
flat in vec3 vNormal;
flat in vec3 vLight;
#else
in vec3 vNormal;
#endif
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vEmission;
#endif
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, 1 / range
uniform vec4 uLightColor[8];  // rgb × intensity, w: the cone's edge as t = cos × uLightDir.w + w
uniform vec4 uLightDir[8];    // travel direction; point lights: 0 here and 1 in uLightColor.w
uniform vec4 uLightCone[8];   // the variants' cone: t = dot(to light, xyz) / distance + w
uniform vec4 uFogColor;       // rgb, w = enabled
uniform vec2 uFogRange;       // the fog factor is distance × y + x before its clamp
uniform int uGrey;            // 1: the grey tone, drawn straight away
uniform vec4 uTint;           // the layers over the whole picture: colour × w + rgb
out vec4 fragColor;
const vec3 kLuminance = vec3(0.299, 0.587, 0.114);
void main() {
#if defined(WHOLE_COLOUR)
    fragColor = vColor;
#elif defined(FOG_TINT)
    float f = length(vWorld) * uFogRange.y + uFogRange.x;
#ifdef FOG_IN_RANGE
    fragColor = vec4(vColor.rgb + vSlope * clamp(f, 0.0, 1.0), vColor.a);
#else
    fragColor = vec4(vColor.rgb + vSlope * clamp(vec3(f), vFrom, vTo), vColor.a);
#endif
#else
#ifdef FACE_COLOUR
    vec4 base = vColor;
    vec3 rgb = base.rgb;
#else
#ifdef TEXTURED
    vec4 base = texture(uTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
#if defined(LIT_FACE)
    vec3 light = vec3(0.0);   // the local lights alone: the sun's share is in vLit
    vec3 n = vNormal;
#elif defined(FACE_LIGHT)
    vec3 light = vLight;
    vec3 n = vNormal;
#else
    vec3 light = vec3(1.0);   // unlit
    vec3 n = normalize(vNormal);
    if (vEmission.w < 0.5) light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
#ifdef SPOT_LIGHTS
    // A variant's lights, spots first: each pays for a cone only if it has one. Unlit meshes
    // never take a variant with local lights.
    for (int i = 0; i < SPOT_LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float d2 = max(dot(d, d), 1e-8);
        float inv = inversesqrt(d2);
        float att = clamp(1.0 - d2 * inv * uLightPos[i].w, 0.0, 1.0);
        float t = clamp(dot(d, uLightCone[i].xyz) * inv + uLightCone[i].w, 0.0, 1.0);
        light += uLightColor[i].rgb * (max(dot(n, d), 0.0) * inv * att * att * (t * t * (3.0 - 2.0 * t)));
    }
    for (int i = SPOT_LIGHTS; i < LOCAL_LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float d2 = max(dot(d, d), 1e-8);
        float inv = inversesqrt(d2);
        float att = clamp(1.0 - d2 * inv * uLightPos[i].w, 0.0, 1.0);
        light += uLightColor[i].rgb * (max(dot(n, d), 0.0) * inv * att * att);
    }
#elif defined(LOCAL_LIGHTS)
    if (vEmission.w < 0.5) {
        for (int i = 0; i < LOCAL_LIGHTS; ++i) {
            // One reciprocal square root instead of a length and three divisions: every
            // pixel of a lit road runs this for each light.
            vec3 d = uLightPos[i].xyz - vWorld;
            float d2 = max(dot(d, d), 1e-8);
            float inv = inversesqrt(d2);
            vec3 l = d * inv;
            float att = clamp(1.0 - d2 * inv * uLightPos[i].w, 0.0, 1.0);
            float t = clamp(dot(-l, uLightDir[i].xyz) * uLightDir[i].w + uLightColor[i].w, 0.0, 1.0);
            float spot = t * t * (3.0 - 2.0 * t);   // smoothstep from the outer cone to the inner one
            light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * att * att * spot);
        }
    }
#endif
#ifdef LIT_FACE
    vec3 rgb = vLit + base.rgb * light;
#else
    vec3 rgb = base.rgb * light + vEmission.rgb;
#endif
#endif
#ifdef FOG
    if (FOG) {
#ifdef FACE_COLOUR
        // The place came as seen from the camera and the colour as its way from the fog's.
        float f = clamp(length(vWorld) * uFogRange.y + uFogRange.x, 0.0, 1.0);
        rgb = uFogColor.rgb + rgb * f;
#else
        float f = clamp(length(vWorld - uCamPos) * uFogRange.y + uFogRange.x, 0.0, 1.0);
        rgb = mix(uFogColor.rgb, rgb, f);
#endif
    }
#endif
#ifdef GREY
    if (GREY) rgb = vec3(dot(clamp(rgb, 0.0, 1.0), kLuminance));   // as the target would have kept it
#endif
#ifdef TINT
    // Mixing is linear, so it may come before blending: a blend of tinted colours is the tint
    // of the blend. The target clamps what it keeps, so the tint takes the clamped colour.
    fragColor = vec4(clamp(rgb, 0.0, 1.0) * uTint.w + uTint.rgb, base.a);
#else
    // The target clamps the colour to [0, 1] itself, before blending as well as when it keeps it.
    fragColor = vec4(rgb, base.a);
#endif
#endif
}
)";

// A mesh program variant's number: (local lights × 9 + the spots among them) × 8 + textured +
// fog + face light.
inline constexpr unsigned kTextured = 1, kFog = 2, kFaceLight = 4;
constexpr unsigned meshVariant(int localLights, int spotLights, bool textured, bool fog, bool faceLight) {
    return (unsigned(localLights) * (kMaxLights + 1) + unsigned(spotLights)) * 8 + (textured ? kTextured : 0u) +
           (fog ? kFog : 0u) + (faceLight ? kFaceLight : 0u);
}
constexpr int variantLights(unsigned variant) { return int(variant / 8 / (kMaxLights + 1)); }
constexpr int variantSpots(unsigned variant) { return int(variant / 8 % (kMaxLights + 1)); }
inline constexpr unsigned kGeneralMeshVariant = meshVariant(kMaxLights + 1, 0, false, false, false);
inline constexpr unsigned kMeshVariantCount = kGeneralMeshVariant + 1;

// A triangle that covers the screen, from gl_VertexID alone.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: the sky fills what meshes left empty
}
)";

// The sky drawn in pieces: rectangles of the window on the far plane (window NDC).
inline constexpr const char* kSkyPiecesVertex = R"(
layout(location = 0) in vec2 aPos;
void main() {
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// The sky's colour comes from the pixel's place alone (not from what the triangle hands on),
// so that any set of pieces draws what the whole-window triangle would. Built with STARS for a
// sky that has them, and with PLAIN for a pass with neither the grey tone nor layers to mix in:
// this driver works out both sides of a branch on every pixel, so a sky without stars would
// otherwise pay for the star field's hashes all the same, and every sky for the grey tone.
inline constexpr const char* kSkyFragment = R"(
uniform mat3 uPixelDir;       // a pixel's place in the window to its direction from the camera
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uStars;
uniform vec4 uFogColor;
uniform int uGrey;
uniform vec4 uTint;
out vec4 fragColor;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec3 dir = normalize(uPixelDir * vec3(gl_FragCoord.xy, 1.0));
    float e = dir.y;
    // Up to the zenith or down to the ground: one mix for either (this driver works out both
    // sides of a choice, so two mixes would both be paid).
    bool up = e >= 0.0;
    vec3 c = mix(uHorizon, up ? uZenith : uGround, up ? smoothstep(0.0, 1.0, sqrt(e)) : clamp(-e * 6.0, 0.0, 1.0));
#ifdef STARS
    if (uStars > 0.0 && e > 0.0) {
        vec3 q = dir * 160.0;
        vec3 cell = floor(q);
        if (hash(cell) > 0.97) {
            vec3 star = cell + 0.5 + (vec3(hash(cell + 1.7), hash(cell + 3.1), hash(cell + 5.3)) - 0.5) * 0.5;
            float b = smoothstep(0.45, 0.0, length(q - star)) * (0.4 + 0.6 * hash(cell + 9.1));
            c += vec3(b * uStars * smoothstep(0.02, 0.25, e));
        }
    }
#endif
    if (uFogColor.w > 0.5) c = mix(c, uFogColor.rgb, 1.0 - smoothstep(0.0, 0.18, abs(e)));
#ifdef PLAIN
    fragColor = vec4(c, 1.0);   // no grey tone, nothing to mix in: the target clamps the colour itself
#else
    if (uGrey != 0) c = vec3(dot(clamp(c, 0.0, 1.0), vec3(0.299, 0.587, 0.114)));
    fragColor = vec4(clamp(c, 0.0, 1.0) * uTint.w + uTint.rgb, 1.0);
#endif
}
)";

// Grey tone: every channel the same luminance, so R = G = B exactly. The mesh and sky programs
// give the same tone themselves (uGrey), sparing this pass and its target; the general path
// keeps the pass as the reference they are held to. Luminance is linear, so blending grey
// colours gives the grey of the blend.
inline constexpr const char* kGreyFragment = R"(
in vec2 vNdc;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec3 c = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(l, l, l, 1.0);
}
)";

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
flat out vec4 vColor;   // the same at every corner of a quad: nothing to interpolate
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Mode 1 samples a glyph atlas page, whose single channel is coverage. Built twice: as it is,
// and with PLAIN for plain-colour quads, which the general one draws with a white texture
// (white times the colour is the colour, so the fetch can go).
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
flat in float vMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef PLAIN
    fragColor = vColor;
#else
    vec4 t = texture(uTex, vUv);
    if (vMode > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * vColor;
#endif
}
)";

} // namespace engine::render::shaders
