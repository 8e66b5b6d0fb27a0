#include "browse/WebViewController.h"

std::shared_ptr<WebViewController> WebViewController::create() { return std::make_shared<WebViewController>(); }

WebViewController::WebViewController() = default;
