// The glitch: sliding bands, a rolling bar, split colour channels, swapped
// cells and scan lines, changing about twenty times a second.

float hash11(float p) { return fract(sin(127.1 * p) * 43758.5453); }
float hash21(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

vec3 effect(vec2 uv) {
  float g = clamp(glitch, 0.0, 1.0);
  float t = floor(time * 20.0);
  float band = floor(uv.y * 28.0);
  float slide = hash21(vec2(band, t)) > 1.0 - 0.5 * g ? (hash21(vec2(band, t + 17.0)) - 0.5) * 0.30 * g : 0.0;
  float bar = abs(uv.y - hash11(t + 3.0)) < 0.04 * g ? (hash11(t + 9.0) - 0.5) * 0.5 * g : 0.0;
  vec2 u = vec2(fract(uv.x + slide + bar), uv.y);
  float split = (0.004 + 0.02 * hash11(t + 5.0)) * g;
  vec3 color = vec3(scene(vec2(fract(u.x + split), u.y)).r, scene(u).g, scene(vec2(fract(u.x - split), u.y)).b);
  vec2 cell = floor(uv * vec2(28.0, 16.0));
  if (hash21(cell + vec2(t, 0.37 * t)) > 1.0 - 0.09 * g) {
    color = scene(fract(uv + vec2(hash21(cell + 1.0) - 0.5, hash21(cell + 2.0) - 0.5) * 0.5));
    if (hash21(cell + 3.0) > 0.75) color = 1.0 - color;
  }
  float line = step(0.5, fract(uv.y * resolution.y * 0.5));
  color *= 1.0 - 0.18 * g * line;
  if (hash11(t + 11.0) > 1.0 - 0.12 * g) color = 1.0 - color;
  return color;
}
