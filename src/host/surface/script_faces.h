// The faces that draw the scripts Tahoma lacks, known without fontconfig: for each block of
// characters, the files that Debian's Noto, DejaVu and URW packages install, in the order in
// which fontconfig's configuration ranks them for the library's default face. A character is
// drawn by the first of them that has it, as fontconfig would choose; fontconfig is then
// started only for characters outside the table, so a box in Chinese, Japanese, Korean,
// Arabic, Hebrew, Thai or Devanagari opens neither its configuration nor its caches (a full
// scan of the fonts when the cache is missing). A test checks every character of the table
// against fontconfig's own answer. Private to src/host/surface.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace vl::host {

struct ScriptBlock {
  char32_t first, last;
};

// One face the table names: the file, the face in it and whether that face is bold.
struct TableFace {
  std::string_view file;
  int index = 0;
  bool bold = false;
};

// The faces to try, in order, for a character of the default face (Tahoma) that the face
// itself lacks; empty when the table does not answer: another font, an italic style, a
// character outside the table's blocks, a language whose own script changes fontconfig's
// ranking, or a fontconfig set up by the user or the administrator.
std::vector<TableFace> table_faces(std::string_view font_name, bool bold, bool italic, char32_t cp);

// The blocks the table covers and the languages it has been checked for (LANG, LC_ALL,
// LC_CTYPE or FC_LANG as fontconfig reads them), for the test against fontconfig.
std::span<const ScriptBlock> table_blocks();
std::span<const std::string_view> table_languages();

}  // namespace vl::host
