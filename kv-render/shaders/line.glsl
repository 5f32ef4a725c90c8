// Outlines drawn as screen space ribbons, so they stay the same width at any distance.

const float NEAR = 0.05;

VARYING vec4 v_color;

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 a;  // the segment's ends, relative to the camera
layout(location = 1) in vec3 b;
layout(location = 2) in vec4 color;
layout(location = 3) in vec3 params;  // which end 0 or 1, which side -1 or 1, width in pixels

void vertex() {
  // Pulled a touch toward the eye, and cut where an end is behind it.
  vec4 clip_a = view_proj * vec4(a * 0.998, 1.0);
  vec4 clip_b = view_proj * vec4(b * 0.998, 1.0);
  if (clip_a.w < NEAR && NEAR <= clip_b.w)
    clip_a = mix(clip_a, clip_b, (NEAR - clip_a.w) / (clip_b.w - clip_a.w));
  else if (clip_b.w < NEAR && NEAR <= clip_a.w)
    clip_b = mix(clip_b, clip_a, (NEAR - clip_b.w) / (clip_a.w - clip_b.w));
  vec2 half_screen = screen.xy / 2.0;
  vec2 screen_a = clip_a.xy / max(clip_a.w, NEAR) * half_screen;
  vec2 screen_b = clip_b.xy / max(clip_b.w, NEAR) * half_screen;
  vec2 dir = (screen_b - screen_a) / max(length(screen_b - screen_a), 0.0001);
  vec2 normal = vec2(-dir.y, dir.x);
  bool at_b = params.x > 0.5;
  vec4 tip = at_b ? clip_b : clip_a;
  // Half a width past each end, so that corners meet.
  vec2 along = dir * (at_b ? 1.0 : -1.0) * params.z / 2.0;
  vec2 shift = (normal * params.y * params.z / 2.0 + along) / half_screen;
  gl_Position = vec4(tip.xy + shift * tip.w, tip.z, tip.w);
  v_color = color;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

void fragment() { frag_color = v_color; }
#endif
