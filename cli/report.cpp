// The outcome of one box as JSON.
#include "report.h"

#include <cmath>
#include <cstdio>

#include "host/host.h"
#include "msgbox/box_view.h"
#include "msgbox/builtin_sounds.h"
#include "msgbox/element_kinds.h"
#include "msgbox/frm_box.h"
#include "msgbox/library_state.h"

namespace vlcli {

namespace {

Json named_list(const std::vector<NamedValue>& list) {
  Json out = Json::array();
  for (const auto& nv : list) {
    Json entry = {{"name", nv.name}, {"value", nv.value}};
    if (nv.has_text) entry["text"] = nv.text;
    out.push_back(std::move(entry));
  }
  return out;
}

// Works on its own copy of j and returns it, so the caller must take the result.
Json rect_fields(Json j, const vl::Rect& r) {
  j["left"] = r.left;
  j["top"] = r.top;
  j["width"] = r.width();
  j["height"] = r.height();
  return j;
}

// A number stays a number (a progress bar's 30); otherwise a text or a switch, by the kind.
Json value_json(const vl::ElementValue& v, const vl::ElementKindRow& row) {
  if (auto* d = std::get_if<double>(&v.Value)) return number_json(*d);
  if (row.texts) {
    // A kind with rows hands back a row number or the ticked rows.
    if (auto* rows = std::get_if<std::vector<std::int32_t>>(&v.Value)) return Json(*rows);
    if (auto* i = std::get_if<std::int32_t>(&v.Value)) return Json(*i);
  }
  return row.text_value ? Json(v.as_text()) : Json(v.as_bool());
}

// The chosen rows' texts of a kind with rows: one text for a single row's index, an array
// for ticked rows; null for the kinds without rows.
Json texts_json(const vl::ElementValue& v, const vl::ElementKindRow& row) {
  if (!row.texts) return nullptr;
  if (std::holds_alternative<std::vector<std::int32_t>>(v.Value)) return Json(v.Texts);
  return v.Texts.empty() ? Json(nullptr) : Json(v.Texts.front());
}

NamedValue named_value(const vl::ElementValue& v, const vl::ElementKindRow& row) {
  NamedValue out{v.Name, value_json(v, row)};
  out.text = texts_json(v, row);
  out.has_text = row.texts != nullptr;
  return out;
}

std::vector<NamedValue> list_values(const std::vector<vl::ElementValue>& list, bool exists,
                                    const vl::ElementKindRow& row) {
  std::vector<NamedValue> out;
  if (!exists) return out;
  for (const auto& v : list) out.push_back(named_value(v, row));
  return out;
}

// The built-in sound whose bytes these are, or 0. A built-in sound reaches the host as a
// temporary "~RES…" file holding exactly the resource's bytes.
int builtin_resource(const vl::host::SoundRecord& s) {
  const auto slash = s.path.find_last_of('/');
  const std::string file = slash == std::string::npos ? s.path : s.path.substr(slash + 1);
  // The name is tested before the bytes, so a wave file with another name is reported by its path
  // even if its content equals a built-in sound.
  if (file.rfind("~RE", 0) != 0) return 0;
  for (int n : {vl::kSoundNone, vl::kSoundCritical, vl::kSoundExclamation, vl::kSoundInformation})
    if (s.bytes == vl::builtin_sound(n)) return n;
  return 0;
}

}  // namespace

Json number_json(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
    return Json(static_cast<std::int64_t>(v));
  return Json(v);
}

Json to_json(const Report& r) {
  Json j;
  j["result"] = r.result;
  j["button"] = r.button ? Json(*r.button) : Json(nullptr);
  j["reason"] = r.reason ? Json(*r.reason) : Json(nullptr);
  const auto kinds = vl::element_kind_rows();
  for (std::size_t k = 0; k < kinds.size(); ++k)
    j[std::string(kinds[k].key)] = named_list(r.values.of(k));
  j["timers"] = named_list(r.timers);
  j["events"] = Json::array();
  for (const auto& e : r.events)
    j["events"].push_back({{"name", e.name}, {"value", number_json(e.value)}, {"t", e.t}});
  j["events_dropped"] = r.events_dropped;
  j["errors"] = r.errors;
  j["sounds"] = r.sounds;
  if (r.layout) j["layout"] = *r.layout;
  j["open"] = r.open;
  return j;
}

void print_report(const Report& r) {
  // Texts typed into a box may hold any bytes; broken UTF-8 is replaced, not fatal.
  const std::string out = to_json(r).dump(2, ' ', false, Json::error_handler_t::replace);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

Json layout_of(const vl::BoxView& box) {
  const vl::BoxLayout& l = box.layout();
  Json j;
  j["client_width"] = l.client_width;
  j["client_height"] = l.client_height;
  j["text_left"] = number_json(l.text_left);
  j["icon_left"] = number_json(l.icon_left);
  j["right_to_left"] = l.mirrored;
  j["window_left"] = l.window_left;
  j["window_top"] = l.window_top;
  j["window_width"] = l.window_width;
  j["window_height"] = l.window_height;
  // A box taller than the screen leaves: it is client_height high (visible_height) and
  // scrolls a message that would make it whole_height high.
  j["visible_height"] = l.client_height;
  j["whole_height"] = l.whole_client_height;
  j["view_height"] = l.view_height;
  j["scroll_range"] = l.scroll_range;
  j["buttons"] = Json::array();
  for (int i = 1; i <= 3; ++i) {
    const vl::BoxView::Button b = box.button(i);
    if (!b.shown) continue;
    Json bj = {{"name", b.name}, {"caption", b.caption}};
    bj = rect_fields(bj, b.rect);
    bj["default"] = b.is_default;
    bj["cancel"] = b.cancel;
    j["buttons"].push_back(bj);
  }
  j["elements"] = Json::array();
  for (const vl::BoxView::Element& e : box.elements())
    j["elements"].push_back(
        rect_fields({{"kind", std::string(e.kind->key)}, {"name", e.name}}, e.rect));
  return j;
}

const std::vector<NamedValue>& ElementValues::of(std::size_t index) const {
  static const std::vector<NamedValue> kNone;
  return index < lists.size() ? lists[index] : kNone;
}

ElementValues values_of_open_box(const vl::BoxView& box) {
  ElementValues v;
  v.lists.resize(vl::element_kind_rows().size());
  for (const vl::BoxView::Element& e : box.elements())
    v.lists[vl::element_kind_index(e.kind->kind)].push_back(named_value(e.value, *e.kind));
  return v;
}

ElementValues values_of_finished_box() {
  const vl::BoxLibraryState& st = vl::box_state();
  ElementValues v;
  for (const vl::ElementKindRow& row : vl::element_kind_rows())
    v.lists.push_back(list_values(st.*row.values, st.*row.values_exist, row));
  return v;
}

namespace {
// What the host was told while the box ran: the host keeps none of it itself.
Json g_sounds = Json::array();
std::vector<std::string> g_errors;
}  // namespace

// Must run before the box whose sounds and errors are wanted. The handlers append to lists that
// are never cleared, so the records of several boxes in one process add up.
void listen_for_reports() {
  vl::host::host().on_sound = [](const vl::host::SoundRecord& s) {
    if (!s.played) return;  // no wave file (a folder, other bytes): nothing was heard
    if (int n = builtin_resource(s)) g_sounds.push_back({{"resource", n}});
    else g_sounds.push_back({{"file", s.path}});
  };
  vl::host::host().on_msgbox = [](const vl::host::MsgBoxRecord& m) { g_errors.push_back(m.text); };
}

Json sounds_played() { return g_sounds; }

std::vector<std::string> errors_shown() { return g_errors; }

}  // namespace vlcli
