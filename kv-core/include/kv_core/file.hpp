#pragma once

// Reading whole files, and writing bytes out whole.

#include "kv_core/result.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kv_core::file {

// The file's bytes. The error is the system's text.
Result<std::string> read(const std::filesystem::path& path);

// The file as UTF-8 text: fails with "the file is not UTF-8 text" when it is not.
Result<std::string> read_text(const std::filesystem::path& path);

// Creates or truncates the file and writes the bytes into it: a plain write,
// not synced to disk. The error is the system's text.
Status write(const std::filesystem::path& path, std::string_view bytes);

// Whether a write waits until the bytes are on the disk, which survives a
// power cut, or leaves them to the system's own write-back, which survives
// the end of the process (also by SIGKILL) and costs no wait for the disk.
enum class Sync { to_disk, later };

// Writes the bytes into a new file in `folder` named `prefix`, six random
// letters and digits, then `suffix`, with the permission bits `mode`, synced
// as `sync` says. The file is created exclusively, so never through a
// planted link, and its name is unique among the writers of the folder. A
// file that could not be written whole is removed. Returns its path; the
// error is the system's text.
Result<std::filesystem::path> write_new(const std::filesystem::path& folder, std::string_view prefix,
                                        std::string_view suffix, std::string_view bytes, mode_t mode,
                                        Sync sync = Sync::to_disk);

// Writes every byte to the open file descriptor, carrying on after short or
// interrupted writes. The error is the system's text; the descriptor stays open.
Status write_all(int fd, std::string_view bytes);

}  // namespace kv_core::file
