/*
 * Reads the whole file in binary mode through stream iterators, so no bytes are translated.
 */
#include "support/FileText.h"

#include <fstream>
#include <iterator>

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
