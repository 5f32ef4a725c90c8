#pragma once

// The words of a search box's query, as every item search reads them.

#include <string>
#include <string_view>
#include <vector>

namespace kv_ui::inventory {

// The query trimmed, split at white space and lower-cased; none for a blank query.
std::vector<std::string> search_words(std::string_view query);

}  // namespace kv_ui::inventory
