// A fixture for the output runs: the customer fixture's start directory,
// screen and key stages, an open data base BANKCUST, the printer LPT1 as
// the file LPT1.PRN there, and the critical-error box installed.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "customer/tests/customer_fixture.h"
#include "platform/io_status.h"
#include "platform/printer.h"
#include "platform/testing/fault_injection.h"
#include "platform/tests/temp_dir.h"
#include "screen/ui/critical_error.h"

namespace output_test {

using namespace customer_test;  // NOLINT(google-build-using-namespace)

// The lines, each followed by CR LF.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// count lines of a single blank.
inline std::string Blanks(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += " \r\n";
  return out;
}

inline CustomerRecord Customer(const std::string& code, const std::string& last,
                               const std::string& first,
                               const std::string& company,
                               const std::string& zip = "") {
  CustomerRecord r;
  r.CustCode = code;
  r.LastName = last;
  r.FirstName = first;
  r.Company = company;
  r.Zip = zip;
  r.Attn = "N";
  r.Spare = "N";
  return r;
}

inline Key Char(char c) { return Key{static_cast<uint8_t>(c), 0}; }

class OutputFixture : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    unsetenv("RUVBASE_LPT1");
    platform::PrinterSetUp();
    platform::ClearInjectedErrors();
    InstallCriticalErrorHandler();
    MakeOpenDataBase("BANKCUST");
    SortKey = 'C';
    IoOk = true;
  }
  void TearDown() override {
    (void)platform::PrinterClose();
    platform::EndTerminal();  // the program's end: the box's handler goes
    platform::ClearInjectedErrors();
    CustomerFixture::TearDown();
  }

  // What reached the printer so far.
  std::string Printout() const { return HostText("LPT1.PRN"); }

  std::string HostText(const std::string& name) const {
    return platform::testing::ReadHostFile(HostFile(name).string());
  }
};

}  // namespace output_test
