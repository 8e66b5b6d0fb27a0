#include "browse/SearchViewController.h"

std::shared_ptr<SearchViewController> SearchViewController::create() { return std::make_shared<SearchViewController>(); }

SearchViewController::SearchViewController() { setTitle("搜索"); }
