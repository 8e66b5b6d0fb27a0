#include "user/SettingViewController.h"

std::shared_ptr<SettingViewController> SettingViewController::create() { return std::make_shared<SettingViewController>(); }

SettingViewController::SettingViewController() { setTitle("更多"); }
