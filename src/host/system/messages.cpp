// The library's catalogues: bound once to their folder, read under a locale of the look-up's
// own (see messages.h).
#include "host/system/messages.h"

#include <langinfo.h>
#include <libintl.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

#include "host/system/environment.h"
#include "host/system/process.h"

namespace vl::host {

namespace {

constexpr const char* kDomain = "vorlane";
// Every catalogue translates this text to "default:RTL" for a language written from right to
// left, as the desktop's toolkits mark their languages' direction.
constexpr const char* kDirection = "default:LTR";

bool is_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Binds the domain once: its folder, and UTF-8 whatever the program's character set.
void bind_domain() {
  static std::once_flag once;
  std::call_once(once, [] {
    ::bindtextdomain(kDomain, catalogue_folder().c_str());
    ::bind_textdomain_codeset(kDomain, "UTF-8");
  });
}

}  // namespace

std::string catalogue_folder() {
  if (const char* dir = caller_env("VL_LOCALE_DIR"); dir && *dir == '/') return dir;
  // The build tree: the library and the tool lie beside the locale/ folder that msgfmt fills.
  std::string beside = folder_of(module_path()) + "/locale";
  if (is_file(beside + "/en/LC_MESSAGES/vorlane.mo")) return beside;
#ifdef VL_LOCALE_INSTALL_DIR
  return VL_LOCALE_INSTALL_DIR;
#else
  return "/usr/share/locale";
#endif
}

bool c_locale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.") ||
         name.starts_with("C@");
}

bool german_locale(std::string_view name) {
  return name.size() >= 2 && name.starts_with("de") &&
         (name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@');
}

Catalogue::Catalogue(std::string_view language) {
  // In a secure-execution context the caller's variables choose nothing, LANGUAGE included
  // (gettext reads it itself under any locale but C).
  if (secure_execution()) return;
  const std::string name = language == "auto" ? std::string() : std::string(language);
  m_locale = ::newlocale(LC_MESSAGES_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!m_locale) return;
  m_locale_name = ::nl_langinfo_l(NL_LOCALE_NAME(LC_MESSAGES), m_locale);
  bind_domain();
  // The header of the catalogue that answers: empty when none does.
  const char* header = find("");
  m_found = header && *header;
  if (m_found) {
    const std::string_view head = header, key = "\nLanguage: ";
    if (const std::size_t at = head.find(key); at != std::string_view::npos) {
      const std::size_t start = at + key.size();
      m_language = head.substr(start, head.find('\n', start) - start);
    }
    const char* direction = find(kDirection);
    m_right_to_left = direction && std::strcmp(direction, "default:RTL") == 0;
  }
}

Catalogue::~Catalogue() {
  if (m_locale) ::freelocale(m_locale);
}

const char* Catalogue::find(const char* msgid) const {
  if (!m_locale) return nullptr;
  const locale_t before = ::uselocale(m_locale);
  const char* out = ::dgettext(kDomain, msgid);
  ::uselocale(before);
  // gettext hands back the text itself when no catalogue has it.
  return out == msgid ? nullptr : out;
}

const char* Catalogue::find(std::string_view context, std::string_view msgid) const {
  // gettext keeps a context before its text, parted by EOT (as pgettext looks it up).
  std::string key;
  key.reserve(context.size() + 1 + msgid.size());
  key.append(context).append(1, '\004').append(msgid);
  return find(key.c_str());
}

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
  std::string out;
  const std::string_view* piece = pieces.begin();
  std::size_t from = 0;
  for (std::size_t hole; (hole = pattern.find("{}", from)) != std::string_view::npos;
       from = hole + 2) {
    out.append(pattern.substr(from, hole - from));
    if (piece != pieces.end()) out.append(*piece++);
  }
  return out.append(pattern.substr(from));
}

std::string said(std::string_view context, const char* english,
                 std::initializer_list<std::string_view> pieces) {
  const Catalogue catalogue("auto");
  const char* word = catalogue.found() ? catalogue.find(context, english) : nullptr;
  return filled(word ? word : english, pieces);
}

std::string Catalogue::operator()(const char* msgid) const {
  const char* out = find(msgid);
  return out ? out : msgid;
}

}  // namespace vl::host
