#pragma once

#include <filesystem>
#include <string>

// The bytes of a file as they are on disk; empty when it cannot be read (the test's own checks
// then say what is missing).
std::string readFile(const std::filesystem::path& path);
