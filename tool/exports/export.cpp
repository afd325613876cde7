#include "tool/exports/export.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "tool/contacts/csv.h"

namespace {

// One row: the customer's texts, or the field names for the header.
void AppendRow(std::string& csv, const CustomerRecord* customer) {
  const auto fields = CustomerTextFields();
  std::array<std::string, kEntryFields> texts;
  if (customer != nullptr) texts = Utf8Fields(*customer);
  for (size_t i = 0; i < kEntryFields; ++i) {
    if (i > 0) csv.push_back(',');
    AppendCsvField(
        csv, customer == nullptr ? std::string(fields[i].name) : texts[i]);
  }
  csv += "\r\n";
}

}  // namespace

std::array<std::string, kEntryFields> Utf8Fields(
    const CustomerRecord& customer) {
  const auto fields = CustomerTextFields();
  std::array<std::string, kEntryFields> texts;
  for (size_t i = 0; i < kEntryFields; ++i) {
    texts[i] = platform::Cp437ToUtf8(customer.*fields[i].member);
  }
  return texts;
}

std::string CsvText(const std::vector<CustomerRecord>& customers) {
  std::string csv;
  AppendRow(csv, nullptr);
  for (const CustomerRecord& c : customers) AppendRow(csv, &c);
  return csv;
}

namespace {

void AppendJsonString(std::string& out, const std::string& utf8) {
  out.push_back('"');
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

std::string JsonText(const std::vector<CustomerRecord>& customers) {
  if (customers.empty()) return "[]\n";
  const auto fields = CustomerTextFields();
  std::string json = "[\n";
  for (size_t n = 0; n < customers.size(); ++n) {
    json += "  {";
    const auto texts = Utf8Fields(customers[n]);
    for (size_t i = 0; i < kEntryFields; ++i) {
      if (i > 0) json += ", ";
      AppendJsonString(json, fields[i].name);
      json += ": ";
      AppendJsonString(json, texts[i]);
    }
    json += n + 1 < customers.size() ? "},\n" : "}\n";
  }
  return json + "]\n";
}
