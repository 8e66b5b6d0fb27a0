#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

// A store file that cannot be read is kept, not overwritten: it moves to "<file>.unreadable", or
// "<file>.unreadable.2" and on when earlier copies are there, so none of them is lost.
namespace UnreadableFile {

// The name the file moved to; nothing (and the reason in `error`) when it could not be moved.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, std::error_code& error);

}  // namespace UnreadableFile
