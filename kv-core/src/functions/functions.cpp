/*
 * Reads the load, tick and join command lists from the "functions" folder under `folder`, one
 * command per line. read_file skips any path that is not a regular file, warns when one cannot be
 * read, drops leading slashes, blank lines and '#' lines, and keeps at most `limit` commands, with
 * one warning when more were found.
 */
#include "kv_core/functions.hpp"

#include "kv_core/file.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <system_error>

namespace kv_core::functions {
namespace {

namespace fs = std::filesystem;

// The commands of one file, at most `limit` of them.
void read_file(const fs::path& path, std::size_t limit, std::vector<std::string>& commands,
               std::vector<std::string>& warnings) {
  std::error_code error;
  // A missing file, or one whose status cannot be read, is skipped without a warning; the
  // error_code overload keeps the check from throwing.
  if (!fs::is_regular_file(path, error)) return;
  const Result<std::string> text = file::read_text(path);
  if (!text) {
    warnings.push_back(fmt::format("{}: could not be read", path.string()));
    return;
  }

  std::size_t count = 0;
  std::string_view rest = *text;
  while (!rest.empty()) {
    // On a last line with no newline, find returns npos and min turns it into the end of the text.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = unicode::trim(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));

    // "/say hi" and "say hi" give the same command; a line of only slashes becomes empty and is
    // skipped.
    line.remove_prefix(std::min(line.find_first_not_of('/'), line.size()));
    if (line.empty() || line.front() == '#') continue;
    // Counting goes on past the limit so the warning below can tell whether any command was
    // dropped.
    if (++count <= limit) commands.emplace_back(line);
  }
  if (count > limit) warnings.push_back(fmt::format("{}: only the first {} commands run", path.string(), limit));
}

}  // namespace

void Functions::read(const fs::path& folder, std::vector<std::string>& warnings) {
  const fs::path functions = folder / "functions";
  read_file(functions / "load.mcfunction", 1000, load, warnings);
  read_file(functions / "tick.mcfunction", 64, tick, warnings);
  read_file(functions / "join.mcfunction", 1000, join, warnings);
}

}  // namespace kv_core::functions
