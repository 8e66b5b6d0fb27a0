#pragma once

#include <string>

// What a screen that opens a title's detail screen hands it before the segue: the title's id.
// The detail screen loads everything else itself.
class DetailInput {
 public:
  virtual ~DetailInput() = default;
  virtual void setVid(std::string vid) = 0;
};
