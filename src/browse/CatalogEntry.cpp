/*
 * Reads catalog reply dictionaries leniently: each accessor checks the kind of a value before
 * taking it and falls back to nothing or empty text, so a malformed entry fills a row with blanks
 * and opens no screen. showDetail and prepareDetail work as a pair around "toDetail": the first
 * passes the id as the segue's sender, the second hands it to the detail screen.
 */
#include "browse/CatalogEntry.h"

#include "core/context/AppSettings.h"
#include "core/model/ApiResponse.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/DetailInput.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace CatalogEntry {

std::string contentAddress(const char* script) {
  return AppSettings::current().scriptAddress(AppSettings::Backend::Content, script);
}

// A missing key and a value that is not text both read as "", e.g. a number under "title".
std::string textAt(const Value& entry, const char* key) { return optionalTextAt(entry, key).value_or(""); }

std::optional<std::string> optionalTextAt(const Value& entry, const char* key) {
  if (!entry.is_object()) return std::nullopt;
  const auto found = entry.find(key);
  if (found == entry.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> idText(const Value& entry) {
  const Value& id = valueForKey(entry, "id");
  if (id.is_number()) return describe(id);
  // An empty id text counts as no id.
  if (!id.is_string() || id.get_ref<const std::string&>().empty()) return std::nullopt;
  return id.get<std::string>();
}

void showDetail(BaseViewController& screen, const Value& entry) {
  if (const auto id = idText(entry)) screen.performSegue("toDetail", *id);
}

void prepareDetail(UIStoryboardSegue& segue, const SegueSender& sender) {
  if (segue.identifier() != "toDetail") return;
  auto detail = std::dynamic_pointer_cast<DetailInput>(segue.destinationViewController());
  const auto* vid = std::get_if<std::string>(&sender);
  // A sender that holds no text, or a destination that takes no title id, leaves the segue as it
  // is.
  if (detail && vid) detail->setVid(*vid);
}

Value arrayOf(const ApiResponse& response) {
  const auto& data = response.data.value;
  return data.is_array() ? data : Value::array();
}

}  // namespace CatalogEntry
