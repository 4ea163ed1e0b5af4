#include "engine/codecs/tags/TagDamage.h"

#include <algorithm>

void AddTagFault(std::vector<TTagDamage>& damage, const std::string& tag, const std::string& fault, bool lost) {
  auto d = std::find_if(damage.begin(), damage.end(), [&](const TTagDamage& x) { return x.Tag == tag; });
  if (d == damage.end()) d = damage.insert(damage.end(), TTagDamage{tag, {}});
  d->Lost = d->Lost || lost;
  if (std::find(d->Faults.begin(), d->Faults.end(), fault) == d->Faults.end()) d->Faults.push_back(fault);
}

void AddTagDamage(std::vector<TTagDamage>& damage, const std::vector<TTagDamage>& more) {
  for (const TTagDamage& d : more)
    for (const std::string& fault : d.Faults) AddTagFault(damage, d.Tag, fault, d.Lost);
}

std::string TagDamageText(const std::vector<TTagDamage>& damage, const std::string& path, bool kept) {
  std::string text;
  for (const TTagDamage& d : damage) {
    if (d.Faults.empty()) continue;
    std::string faults;
    for (size_t i = 0; i < d.Faults.size(); ++i)
      faults += (i == 0 ? "" : i + 1 == d.Faults.size() ? " and " : ", ") + d.Faults[i];
    if (!text.empty()) text += "\r\n\r\n";
    text += "The " + d.Tag + " tag of \"" + path + "\" is damaged: " + faults +
            (!d.Lost ? "; all of it was read."
             : kept  ? "; what could not be read is kept as it was."
                     : "; what could not be read is in that file alone, as it was.");
  }
  return text;
}
