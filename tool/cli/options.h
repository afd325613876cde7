// The command line of one ruvbase-tool command, parsed with getopt_long.
//
// Every command takes --help (-h), which prints its usage and help and ends
// with exit 0, and --quiet (-q), which silences its closing summary, beside
// its own options. Options and names may be mixed ("export DB.DAT - -q");
// "--" ends the options, so that a file named "-x" can be given. An unknown
// option, a missing or unexpected value, or a wrong number of names is a
// bad use: one line on stderr naming the program and the command, then
// "Try 'ruvbase-tool COMMAND --help' for more information.", exit 2.
//
//   constexpr ToolOption kOptions[] = {{"order", 'o', true}};
//   constexpr CommandSyntax kExport = {"export", "DB.DAT FILE", kHelp,
//                                      kOptions, 2, 2};
//   CommandLine line;
//   const int status = ParseCommandLine(kExport, argc, argv, line);
//   if (status != kRunCommand) return status;
//   const std::string order = OptionValue(line, "order", "code");
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/files/data_base.h"

// Exit statuses of every command.
constexpr int kExitDone = 0;
constexpr int kExitFaults = 1;  // done, but something was refused or wrong
constexpr int kExitBadUse = 2;  // could not run
// ParseCommandLine's answer when the command is to run.
constexpr int kRunCommand = -1;

struct ToolOption {
  const char* name;  // the long name, without "--"
  char short_name;   // 0 when it has none
  bool takes_value;  // "--name VALUE" or "--name=VALUE"
};

struct CommandSyntax {
  const char* command;  // "export"
  const char* usage;    // what follows "ruvbase-tool COMMAND" in the usage
  const char* help;     // the text after the usage line, ending in '\n'
  std::span<const ToolOption> options;
  size_t min_names;  // names (files) the command needs
  size_t max_names;
};

struct CommandLine {
  // Options in the order given: long name and value ("" for a flag).
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> names;
  bool quiet = false;
};

// Parses argv[1..argc-1] (argv[0] is the command's name). Returns
// kRunCommand, or the exit status when the command must not run: kExitDone
// after --help, kExitBadUse after a bad use (reported).
int ParseCommandLine(const CommandSyntax& syntax, int argc, char** argv,
                     CommandLine& line);

// True when the option was given at least once.
bool HasOption(const CommandLine& line, const char* name);
// The value given last, or fallback when the option was not given.
std::string OptionValue(const CommandLine& line, const char* name,
                        const std::string& fallback);

// "ruvbase-tool COMMAND" and what follows it in the usage, if anything.
std::string CommandUsage(const CommandSyntax& syntax);

// Reports a bad use of the command found after parsing (a value it cannot
// take) as ParseCommandLine does; returns kExitBadUse.
int CommandBadUse(const CommandSyntax& syntax, const std::string& message);
// Reports a failure that is no fault of the command line ("ruvbase-tool:
// message"); returns kExitBadUse.
int CommandFailure(const std::string& message);

// The --order option of the command: code (when not given), name or zip, as
// the letter of SortKey. kRunCommand, else kExitBadUse after reporting any
// other value as a bad use.
int OrderOption(const CommandSyntax& syntax, const CommandLine& line,
                Order& order);

// A file name as the user gave it, as a host path: a DOS-form name (one
// with a drive letter and colon, or with a backslash: "C:\SHOP\CUST.DAT",
// "\SHOP\CUST.DAT") goes through the program's drive mapping (drive C is
// the current directory, other drives RUVBASE_DRIVE_<letter>); any other
// name, and "-", stands as it is. False with a one-line reason when the
// DOS name cannot be mapped.
bool HostFileName(const std::string& name, std::string& host,
                  std::string& error);

// Refuses a file the command is to write, named as given (name) and as its
// host path (host), when it is one of the data base's own files
// (IsDataBaseFile; "-" never is one): "NAME: a file of the data base
// itself; nothing written", reported as CommandFailure, whose status it
// returns. Else kRunCommand.
int RefuseDataBaseFile(const DataBasePath& db, const std::string& name,
                       const std::string& host);

// The data base a name on the command line names: on a drive mapped to a
// server, ParseServerDataBaseName; else HostFileName, then
// ParseDataBasePath. False with a one-line reason.
bool DataBaseOfName(const std::string& name, DataBasePath& db,
                    std::string& error);

// The data base named on the command line (DataBaseOfName). False,
// reported as CommandFailure, whose status goes to status.
bool NamedDataBase(const std::string& name, DataBasePath& db, int& status);
