// A file's bytes read and written whole, for tests that check what a save left on disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace vl::test {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vl::test
