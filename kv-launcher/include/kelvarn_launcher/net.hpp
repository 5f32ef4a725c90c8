#pragma once

#include <string_view>

namespace kelvarn_launcher::net {

// The account service the launcher talks to when KELVARN_SERVER_URL is not set.
// A reserved name that never resolves until a real service address is chosen.
inline constexpr std::string_view default_server_url = "https://account.kelvarn.invalid";

}  // namespace kelvarn_launcher::net
