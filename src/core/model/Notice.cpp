/*
 * noticeid is unsigned, so a negative number in the reply wraps around to a large value.
 */
#include "core/model/Notice.h"

const std::vector<ModelProperty<Notice>>& Notice::properties() {
  static const std::vector<ModelProperty<Notice>> table{
      {"message", &Notice::message},
      {"textcolor", &Notice::textcolor},
      {"bgcolor", &Notice::bgcolor},
      {"noticeid", &Notice::noticeid},
  };
  return table;
}
