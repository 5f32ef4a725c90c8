#include "kv_core/mobdef.hpp"

namespace kv_core::mobdef {

// Creature files are not read yet: each one is refused, so that no creature is
// made up from a file that was not understood.

Result<RawMob> RawMob::parse(std::string_view) { return fail("creature files are not read yet"); }

Result<Mob> RawMob::build(const pixel::Palette&) const { return fail(id + ": creature files are not read yet"); }

}  // namespace kv_core::mobdef
