/*
 * Finds a format's entry in SaveFormatTypes by enumerator, extension or code.
 */
#include "engine/files/SaveFormats.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// The enumerator is the index, so the table must keep the order of TSaveFormat.
const TSaveFormatType& SaveFormatType(TSaveFormat format) { return SaveFormatTypes[static_cast<int>(format)]; }

const TSaveFormatType* SaveFormatOfExt(const std::string& ext) {
  for (const TSaveFormatType& type : SaveFormatTypes)
    if (ext.size() == std::strlen(type.Ext) && std::equal(ext.begin(), ext.end(), type.Ext, [](char a, char b) {
          // Only the caller's letter is lowered, so every Ext in the table must be lower case.
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
      return &type;
  return nullptr;
}

const TSaveFormatType* SaveFormatOfCode(int code) {
  for (const TSaveFormatType& type : SaveFormatTypes)
    if (type.Code == code) return &type;
  return nullptr;
}
