// The one translation unit that compiles toml++'s parser; every other file
// includes <toml++/toml.h> for its declarations only.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
