/*
 * Builds the volume panel and keeps its slider and mute image in step with the output volume.
 * create() turns a standard slider upright, seeds it from the audio session's output volume and
 * routes its changes to sliderValueChanged(), which writes the application music player's volume.
 * add() and systemVolumeChanged() work the other way, reading a volume back into the slider. Every
 * path ends in showVolume().
 */
#include "play/VolumePanel.h"

#include <cmath>

#include "platform/media/AVAudioSession.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UISlider.h"

namespace {

bool isPad() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad; }

CGFloat panelHeight() { return isPad() ? 250.0 : 150.0; }

}  // namespace

std::shared_ptr<VolumePanel> VolumePanel::create() {
  std::shared_ptr<VolumePanel> panel(new VolumePanel());
  panel->view_ = UIView::create();
  panel->view_->setBackgroundColor(UIColor::colorWithRed(25 / 255.0, 26 / 255.0, 27 / 255.0, 0.8));
  panel->view_->layer()->setCornerRadius(8);
  panel->view_->setHidden(true);
  panel->slider_ = UISlider::create();
  // 1.5π is a 270° turn, which stands the horizontal slider upright.
  panel->slider_->setTransform(CGAffineTransform::makeRotation(M_PI * 1.5));
  panel->slider_->setThumbImage(UIImage::imageNamed("player_bluebutton"), UIControlStateNormal);
  panel->slider_->setValue(AVAudioSession::sharedInstance().outputVolume());
  panel->slider_->addTarget(panel, &VolumePanel::sliderValueChanged, UIControlEventValueChanged);
  panel->image_ = UIImageView::create();
  panel->showVolume(panel->slider_->value());
  panel->view_->addSubview(panel->slider_);
  panel->view_->addSubview(panel->image_);
  return panel;
}

// The panel starts 4 points left of the edge and 30 points below the top bar: a top of 64 on a
// phone gives {{-4, 94}, {44, 150}}.
CGRect VolumePanel::frameBelow(CGFloat top) { return {{-4, top + 30}, {44, panelHeight()}}; }

void VolumePanel::layoutContent() {
  // The turned slider's frame is the upright box it stands in; its bounds run lengthwise, from the
  // minimum at the bottom to the maximum at the top.
  slider_->setFrame({{7, 8}, {30, panelHeight() - 45}});
  // On a phone (height 150) the slider spans 8 to 113 and the 24-point image spans 118 to 142, 8
  // points above the panel's bottom.
  image_->setFrame({{5, panelHeight() - 8 - 24}, {34, 24}});
}

void VolumePanel::systemVolumeChanged() {
  slider_->setValue(AVAudioSession::sharedInstance().outputVolume());
  showVolume(slider_->value());
}

void VolumePanel::add(double step) {
  auto& music = MPMusicPlayerController::applicationMusicPlayer();
  // The sum is passed on unclamped. The slider is then set from the volume the player reports
  // back, not from the sum.
  music.setVolume(static_cast<float>(music.volume() + step));
  slider_->setValue(music.volume());
  showVolume(slider_->value());
}

void VolumePanel::sliderValueChanged() {
  MPMusicPlayerController::applicationMusicPlayer().setVolume(slider_->value());
  showVolume(slider_->value());
}

void VolumePanel::showVolume(float volume) {
  // Only an exact zero shows the muted image; any nonzero value, however small, shows the normal
  // one.
  image_->setImage(UIImage::imageNamed(volume != 0 ? "volume" : "volume_mute"));
}
