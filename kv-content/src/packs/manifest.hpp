#pragma once

// A pack's own texts: its pack.toml manifest, and the description in the
// pack.mcmeta that packs of the older format carry.

#include "packs/source.hpp"
#include "kv_core/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv_content::packs {

struct Manifest {
  std::string name;
  std::string description;
  std::string version;
  std::string author;
  std::vector<std::string> untinted;
};

// The manifest in a TOML text; the error is the parser's, or names a key of
// the wrong type. Unknown keys are ignored.
kv_core::Result<Manifest> parse_manifest(std::string_view text);

// The pack's pack.toml; every field is empty when the file is missing, not
// UTF-8 or not a valid manifest.
Manifest read_manifest(const PackSource& source);

// The visible text of pack.mcmeta's /pack/description, without control
// characters and cut to 120 characters; empty when there is none.
std::string mcmeta_description(const PackSource& source);

}  // namespace kv_content::packs
