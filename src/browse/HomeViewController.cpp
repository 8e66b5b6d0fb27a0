#include "browse/HomeViewController.h"

std::shared_ptr<HomeViewController> HomeViewController::create() { return std::make_shared<HomeViewController>(); }

HomeViewController::HomeViewController() { setTitle("首页"); }
