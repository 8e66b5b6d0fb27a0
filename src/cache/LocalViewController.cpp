/*
 * Makes the local tab's controller through create, setting its title at construction.
 */
#include "cache/LocalViewController.h"

std::shared_ptr<LocalViewController> LocalViewController::create() { return std::make_shared<LocalViewController>(); }

LocalViewController::LocalViewController() { setTitle("本地"); }
