#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ui/SegueSender.h"
#include "platform/foundation/Value.h"

class ApiResponse;
class BaseViewController;
class UIStoryboardSegue;

// How the browsing screens read the dictionaries of the catalog's replies (channels, titles).
namespace CatalogEntry {

// The full address of a script on the content host, which is also its request key.
std::string contentAddress(const char* script);
// A text under the key of a dictionary; anything else reads as empty.
std::string textAt(const Value& entry, const char* key);
// A text under the key, or nothing when the entry has no text there.
std::optional<std::string> optionalTextAt(const Value& entry, const char* key);
// "id" as the detail screen takes it: a text stays, a number becomes its decimal text. Nothing for
// an entry without one, which then opens no detail screen.
std::optional<std::string> idText(const Value& entry);
// Performs "toDetail" with the entry's id, when it has one.
void showDetail(BaseViewController& screen, const Value& entry);
// For "toDetail": the detail screen gets the title id the sender holds.
void prepareDetail(UIStoryboardSegue& segue, const SegueSender& sender);
// The reply's list; a reply without an array there reads as an empty list.
Value arrayOf(const ApiResponse& response);

}  // namespace CatalogEntry
