/*
 * appid comes from "id". shareType is listed too, but StartupSwitches overwrites it with the key
 * each record came under.
 */
#include "core/model/ShareObj.h"

const std::vector<ModelProperty<ShareObj>>& ShareObj::properties() {
  static const std::vector<ModelProperty<ShareObj>> table{
      {"appid", "id", &ShareObj::appid},
      {"secret", &ShareObj::secret},
      {"shareType", &ShareObj::shareType},
  };
  return table;
}
