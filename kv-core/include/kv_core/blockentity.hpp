#pragma once

// The data a placed block keeps beside its state (a sign's text, a pot's
// plant, a woven design). Each kind joins the variant with the code that
// makes and reads it; an entity of no known kind is the empty alternative.

#include <variant>

namespace kv_core::blockentity {

using BlockEntity = std::variant<std::monostate>;

}  // namespace kv_core::blockentity
