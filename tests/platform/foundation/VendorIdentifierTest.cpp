/*
 * Checks that VendorIdentifier::identifierForVendor makes a version 4 UUID in upper-case hex,
 * stores it as a plain text value in the library's VendorIdentifier.plist, returns the same one
 * within a home, makes a new one for a new home, replaces a damaged file, and gives two concurrent
 * first callers one identifier.
 */
#include "platform/foundation/VendorIdentifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/PropertyList.h"
#include "support/TempHome.h"

namespace {

// The version digit is fixed at 4 and the variant digit is one of 8, 9, A or B.
const std::regex kVersion4UUID("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

TEST(VendorIdentifierTest, StableForOneInstallAndNewForAnother) {
  std::string first;
  {
    TempHome home;
    first = VendorIdentifier::identifierForVendor();
    EXPECT_TRUE(std::regex_match(first, kVersion4UUID)) << first;
    EXPECT_EQ(VendorIdentifier::identifierForVendor(), first);
    EXPECT_EQ(PropertyList::read(AppHome::library() / "VendorIdentifier.plist"), first);
  }
  TempHome newInstall;
  EXPECT_NE(VendorIdentifier::identifierForVendor(), first);
}

TEST(VendorIdentifierTest, ADamagedFileIsReplaced) {
  TempHome home;
  std::ofstream(AppHome::library() / "VendorIdentifier.plist") << "damaged";
  const std::string identifier = VendorIdentifier::identifierForVendor();
  EXPECT_TRUE(std::regex_match(identifier, kVersion4UUID)) << identifier;
  EXPECT_EQ(VendorIdentifier::identifierForVendor(), identifier);
}

TEST(VendorIdentifierTest, TwoFirstCallersGetTheSameIdentifier) {
  TempHome home;
  std::string fromWorker;
  std::thread worker([&fromWorker] { fromWorker = VendorIdentifier::identifierForVendor(); });
  const std::string fromMain = VendorIdentifier::identifierForVendor();
  worker.join();
  EXPECT_EQ(fromWorker, fromMain);
}

}  // namespace
