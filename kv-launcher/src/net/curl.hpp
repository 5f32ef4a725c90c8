#pragma once

#include "kv_core/process.hpp"

#include <string_view>

namespace kelvarn_launcher::net {

// A new curl command for a request to the account service at `address`.
// Plain http goes only to this machine, so it never takes a proxy from the
// environment: the password would leave the machine in clear text.
kv_core::process::Command service_curl(std::string_view address);

}  // namespace kelvarn_launcher::net
