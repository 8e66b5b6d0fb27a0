/*
 * Turns the argument list into a DemoOptions, reading it left to right. Flags set a field, and the
 * three valued options consume the argument after them. A later option overrides an earlier one,
 * and the first bad argument throws.
 */
#include "demo/DemoOptions.h"

#include <stdexcept>

#include "core/context/AppSettings.h"

DemoOptions DemoOptions::parse(const std::vector<std::string>& arguments, std::filesystem::path defaultCatalog) {
  DemoOptions options;
  options.catalog = std::move(defaultCatalog);
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    // Help only sets a flag; parsing goes on, so a later bad option still throws.
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    // The key has no other source; the option is accepted so that scripts can say so.
    if (option == "--key-from-bundle") continue;
    if (option == "--no-ads") {
      options.ads = false;
      continue;
    }
    // Anything not handled above must be a valued option, so an unknown word or a stray value is
    // rejected here.
    if (option != "--address" && option != "--catalog" && option != "--media") throw std::invalid_argument("unknown option " + option);
    // A valued option in last place has nothing to consume.
    if (index + 1 == arguments.size()) throw std::invalid_argument(option + " needs a value");
    const std::string& value = arguments[++index];
    if (option == "--catalog") {
      options.catalog = value;
      continue;
    }
    if (option == "--media") {
      options.media = value;
      continue;
    }
    // Only "--address" reaches here. kDefaultPort goes along with the text, and an empty result
    // means the text did not parse.
    const auto host = AppSettings::Host::parse(value, kDefaultPort);
    if (!host) throw std::invalid_argument("the address \"" + value + "\" is not HOST:PORT");
    options.address = host->name;
    options.port = host->port;
  }
  return options;
}

std::string DemoOptions::usage() {
  return "usage: demo-backend [--address HOST:PORT] [--catalog DIR] [--media DIR] [--no-ads] [--key-from-bundle]\n"
         "  --address HOST:PORT  loopback address to serve on (default 127.0.0.1:8888)\n"
         "  --catalog DIR        folder of replies: <script>.json files and files/ (default the source tree's)\n"
         "  --media DIR          folder of made media, served at /media/ (default none)\n"
         "  --no-ads             serve no ads, as if the catalog's ads switch were off\n"
         "  --key-from-bundle    encipher with the app bundle's backend key (the default and only source)\n";
}
