#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

class CALayer;
class UIButton;
class UIImage;
class UITableView;

// The view and image helpers of CommonFunction (the rest is in core/util/CommonFunction.h).
// Main thread only.
namespace CommonFunction {

// An empty, clear footer, so that a table shows no separator lines under its last row.
void setExtraCellLineHidden(const std::shared_ptr<UITableView>& tableView);
// A layer of that frame filled with the colour: a line or border strip.
std::shared_ptr<CALayer> layerBorder(const CGRect& frame, const UIColor& color);
// A bar button of the app: the title in the system font of size 16, white, and white at opacity
// 0.2 while highlighted.
std::shared_ptr<UIButton> navButton(const std::string& title);
// The part of the image's bitmap inside the rectangle (bitmap coordinates); nothing for nil.
std::shared_ptr<UIImage> clipImage(const std::shared_ptr<UIImage>& image, const CGRect& rect);
// The image scaled down so that its shorter side is maxSize (a square one when it is larger than
// maxSize), redrawn at scale 1; unchanged when already small enough; nothing for nil.
std::shared_ptr<UIImage> imageCompress(const std::shared_ptr<UIImage>& image, float maxSize);
std::shared_ptr<UIImage> createImageFromColor(const UIColor& color, CGSize size);

}  // namespace CommonFunction
