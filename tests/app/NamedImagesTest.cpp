/*
 * Checks that every image name the app's sources pass as a string literal loads from the bundle
 * and appears in the images README. It also checks that each tab image and its "_cur" variant
 * load, and that each README entry decodes at its stated size. SourceScan walks one file with its
 * comments blanked and steps over literals whole. After each identifier it looks at the next
 * non-space character to decide whether the argument list, initializer or placeholder body that
 * follows holds names. Names from all files go into one ImageReferences map, and
 * NamedImageScanTest pins the scanner's rules down on snippets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainViewController.h"
#include "platform/foundation/NSBundle.h"
#include "platform/ui/UIImage.h"
#include "support/FileText.h"
#include "support/ProcessReset.h"

namespace {

// Image name -> the first "file:line" that passes it.
using ImageReferences = std::map<std::string, std::string>;

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A quote that opens a character literal, not a digit separator (1'000).
bool opensLiteral(const std::string& code, size_t i) {
  // In 1'000 the quote follows a digit and is skipped, while in c = '"' it follows a space and
  // opens a literal.
  return code[i] == '"' || (code[i] == '\'' && (i == 0 || !isIdentifierChar(code[i - 1])));
}

// The index just past the literal that opens at i.
size_t literalEnd(const std::string& code, size_t i) {
  const char quote = code[i];
  size_t j = i + 1;
  while (j < code.size() && code[j] != quote) j += code[j] == '\\' ? 2 : 1;
  // A backslash skips the character after it, so an escaped quote does not end the literal; an
  // unclosed literal runs to the end, and min keeps the result within the code.
  return std::min(j + 1, code.size());
}

size_t skipSpace(const std::string& code, size_t i) {
  while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
  return i;
}

// The code with every comment blanked out; literals and line breaks stay where they were.
std::string blankComments(std::string code) {
  for (size_t i = 0; i < code.size(); ++i) {
    if (opensLiteral(code, i)) {
      i = literalEnd(code, i) - 1;
    } else if (code.compare(i, 2, "//") == 0) {
      for (; i < code.size() && code[i] != '\n'; ++i) code[i] = ' ';
    } else if (code.compare(i, 2, "/*") == 0) {
      // An unclosed block comment blanks to the end: find returns npos, min clamps it to size-2,
      // and +2 makes the end equal the size.
      const size_t end = std::min(code.find("*/", i + 2), code.size() - 2) + 2;
      // Newlines stay so that line numbers counted later still match the source.
      for (; i < end; ++i) code[i] = code[i] == '\n' ? '\n' : ' ';
      --i;
    }
  }
  return code;
}

// Where the expression or argument list that starts at i ends: at its closing bracket, or at the
// end of its statement.
size_t regionEnd(const std::string& code, size_t i) {
  int depth = 0;
  for (; i < code.size(); ++i) {
    const char c = code[i];
    if (opensLiteral(code, i)) {
      i = literalEnd(code, i) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // A closing bracket at depth zero belongs to the enclosing call. For "a, g(b))" scanned
      // after f's "(", the inner ")" brings the depth back to 0 and the outer one returns.
      if (depth-- == 0) return i;
    } else if (c == ';' && depth == 0) {
      return i;
    }
  }
  return code.size();
}

