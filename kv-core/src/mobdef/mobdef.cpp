// The records of a creature file.

#include "kv_core/mobdef.hpp"

namespace kv_core::mobdef {

namespace def = definition;

// Built on the first call as a function-local static and shared after that. Each entry ties a key
// in the file to the member it fills.
const def::Record<SpawnDef>& SpawnDef::record() {
  static const auto record = def::Record<SpawnDef>("SpawnDef")
                                 .field("dimensions", &SpawnDef::dimensions)
                                 .field("biomes", &SpawnDef::biomes)
                                 .field("time", &SpawnDef::time)
                                 .field("place", &SpawnDef::place)
                                 .field("group", &SpawnDef::group)
                                 .field("weight", &SpawnDef::weight);
  return record;
}

// Of these, only pivot and rot have values filled in later by build, which uses a role-based
// default pivot and a zero rotation. When no face drawing is given, part_faces uses fill, and left
// takes precedence over side.
const def::Record<RawPart>& RawPart::record() {
  static const auto record = def::Record<RawPart>("RawPart")
                                 .required("name", &RawPart::name)
                                 .field("role", &RawPart::role)
                                 .field("parent", &RawPart::parent)
                                 .required("size", &RawPart::size)
                                 .required("at", &RawPart::at)
                                 .field("pivot", &RawPart::pivot)
                                 .field("rot", &RawPart::rot)
                                 .field("inflate", &RawPart::inflate)
                                 .field("fill", &RawPart::fill)
                                 .field("front", &RawPart::front)
                                 .field("back", &RawPart::back)
                                 .field("side", &RawPart::side)
                                 .field("left", &RawPart::left)
                                 .field("right", &RawPart::right)
                                 .field("top", &RawPart::top)
                                 .field("bottom", &RawPart::bottom);
  return record;
}

// A variant's palette entries are added on top of the creature's own palette when that variant is
// painted.
const def::Record<RawVariant>& RawVariant::record() {
  static const auto record =
      def::Record<RawVariant>("RawVariant").required("name", &RawVariant::name).field("palette", &RawVariant::palette);
  return record;
}

// The order of entries within part and variant matters. Build rejects a parent declared after its
// child, and variant i becomes mob.variants[i + 1], after "default".
const def::Record<RawMob>& RawMob::record() {
  static const auto record = def::Record<RawMob>("RawMob")
                                 .required("id", &RawMob::id)
                                 .required("name", &RawMob::name)
                                 .required("category", &RawMob::category)
                                 .field("health", &RawMob::health)
                                 .field("speed", &RawMob::speed)
                                 .required("hitbox", &RawMob::hitbox)
                                 .required("anim", &RawMob::anim)
                                 .field("scale", &RawMob::scale)
                                 .field("baby_scale", &RawMob::baby_scale)
                                 .field("behaviors", &RawMob::behaviors)
                                 .field("sounds", &RawMob::sounds)
                                 .field("spawn", &RawMob::spawn)
                                 .field("drops", &RawMob::drops)
                                 .field("egg", &RawMob::egg)
                                 .field("habit", &RawMob::habit)
                                 .field("palette", &RawMob::palette)
                                 .field("part", &RawMob::part)
                                 .field("variant", &RawMob::variant);
  return record;
}

// This only reads the fields. Parent order, part sizes, palette keys and the face-pixel bound are
// checked later by build.
Result<RawMob> RawMob::parse(std::string_view text) { return record().read_text(std::string(text)); }

}  // namespace kv_core::mobdef
