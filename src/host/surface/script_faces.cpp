// The table of faces for the scripts Tahoma lacks. fontconfig answers a missing character with
// the first face in its ranking of all installed faces for the font asked for (Tahoma first,
// then the sans-serif families its configuration prefers, then every other face by the
// language of the user's locale, weight and slant) that has the character. The lists below are
// that ranking cut down to the faces that are the first to have some character of the block:
// any other face either lacks all its characters or comes after one that has them, so the
// first listed face that has a character is the face fontconfig would choose.
//
// The ranking holds for Debian's own configuration: the table steps aside when fontconfig
// reads a configuration or fonts of the user's or the administrator's (the environment's
// FONTCONFIG_FILE, FONTCONFIG_PATH or FONTCONFIG_SYSROOT, a user's fonts.conf or font folder,
// /etc/fonts/local.conf, fonts under /usr/local/share/fonts), and for languages other than
// those it has been checked for: a locale in Chinese, Japanese or Korean puts the matching
// face of the CJK collection first; Hebrew, Arabic, Thai or Hindi put their own script's
// faces first, which the table does not follow.
#include "host/surface/script_faces.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace vl::host {
namespace {

// ---- the faces

constexpr TableFace kTahoma{"/usr/share/wine/fonts/tahoma.ttf"};
constexpr TableFace kNotoSans{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"};
constexpr TableFace kNotoSansBold{"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 0, true};
constexpr TableFace kDejaVu{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr TableFace kDejaVuBold{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, true};
constexpr TableFace kDejaVuOblique{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"};
constexpr TableFace kDejaVuBoldOblique{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", 0, true};
constexpr TableFace kDejaVuMath{"/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf"};
constexpr TableFace kNimbus{"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"};
constexpr TableFace kNimbusBold{"/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf", 0,
                                true};
constexpr TableFace kHebrew{"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"};
constexpr TableFace kHebrewBold{"/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf", 0, true};
constexpr TableFace kKufi{"/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf"};
constexpr TableFace kKufiBold{"/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf", 0, true};
constexpr TableFace kArabic{"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"};
constexpr TableFace kArabicBold{"/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", 0, true};
constexpr TableFace kSharada{"/usr/share/fonts/truetype/noto/NotoSansSharada-Regular.ttf"};
constexpr TableFace kTakri{"/usr/share/fonts/truetype/noto/NotoSansTakri-Regular.ttf"};
constexpr TableFace kGujarati{"/usr/share/fonts/truetype/noto/NotoSerifGujarati-Regular.ttf"};
constexpr TableFace kGujaratiBold{"/usr/share/fonts/truetype/noto/NotoSerifGujarati-Bold.ttf", 0,
                                  true};
constexpr TableFace kDevanagari{"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"};
constexpr TableFace kDevanagariBold{"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", 0,
                                    true};
constexpr TableFace kThai{"/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"};
constexpr TableFace kThaiBold{"/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf", 0, true};
constexpr TableFace kLisu{"/usr/share/fonts/truetype/noto/NotoSansLisu-Regular.ttf"};
constexpr TableFace kLisuBold{"/usr/share/fonts/truetype/noto/NotoSansLisu-Bold.ttf", 0, true};
// The CJK collection: the face in it (JP, KR, SC, TC, HK) follows the language.
constexpr TableFace kCjk{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
constexpr TableFace kCjkBold{"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0, true};

// ---- the blocks and their faces, best first (regular and bold Tahoma)

constexpr ScriptBlock kHebrewBlocks[] = {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}};
constexpr TableFace kHebrewFaces[] = {kDejaVu, kDejaVuOblique, kHebrew};
constexpr TableFace kHebrewBoldFaces[] = {kDejaVuBold, kDejaVuBoldOblique, kHebrewBold};

constexpr ScriptBlock kArabicBlocks[] = {
    {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
constexpr TableFace kArabicFaces[] = {kNotoSans, kDejaVu, kKufi, kArabic};
// Bold Tahoma lacks some of the Arabic letters of upright Tahoma, which fontconfig then ranks
// first (emboldened) as a face of the family asked for.
constexpr TableFace kArabicBoldFaces[] = {kTahoma, kNotoSansBold, kDejaVuBold, kKufiBold,
                                          kArabicBold};

constexpr ScriptBlock kDevanagariBlocks[] = {{0x0900, 0x097F}};
constexpr TableFace kDevanagariFaces[] = {kSharada, kTakri, kGujarati, kDevanagari};
constexpr TableFace kDevanagariBoldFaces[] = {kGujaratiBold, kDevanagariBold};

constexpr ScriptBlock kThaiBlocks[] = {{0x0E00, 0x0E7F}};
constexpr TableFace kThaiFaces[] = {kDejaVu, kThai};
constexpr TableFace kThaiBoldFaces[] = {kDejaVuBold, kThaiBold};

constexpr ScriptBlock kCjkPunctuationBlocks[] = {{0x3000, 0x303F}};
constexpr TableFace kCjkPunctuationFaces[] = {kNimbus, kDejaVuMath, kLisu, kCjk};
constexpr TableFace kCjkPunctuationBoldFaces[] = {kNimbusBold, kLisuBold, kCjkBold};

constexpr ScriptBlock kCjkBlocks[] = {
    {0x1100, 0x11FF},  // Hangul jamo
    {0x2E80, 0x2FDF},  // radicals
    {0x3040, 0x33FF},  // kana, bopomofo, Hangul compatibility jamo, enclosed and squared forms
    {0x3400, 0x4DBF},  // ideographs, extension A
    {0x4E00, 0x9FFF},  // ideographs
    {0xA960, 0xA97F},  // Hangul jamo extended A
    {0xAC00, 0xD7FF},  // Hangul syllables, jamo extended B
    {0xF900, 0xFAFF},  // compatibility ideographs
    {0xFE30, 0xFE4F},  // compatibility forms
    {0xFF00, 0xFFEF},  // half-width and full-width forms
};
constexpr TableFace kCjkFaces[] = {kCjk};
constexpr TableFace kCjkBoldFaces[] = {kCjkBold};

struct Script {
  std::span<const ScriptBlock> blocks;
  std::span<const TableFace> regular, bold;
};
constexpr Script kScripts[] = {
    {kHebrewBlocks, kHebrewFaces, kHebrewBoldFaces},
    {kArabicBlocks, kArabicFaces, kArabicBoldFaces},
    {kDevanagariBlocks, kDevanagariFaces, kDevanagariBoldFaces},
    {kThaiBlocks, kThaiFaces, kThaiBoldFaces},
    {kCjkPunctuationBlocks, kCjkPunctuationFaces, kCjkPunctuationBoldFaces},
    {kCjkBlocks, kCjkFaces, kCjkBoldFaces},
};

constexpr std::size_t kBlockCount = [] {
  std::size_t n = 0;
  for (const Script& s : kScripts) n += s.blocks.size();
  return n;
}();
constexpr std::array<ScriptBlock, kBlockCount> all_blocks() {
  std::array<ScriptBlock, kBlockCount> out{};
  std::size_t n = 0;
  for (const Script& s : kScripts)
    for (const ScriptBlock& b : s.blocks) out[n++] = b;
  return out;
}
constexpr std::array<ScriptBlock, kBlockCount> kAllBlocks = all_blocks();

// ---- the languages

// Languages under which fontconfig ranks these faces as above.
constexpr std::string_view kPlainLanguages[] = {"en", "de", "fr", "es", "it", "pt", "nl",
                                                "pl", "ru", "uk", "tr", "cs", "sv", "da",
                                                "fi", "nb", "hu", "el", "ro", "vi", "id"};
// Languages whose configuration puts one face of the CJK collection before every other.
struct CjkLanguage {
  std::string_view name;
  int index;  // JP 0, KR 1, SC 2, TC 3, HK 4
};
constexpr CjkLanguage kCjkLanguages[] = {
    {"ja", 0}, {"ko", 1}, {"zh-cn", 2}, {"zh-tw", 3}, {"zh-hk", 4}};

constexpr std::array<std::string_view, std::size(kPlainLanguages) + std::size(kCjkLanguages)>
all_languages() {
  std::array<std::string_view, std::size(kPlainLanguages) + std::size(kCjkLanguages)> out{};
  std::size_t n = 0;
  for (std::string_view l : kPlainLanguages) out[n++] = l;
  for (const CjkLanguage& l : kCjkLanguages) out[n++] = l.name;
  return out;
}
constexpr auto kAllLanguages = all_languages();

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The language fontconfig takes from the environment, in its form ("zh-tw", "en" for the C
// locale); empty for a list of languages.
std::string locale_language() {
  std::string s = env("FC_LANG");
  if (s.empty()) s = env("LC_ALL");
  if (s.empty()) {
    s = env("LC_CTYPE");
    std::string lower_s = s;
    for (char& c : lower_s) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower_s == "utf-8") s.clear();
  }
  if (s.empty()) s = env("LANG");
  if (s.find(':') != std::string::npos) return {};
  s = s.substr(0, s.find_first_of(".@"));
  for (char& c : s) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  if (s.empty() || s == "c" || s == "posix") return "en";
  return s;
}

struct Language {
  bool known = false;
  std::optional<int> cjk;  // the collection's face, first, for a CJK language
};

Language language_of(const std::string& lang) {
  for (const CjkLanguage& l : kCjkLanguages)
    if (lang == l.name || lang.rfind(std::string(l.name) + "-", 0) == 0) return {true, l.index};
  const std::string base = lang.substr(0, lang.find('-'));
  for (std::string_view l : kPlainLanguages)
    if (base == l && base != "zh") return {true, std::nullopt};
  return {};
}

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool has_entries(const char* dir) {
  DIR* d = ::opendir(dir);
  if (!d) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d))
    if (std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") any = true;
  ::closedir(d);
  return any;
}

// Whether fontconfig reads only Debian's configuration and the system's font folders.
bool plain_fontconfig() {
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    if (!env(name).empty()) return false;
  const std::string home = env("HOME");
  std::string config = env("XDG_CONFIG_HOME"), data = env("XDG_DATA_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (data.empty() && !home.empty()) data = home + "/.local/share";
  for (const std::string& path :
       {config.empty() ? std::string() : config + "/fontconfig",
        data.empty() ? std::string() : data + "/fonts",
        home.empty() ? std::string() : home + "/.fonts.conf",
        home.empty() ? std::string() : home + "/.fonts.conf.d",
        home.empty() ? std::string() : home + "/.fonts", std::string("/etc/fonts/local.conf")})
    if (exists(path)) return false;
  return !has_entries("/usr/local/share/fonts");
}

// Read once: the environment and the configuration do not change while a box is shown.
const Language& language() {
  static const Language lang = plain_fontconfig() ? language_of(locale_language()) : Language{};
  return lang;
}

bool lower_equals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

}  // namespace

std::vector<TableFace> table_faces(std::string_view font_name, bool bold, bool italic,
                                   char32_t cp) {
  if (italic || !lower_equals(font_name, "tahoma")) return {};
  for (const Script& s : kScripts) {
    const bool in = std::any_of(s.blocks.begin(), s.blocks.end(), [cp](const ScriptBlock& b) {
      return cp >= b.first && cp <= b.last;
    });
    if (!in) continue;
    const Language& lang = language();
    if (!lang.known) return {};
    std::vector<TableFace> faces(bold ? s.bold.begin() : s.regular.begin(),
                                 bold ? s.bold.end() : s.regular.end());
    // The CJK collection takes the language's face, and a CJK language ranks it first.
    for (TableFace& f : faces)
      if (f.file == kCjk.file || f.file == kCjkBold.file) f.index = lang.cjk.value_or(0);
    if (lang.cjk)
      std::stable_partition(faces.begin(), faces.end(), [](const TableFace& f) {
        return f.file == kCjk.file || f.file == kCjkBold.file;
      });
    return faces;
  }
  return {};
}

std::span<const ScriptBlock> table_blocks() { return kAllBlocks; }
std::span<const std::string_view> table_languages() { return kAllLanguages; }

}  // namespace vl::host
