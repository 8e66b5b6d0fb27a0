#include "browse/DetailViewController.h"

std::shared_ptr<DetailViewController> DetailViewController::create() { return std::make_shared<DetailViewController>(); }

DetailViewController::DetailViewController() { setTitle("详情"); }
