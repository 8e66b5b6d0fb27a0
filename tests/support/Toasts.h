#pragma once

#include <string>
#include <vector>

class UIView;

// The texts of the text-only toasts showing over the view, oldest first; masks are left out.
std::vector<std::string> shownToasts(const UIView& view);