bool looksLikeImageName(std::string_view text) {
  // A name must start with a letter or digit and hold only identifier characters and @ ~ . -, so
  // texts with spaces, % or other punctuation, such as "%@.png" or titles, are rejected.
  if (text.empty() || !std::isalnum(static_cast<unsigned char>(text.front()))) return false;
  for (const char c : text) {
    if (!isIdentifierChar(c) && std::string_view("@~.-").find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Scans one source file for the image names it passes as literals. A literal joined to others
// with + is only a piece of a name made at run time; those names are checked on their own.
class SourceScan {
 public:
  SourceScan(const std::string& code, std::string file, ImageReferences& references)
      : code_(blankComments(code)), file_(std::move(file)), references_(references) {}

  void run() {
    for (size_t i = 0; i < code_.size();) {
      if (opensLiteral(code_, i)) {
        const size_t end = literalEnd(code_, i);
        // A literal ending in .png counts wherever it stands, as long as something precedes the
        // extension: "a.png" spans 7 characters with its quotes and passes, while ".png" alone
        // spans 6 and does not.
        if (end - i > 6 && code_.compare(end - 5, 5, ".png\"") == 0) addLiteral(i, end);
        i = end;
      } else if (std::isalpha(static_cast<unsigned char>(code_[i])) || code_[i] == '_') {
        size_t end = i;
        while (end < code_.size() && isIdentifierChar(code_[end])) ++end;
        // The identifier is judged together with the character after it, spaces skipped: a call, a
        // brace or an = decides which rule applies.
        scanAfter(std::string_view(code_).substr(i, end - i), skipSpace(code_, end));
        i = end;
      } else {
        ++i;
      }
    }
  }

 private:
  // imageNamed, setters such as setThumbImage, and the share buttons' factory take image names.
  static bool takesImageNames(std::string_view name) {
    // This is a plain substring test, so any identifier containing Image counts, such as setImage
    // or setSelectedImage; the literals in its arguments are taken unless joined by +.
    return name == "imageNamed" || name.find("Image") != std::string_view::npos || name.ends_with("ShareButton");
  }
  // Constants such as kBackImageName, kTabImageNames and kPosterPlaceholder.
  static bool holdsImageNames(std::string_view name) {
    return name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])) &&
           (name.find("Image") != std::string_view::npos || name.find("Placeholder") != std::string_view::npos);
  }

  void scanAfter(std::string_view identifier, size_t next) {
    if (next >= code_.size()) return;
    const char c = code_[next];
    if (c == '(' && takesImageNames(identifier)) addLiterals(next + 1, regionEnd(code_, next + 1));
    // An = counts as an assignment only when it is not ==, so a comparison such as
    // kPosterPlaceholder == "x" is not read as a definition.
    const bool assigned = c == '{' || (c == '=' && code_.compare(next, 2, "==") != 0);
    if (assigned && holdsImageNames(identifier)) addLiterals(next + 1, regionEnd(code_, next + 1));
    if (c == '(' && identifier.starts_with("placeholder")) addPlaceholderAnswer(regionEnd(code_, next + 1));
  }

  // The body of a data-source answer such as placeholderImageStr(...) { return "name"; }.
  void addPlaceholderAnswer(size_t closingParen) {
    const size_t body = code_.find_first_of("{;", closingParen);
    // A ; before any { marks a declaration without a body, which holds no answer.
    if (body == std::string::npos || code_[body] != '{') return;
    const size_t statement = skipSpace(code_, body + 1);
    if (code_.compare(statement, 7, "return ") == 0) addLiterals(statement, regionEnd(code_, statement));
  }

  void addLiterals(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (!opensLiteral(code_, i)) continue;
      const size_t literal = literalEnd(code_, i);
      // Only double-quoted literals can be names; character literals are skipped whole so that
      // their quote does not open a false string.
      if (code_[i] == '"') addLiteral(i, literal);
      i = literal - 1;
    }
  }

  void addLiteral(size_t begin, size_t end) {
    const std::string text = code_.substr(begin + 1, end - begin - 2);
    if (!looksLikeImageName(text) || joined(begin, end)) return;
    // The line number counts the newlines before the literal, which blankComments preserved.
    const auto line = 1 + std::count(code_.begin(), code_.begin() + static_cast<std::ptrdiff_t>(begin), '\n');
    // emplace keeps the first place found for a name; later uses elsewhere do not overwrite it.
    references_.emplace(text, file_ + ":" + std::to_string(line));
  }

  bool joined(size_t begin, size_t end) const {
    size_t before = begin;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code_[before - 1]))) --before;
    const size_t after = skipSpace(code_, end);
    // A + on either side, past any spaces, marks a piece of a composed name such as name + "_cur".
    return (before > 0 && code_[before - 1] == '+') || (after < code_.size() && code_[after] == '+');
  }

  std::string code_;
  std::string file_;
  ImageReferences& references_;
};

ImageReferences imageNamesIn(const std::string& code) {
  ImageReferences references;
  SourceScan(code, "snippet", references).run();
  return references;
}

ImageReferences imageNamesOfTheApp() {
  // Every .cpp and .h file below VIDEOAPP_SOURCE_DIR is scanned, and each place is reported
  // relative to it.
  const std::filesystem::path root = VIDEOAPP_SOURCE_DIR;
  ImageReferences references;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto extension = entry.path().extension();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    SourceScan(readFile(entry.path()), entry.path().lexically_relative(root).string(), references).run();
  }
  return references;
}

// A line of resources/images/README.md: "- `name`: what it shows (width x height)", in points, or
// in pixels where the line says so.
struct ListedImage {
  std::string name;
  double width = 0;
  double height = 0;
  bool inPixels = false;
};

std::string listPath() { return (NSBundle::mainBundle()->resourcePath() / "images" / "README.md").string(); }

std::vector<ListedImage> listedImages() {
  // Group 1 is the name in backticks, groups 2 and 3 are the width and height, and group 4 is
  // matched only when the size is marked in pixels.
  static const std::regex entry(R"(^- `([^`]+)`: .*\((\d+) x (\d+)( pixels)?\)$)");
  std::vector<ListedImage> images;
  std::ifstream file(listPath());
  for (std::string line; std::getline(file, line);) {
    // Only lines starting with "- " are entries, and every such line must match or the test fails
    // naming it.
    if (!line.starts_with("- ")) continue;
    std::smatch match;
    if (!std::regex_match(line, match, entry)) {
      ADD_FAILURE() << "a line of " << listPath() << " does not read \"- `name`: purpose (W x H)\": " << line;
      continue;
    }
    images.push_back({match[1], std::stod(match[2]), std::stod(match[3]), match[4].matched});
  }
  return images;
}

