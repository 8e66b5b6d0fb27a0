#include "browse/CategoryViewController.h"

std::shared_ptr<CategoryViewController> CategoryViewController::create() { return std::make_shared<CategoryViewController>(); }

CategoryViewController::CategoryViewController() { setTitle("频道"); }
