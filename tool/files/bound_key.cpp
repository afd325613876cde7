/*
 * Fills a scratch customer record from the typed bound and lets MakeNameKey or MakeOrderKey lay
 * out the key.
 */
#include "tool/files/bound_key.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/cp437.h"
#include "tool/contacts/transliterate.h"

std::string BoundKey(Order order, const std::string& utf8) {
  const std::string text =
      platform::Utf8ToCp437(TransliterateForCp437(utf8).text).text;
  CustomerRecord record;
  record.CustCode = text;
  record.Zip = text;
  const size_t comma = text.find(',');
  // Without a comma find gives npos, and the whole text is the last name.
  record.LastName = text.substr(0, comma);
  if (order == Order::kName && comma == std::string::npos) {
    // The name key of LAST alone, without the blanks that pad it.
    return MakeNameKey(record).substr(
        0, std::min(record.LastName.size(), static_cast<size_t>(kLastNameLen)));
  }
  if (comma != std::string::npos) {
    const size_t first = text.find_first_not_of(' ', comma + 1);
    // "SMITH, J" gives "J"; nothing but blanks gives an empty first name.
    record.FirstName = first == std::string::npos ? "" : text.substr(first);
  }
  return MakeOrderKey(order, record);
}