// The name the way the registry keys it.
std::string stem(std::string name) {
  if (name.ends_with(".png")) name.resize(name.size() - 4);
  return name;
}

class NamedImagesTest : public ::testing::Test {
 protected:
  ProcessReset reset;
};

TEST(NamedImageScanTest, FindsTheNamesASourcePassesAndNothingElse) {
  const struct {
    const char* code;
    std::vector<std::string> names;
  } cases[] = {
      {R"cpp(button->setImage(UIImage::imageNamed("ad_cancel"), UIControlStateNormal);)cpp", {"ad_cancel"}},
      {R"cpp(play->setImage(UIImage::imageNamed(playing ? "pause_nor.png" : "play_nor.png"), state);)cpp",
       {"pause_nor.png", "play_nor.png"}},
      {R"cpp(slider->setThumbImage(thumb("player_bluebutton"), UIControlStateNormal);)cpp", {"player_bluebutton"}},
      {R"cpp(createShareButton("share_pyq_normal", "share_pyq_highlighted", "微信朋友圈");)cpp",
       {"share_pyq_highlighted", "share_pyq_normal"}},
      {R"cpp(static constexpr std::array<const char*, 2> kTabImageNames{"home", "list"};)cpp", {"home", "list"}},
      {R"cpp(static constexpr const char* kBackImageName = "nav_icon_back";)cpp", {"nav_icon_back"}},
      {R"cpp(std::string V::placeholderImageStr(ImageWall& /*w*/) { return "wall_placeholder"; })cpp",
       {"wall_placeholder"}},
      {R"cpp({"568,320,2,7,p", "LaunchImage-700-568h@2x.png"},)cpp", {"LaunchImage-700-568h@2x.png"}},
      // Pieces of composed names, comments, titles and other texts name no image.
      {R"cpp(item->setSelectedImage(originalImage(name + "_cur"));)cpp", {}},
      {R"cpp(auto a = UIImage::imageNamed(name);  // imageNamed("old_icon")
             /* setImage("gone") */ label->setText("icon_share");)cpp",
       {}},
      {R"cpp(if (kPosterPlaceholder == "x") button->setImage(nullptr, "%@.png");)cpp", {}},
      {R"cpp(const char quote = '"';
             auto image = UIImage::imageNamed("rating");)cpp",
       {"rating"}},
  };
  for (const auto& scan : cases) {
    std::vector<std::string> found;
    // The map is ordered, so the names come out sorted; that is why the share button case lists
    // highlighted before normal.
    for (const auto& [name, place] : imageNamesIn(scan.code)) found.push_back(name);
    EXPECT_EQ(found, scan.names) << scan.code;
  }
}

TEST_F(NamedImagesTest, EveryImageNameInTheSourcesLoadsAndIsListed) {
  const auto references = imageNamesOfTheApp();
  // A name the scan must find, so that a scanner finding nothing cannot pass by looping over an
  // empty map.
  ASSERT_TRUE(references.contains("icon_favorite_selecetd")) << "the scan missed the home screen's favourites button";

  std::set<std::string> listed;
  // Listed and referenced names are compared by stem, so "x.png" in the list matches "x" in a
  // source and the reverse.
  for (const auto& image : listedImages()) listed.insert(stem(image.name));
  for (const auto& [name, place] : references) {
    EXPECT_NE(UIImage::imageNamed(name), nullptr)
        << place << " names the image \"" << name << "\", which resources/images lacks";
    EXPECT_TRUE(listed.contains(stem(name)))
        << place << " names the image \"" << name << "\", which " << listPath() << " does not list";
  }
}

TEST_F(NamedImagesTest, EveryTabImageAndItsSelectedImageLoads) {
  for (const std::string name : MainViewController::kTabImageNames) {
    EXPECT_NE(UIImage::imageNamed(name), nullptr) << name;
    EXPECT_NE(UIImage::imageNamed(name + "_cur"), nullptr) << name << "_cur";
  }
}

TEST_F(NamedImagesTest, EveryListedImageDecodesAtItsListedSize) {
  const auto images = listedImages();
  ASSERT_FALSE(images.empty()) << listPath();
  for (const auto& listed : images) {
    const auto image = UIImage::imageNamed(listed.name);
    if (!image || !image->bitmap()) {
      ADD_FAILURE() << listed.name << " is listed but does not load as a PNG";
      continue;
    }
    // Sizes marked in pixels compare with the decoded pixel size, and all others with size() in
    // points.
    const auto width = listed.inPixels ? static_cast<double>(image->pixelWidth()) : image->size().width;
    const auto height = listed.inPixels ? static_cast<double>(image->pixelHeight()) : image->size().height;
    EXPECT_EQ(width, listed.width) << listed.name;
    EXPECT_EQ(height, listed.height) << listed.name;
  }
}

}  // namespace
