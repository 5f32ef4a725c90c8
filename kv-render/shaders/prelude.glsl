// Shared by every shader: frame globals, textures, lighting and fog.

layout(std140) uniform globals {
  mat4 view_proj;      // camera-relative positions to clip space
  mat4 inv_view_proj;
  ivec4 camera_block;  // whole-block part of the camera position
  vec4 camera_frac;    // and its fraction
  vec4 sky_color;
  vec4 horizon_color;
  vec4 sunset_color;   // rgb the glow, a its strength
  vec4 sun_dir;
  vec4 fog;            // start, end, seconds
  vec4 screen;         // width and height in pixels, GUI scale
};

uniform sampler2D lightmap__linear_clamp;
uniform sampler2DArray blocks__tiled;
uniform sampler2DArray blocks_more__tiled;
uniform sampler2D sheet__crisp;
uniform sampler2D skins__crisp;
uniform sampler2D rain_texture__tiled;
uniform sampler2D snow_texture__tiled;

// Block texture layers per page: layers from PAGE on are in the second page.
const uint PAGE = 2048u;

// Gradients come from the caller, so that callers in non-uniform control
// flow still fetch once.
vec4 block_texel(vec2 uv, uint layer, vec2 dx, vec2 dy) {
  if (layer >= PAGE) return textureGrad(blocks_more__tiled, vec3(uv, float(layer - PAGE)), dx, dy);
  return textureGrad(blocks__tiled, vec3(uv, float(layer)), dx, dy);
}

// light = (sky, block) in sixteenths of a level; the light table's columns
// are block levels and its rows sky levels.
vec3 light_color(vec2 light) {
  return textureLod(lightmap__linear_clamp, (vec2(light.y, light.x) / 16.0 + 0.5) / 16.0, 0.0).rgb;
}

vec3 dusk_ramp(float t) {
  vec3 s = sunset_color.rgb;
  vec3 violet = s * vec3(0.5, 0.4, 1.5);
  vec3 rose = s * vec3(0.98, 0.62, 1.32);
  vec3 peach = mix(s, vec3(1.0, 0.8, 0.6), 0.3);
  vec3 gold = mix(s, vec3(1.0, 0.92, 0.64), 0.6);
  if (t < 0.34) return mix(violet, rose, t / 0.34);
  if (t < 0.67) return mix(rose, peach, (t - 0.34) / 0.33);
  return mix(peach, gold, (t - 0.67) / 0.33);
}

// The sky in direction dir; with steps > 0 the glow comes in that many bands,
// their seams dithered.
vec3 sky_painted(vec3 dir, float steps, float dither) {
  vec3 base = mix(horizon_color.rgb, sky_color.rgb, smoothstep(-0.02, 0.45, dir.y));
  float strength = sunset_color.a;
  if (strength <= 0.001) return base;
  vec2 level_dir = dir.xz / max(length(dir.xz), 0.0001);
  vec2 level_sun = sun_dir.xz / max(length(sun_dir.xz), 0.0001);
  float toward = dot(level_dir, level_sun) * 0.5 + 0.5;
  float up = max(dir.y, 0.0);
  float sinking = clamp(0.15 - sun_dir.y * 5.0, 0.0, 1.0);
  float heat = pow(toward, 3.0) * exp(-4.5 * up);
  float spread = pow(toward, 1.3) * exp(-1.8 * up);
  float amount = clamp(0.8 * spread + 0.35 * heat, 0.0, 1.0) * strength;
  float warmth = clamp(1.1 * heat + 0.12 - 0.3 * sinking, 0.0, 0.86);
  float belt = (1.0 - toward) * (1.0 - toward) * smoothstep(0.0, 0.06, up) * (1.0 - smoothstep(0.12, 0.3, up));
  amount = max(amount, 0.4 * belt * strength);
  if (steps > 0.0) {
    float seam = 0.5 + (dither - 0.5) * 0.3;
    amount = floor(amount * steps + seam) / steps;
    warmth = floor(warmth * steps + seam) / steps;
  }
  return mix(base, dusk_ramp(warmth), clamp(amount, 0.0, 1.0));
}

vec3 sky_at(vec3 dir) { return sky_painted(dir, 0.0, 0.0); }

float fog_amount(vec3 rel) {
  float reach = max(length(rel.xz), abs(rel.y));
  return clamp((reach - fog.x) / max(fog.y - fog.x, 0.001), 0.0, 1.0);
}

vec3 apply_fog(vec3 color, vec3 rel) {
  vec3 dir = rel / max(length(rel), 0.0001);
  return mix(color, sky_at(vec3(dir.x, max(dir.y, 0.0), dir.z)), fog_amount(rel));
}
