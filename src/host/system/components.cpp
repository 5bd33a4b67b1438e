// Object creation by programmatic identifier: in-process factories first, then component
// libraries named in the settings store and loaded with the dynamic loader.
#include "host/system/components.h"

#include <dlfcn.h>

#include <map>

#include "host/host.h"
#include "host/system/library_context.h"
#include "host/system/settings.h"
#include "host/system/trust.h"
#include "vorlane/component.h"

namespace vl::host {

namespace {

constexpr std::string_view kClassesKey = "Software\\Classes\\";
constexpr std::string_view kLibraryValue = "Library";

[[noreturn]] void cannot_create() { raise(err::CantCreateObject); }

// Identifiers compare without regard to ASCII case, as the platform's do.
std::string fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

class Registry {
 public:
  void add(std::string_view progid, ComponentFactory f) {
    m_factories[fold(progid)] = std::move(f);
  }
  void remove(std::string_view progid) { m_factories.erase(fold(progid)); }
  const ComponentFactory* find(std::string_view progid) const {
    auto it = m_factories.find(fold(progid));
    return it == m_factories.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, ComponentFactory> m_factories;
};

Registry& registry() { return library().part<Registry>(); }

// Converts the call's arguments to the C form; the texts stay owned by `args` and `m_apps`.
class CArgs {
 public:
  explicit CArgs(const std::vector<ComponentArg>& args) {
    m_apps.reserve(args.size());
    for (const auto& a : args) m_args.push_back(convert(a));
  }
  int count() const { return static_cast<int>(m_args.size()); }
  const vl_component_arg* data() const { return m_args.data(); }

 private:
  vl_component_arg convert(const ComponentArg& a) {
    vl_component_arg c{};
    if (const auto* n = std::get_if<std::int32_t>(&a)) {
      c.type = VL_ARG_LONG;
      c.long_value = *n;
    } else if (const auto* s = std::get_if<std::string>(&a)) {
      c.type = VL_ARG_TEXT;
      c.text = s->c_str();
      c.text_length = s->size();
    } else if (const auto* app = std::get_if<AppInfo>(&a)) {
      c.type = VL_ARG_APP;
      m_apps.push_back(
          {app->EXEName.c_str(), app->Path.c_str(), app->Major, app->Minor, app->Revision});
      c.app = &m_apps.back();
    }
    return c;
  }
  std::vector<vl_component_app> m_apps;  // reserved up front: pointers into it stay valid
  std::vector<vl_component_arg> m_args;
};

// A component served by a shared library; the library stays loaded while the object lives.
class LibraryComponent : public Component {
 public:
  LibraryComponent(std::string progid, void* handle, vl_component_call_fn entry)
      : m_progid(std::move(progid)), m_handle(handle), m_entry(entry) {}
  ~LibraryComponent() override { ::dlclose(m_handle); }
  LibraryComponent(const LibraryComponent&) = delete;
  LibraryComponent& operator=(const LibraryComponent&) = delete;

  void call(std::string_view method, const std::vector<ComponentArg>& args) override {
    CArgs c(args);
    std::string name(method);
    int result = m_entry(m_progid.c_str(), name.c_str(), c.count(), c.data());
    if (result != 0)
      raise(result, "Die Methode " + name + " der Komponente " + m_progid + " meldet einen Fehler");
  }

 private:
  std::string m_progid;
  void* m_handle;
  vl_component_call_fn m_entry;
};

std::shared_ptr<Component> load_library_component(std::string_view progid) {
  std::optional<settings::Value> library;
  try {
    // Only a settings file that nobody else can change names code to load.
    library = settings::read_code_value(settings::Root::CurrentUser, component_key(progid),
                                        kLibraryValue);
  } catch (const Failure&) {
    cannot_create();  // an unreadable store registers nothing
  }
  if (!library ||
      (library->type != settings::type::String && library->type != settings::type::ExpandString) ||
      library->data.empty())
    cannot_create();
  // The library is loaded through the descriptor its checks were made on.
  files::Fd code = trust::open_code(library->data);
  if (!code) cannot_create();
  const std::string opened = "/proc/self/fd/" + std::to_string(code.get());
  void* handle = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) cannot_create();
  auto entry = reinterpret_cast<vl_component_call_fn>(::dlsym(handle, VL_COMPONENT_ENTRY));
  if (!entry) {
    ::dlclose(handle);
    cannot_create();
  }
  return std::make_shared<LibraryComponent>(std::string(progid), handle, entry);
}

}  // namespace

void register_factory(std::string progid, ComponentFactory factory) {
  registry().add(progid, std::move(factory));
}

void unregister_factory(std::string_view progid) { registry().remove(progid); }

std::string component_key(std::string_view progid) {
  return std::string(kClassesKey) + std::string(progid);
}

std::shared_ptr<Component> create_object(std::string_view progid) {
  if (progid.empty() || progid.find('\\') != std::string_view::npos) cannot_create();
  if (const ComponentFactory* f = registry().find(progid)) {
    std::shared_ptr<Component> object = (*f)();
    if (!object) cannot_create();
    return object;
  }
  return load_library_component(progid);
}

}  // namespace vl::host
