#include "user/MyFavViewController.h"

std::shared_ptr<MyFavViewController> MyFavViewController::create() { return std::make_shared<MyFavViewController>(); }

MyFavViewController::MyFavViewController() { setTitle("我的收藏"); }
