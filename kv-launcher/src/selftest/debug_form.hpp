#pragma once

// How the self-test's state lines show the model: a stage by its name, an
// optional value as None or Some(…), records with their fields named, texts
// quoted with their special characters escaped, so a line is always one line.

#include "kelvarn_launcher/messages.hpp"
#include "kelvarn_launcher/model.hpp"
#include "kelvarn_launcher/records.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn_launcher::selftest {

std::string_view stage_name(model::Stage stage);

// None; Some("…"); Some(Account { username: "…", email: "…" });
// Some(Installed { version: "…", sha256: "…", program: "…" }), each text
// quoted as kv_core::unicode::debug_quoted does.
std::string debug_form(const std::optional<std::string>& text);
std::string debug_form(const std::optional<model::Account>& account);
std::string debug_form(const std::optional<model::Installed>& installed);

// "{picture}: {stage}, account {}, installed {}, message {}", without a line feed.
std::string state_line(std::string_view picture, const model::Model& model);

}  // namespace kelvarn_launcher::selftest
