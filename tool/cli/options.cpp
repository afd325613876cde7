/*
 * Turns one command's arguments into a CommandLine, and a bad use into a message and an exit
 * status. ParseCommandLine builds getopt_long's tables from the command's syntax, reads the
 * options, then either prints the help or takes the names, which can be found only once the
 * options are read. The steps answer kRunCommand to go on, and another status goes straight back
 * to the caller. The functions after it look up parsed options and turn names into host paths and
 * data bases. Parsing works through getopt's global variables, so two parses must not run at the
 * same time.
 */
#include "tool/cli/options.h"

#include <getopt.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

void PrintTryHint(const CommandSyntax& syntax) {
  std::fprintf(stderr, "Try 'ruvbase-tool %s --help' for more information.\n",
               syntax.command);
}

// The option getopt_long stopped at, as the user typed it.
std::string TypedOption(int argc, char** argv) {
  const int at = optind - 1;
  // optopt holds the letter of a short option, but also the table value of a known long one, so
  // the argument's second dash tells them apart: "-o" without its value gives "-o" here, while
  // "--order" without its value also has optopt 'o' and is read from argv below.
  if (optopt != 0 && (at <= 0 || at >= argc || argv[at][1] != '-')) {
    return std::string("-") + static_cast<char>(optopt);
  }
  if (at > 0 && at < argc) {
    const std::string typed = argv[at];
    // The message names the option alone: "--dry-run=yes" becomes "--dry-run".
    return typed.substr(0, typed.find('='));
  }
  return "?";
}

// getopt_long's tables: the command's own options, then help and quiet.
// Short names get the option's place in the table as their value when
// they have none.
struct GetoptTables {
  std::vector<option> longs;
  std::string shorts = ":hq";  // ':' first: a missing value is told apart
};

// Values from 0x100 up equal no character, so an option without a short name cannot be mistaken
// for 'h', 'q', '?' or ':'. A long-only option in place 1 gets 0x101.
int OptionValueOf(const CommandSyntax& syntax, size_t i) {
  const ToolOption& o = syntax.options[i];
  return o.short_name != 0 ? o.short_name : 0x100 + static_cast<int>(i);
}

// For {"order", 'o', true} and {"dry-run", 0, false} the short string becomes ":hqo:", and dry-run
// adds a long entry only. The entries keep pointers to the names, so the syntax must outlive the
// tables.
GetoptTables MakeGetoptTables(const CommandSyntax& syntax) {
  GetoptTables tables;
  for (size_t i = 0; i < syntax.options.size(); ++i) {
    const ToolOption& o = syntax.options[i];
    tables.longs.push_back({o.name,
                            o.takes_value ? required_argument : no_argument,
                            nullptr, OptionValueOf(syntax, i)});
    if (o.short_name != 0) {
      tables.shorts.push_back(o.short_name);
      if (o.takes_value) tables.shorts.push_back(':');
    }
  }
  tables.longs.push_back({"help", no_argument, nullptr, 'h'});
  tables.longs.push_back({"quiet", no_argument, nullptr, 'q'});
  // getopt_long is given no length; this entry of zeros is where it stops.
  tables.longs.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// The command's option getopt_long answered got for, or null.
const ToolOption* OptionOf(const CommandSyntax& syntax, int got) {
  const ToolOption* found = nullptr;
  for (size_t i = 0; i < syntax.options.size(); ++i) {
    if (got == OptionValueOf(syntax, i)) found = &syntax.options[i];
  }
  return found;
}

// Reports the bad use getopt_long answered '?' (an unknown option) or ':'
// (a missing value) for; returns kExitBadUse.
int ReportBadOption(const CommandSyntax& syntax, int got, int argc,
                    char** argv) {
  // Read before anything else calls getopt_long, since it depends on the optind and optopt the
  // failed call left.
  const std::string typed = TypedOption(argc, argv);
  if (got == ':') {
    return CommandBadUse(syntax, "the option '" + typed + "' needs a value");
  }
  // A known long option given a value it does not take comes here too,
  // with its short value in optopt.
  const bool known = optopt != 0 && typed.rfind("--", 0) == 0;
  // An unknown "--verbose" leaves optopt 0; "--dry-run=yes" leaves dry-run's value, 0x101, and so
  // is told that it takes no value.
  return CommandBadUse(syntax, known
                                   ? "the option '" + typed + "' takes no value"
                                   : "unknown option '" + typed + "'");
}

// Reads the options into line, and whether --help was among them.
// kRunCommand, or the status of a bad use (reported).
int ReadCommandOptions(const CommandSyntax& syntax, int argc, char** argv,
                       CommandLine& line, bool& help) {
  const GetoptTables tables = MakeGetoptTables(syntax);
  // Keeps getopt_long from printing a message of its own beside the one from CommandBadUse.
  opterr = 0;
  optind = 0;  // a full new start of getopt's state (glibc)
  for (;;) {
    // Cleared so that a nonzero optopt after the call was set by that call, which TypedOption and
    // ReportBadOption rely on.
    optopt = 0;
    int index = -1;
    const int got = getopt_long(argc, argv, tables.shorts.c_str(),
                                tables.longs.data(), &index);
    if (got == -1) return kRunCommand;
    // 'h' and 'q' are taken before the command's own options are searched, so a command must not
    // use them as short names.
    if (got == 'h') {
      help = true;
    } else if (got == 'q') {
      line.quiet = true;
    } else if (got == '?' || got == ':') {
      return ReportBadOption(syntax, got, argc, argv);
    } else if (const ToolOption* o = OptionOf(syntax, got); o != nullptr) {
      // Stored under the long name however it was typed: "-o zip" gives {"order", "zip"}, which is
      // what HasOption and OptionValue search for.
      line.options.emplace_back(o->name, o->takes_value && optarg != nullptr
                                             ? std::string(optarg)
                                             : std::string());
    }
  }
}

void PrintCommandHelp(const CommandSyntax& syntax) {
  std::printf(
      "usage: %s\n\n%s"
      "  -q, --quiet   no summary line\n"
      "  -h, --help    this help; -- ends the options\n",
      CommandUsage(syntax).c_str(), syntax.help);
}

// The names after the options (getopt_long has moved them to the end);
// kRunCommand, or the status of too few or too many (reported).
int TakeNames(const CommandSyntax& syntax, int argc, char** argv,
              CommandLine& line) {
  // From "export NEW.DAT -q out.csv" getopt_long makes "export -q NEW.DAT out.csv" with optind 2,
  // so the names keep their order.
  for (int i = optind; i < argc; ++i) line.names.emplace_back(argv[i]);
  if (line.names.size() < syntax.min_names ||
      line.names.size() > syntax.max_names) {
    const std::string what =
        line.names.size() < syntax.min_names ? "too few" : "too many";
    return CommandBadUse(syntax,
                         what + " names (usage: " + CommandUsage(syntax) + ")");
  }
  return kRunCommand;
}

}  // namespace

std::string CommandUsage(const CommandSyntax& syntax) {
  std::string usage = std::string("ruvbase-tool ") + syntax.command;
  // Without the test a command with no usage text would end in a stray space.
  if (*syntax.usage != '\0') usage += std::string(" ") + syntax.usage;
  return usage;
}

int CommandBadUse(const CommandSyntax& syntax, const std::string& message) {
  std::fprintf(stderr, "ruvbase-tool %s: %s\n", syntax.command,
               message.c_str());
  PrintTryHint(syntax);
  return kExitBadUse;
}

int CommandFailure(const std::string& message) {
  std::fprintf(stderr, "ruvbase-tool: %s\n", message.c_str());
  return kExitBadUse;
}

int ParseCommandLine(const CommandSyntax& syntax, int argc, char** argv,
                     CommandLine& line) {
  // Options and names are appended, so anything left from an earlier parse would be counted again.
  line = CommandLine{};
  bool help = false;
  if (const int s = ReadCommandOptions(syntax, argc, argv, line, help);
      s != kRunCommand) {
    return s;
  }
  // Comes before the names are counted, so "export --help" needs none.
  if (help) {
    PrintCommandHelp(syntax);
    return kExitDone;
  }
  return TakeNames(syntax, argc, argv, line);
}

bool HasOption(const CommandLine& line, const char* name) {
  for (const auto& [given, value] : line.options) {
    if (given == name) return true;
  }
  return false;
}

std::string OptionValue(const CommandLine& line, const char* name,
                        const std::string& fallback) {
  std::string value = fallback;
  // No early exit, so the last one given wins: "--order name --order=zip" gives "zip". A flag that
  // was given yields "", not the fallback.
  for (const auto& [given, v] : line.options) {
    if (given == name) value = v;
  }
  return value;
}

int OrderOption(const CommandSyntax& syntax, const CommandLine& line,
                Order& order) {
  const std::string name = OptionValue(line, "order", "code");
  if (name == "code") {
    order = Order::kCode;
  } else if (name == "name") {
    order = Order::kName;
  } else if (name == "zip") {
    order = Order::kZip;
  } else {
    // The comparison is exact, so "ZIP" is refused too; order is then left as it was.
    return CommandBadUse(syntax,
                         "--order takes code, name or zip, not " + name);
  }
  return kRunCommand;
}

bool HostFileName(const std::string& name, std::string& host,
                  std::string& error) {
  // The cast is needed because isalpha is undefined for negative char values, which bytes above
  // 127 can be.
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(name[0])) != 0;
  if (!drive && name.find('\\') == std::string::npos) {
    host = name;
    return true;
  }
  const int result = platform::ResolveName(name, host);
  // A printer's name comes back with kOk, so it must be caught before the success return below;
  // host then holds the printer's name, not a path.
  if (result == platform::dos::kOk && (host == "LPT1" || host == "LPT2")) {
    error = name + ": a printer, not a file";
    return false;
  }
  if (result != platform::dos::kOk) {
    error = result == platform::dos::kPathNotFound
                ? NoSuchDirectoryText(name)
                : name + ": the drive is not ready";
    return false;
  }
  return true;
}

int RefuseDataBaseFile(const DataBasePath& db, const std::string& name,
                       const std::string& host) {
  if (host == "-" || !IsDataBaseFile(db, host)) return kRunCommand;
  return CommandFailure(name +
                        ": a file of the data base itself; nothing written");
}

bool DataBaseOfName(const std::string& name, DataBasePath& db,
                    std::string& error) {
  // Asked before HostFileName, so a name on a server's drive never goes through the host mapping.
  const bool on_server = name.size() >= 2 && name[1] == ':' &&
                         !platform::ServerDriveUri(name[0]).empty();
  if (on_server) return ParseServerDataBaseName(name, db, error);
  std::string host;
  // When the mapping fails, the parse is not run and error keeps the mapping's reason.
  return HostFileName(name, host, error) && ParseDataBasePath(host, db, error);
}

bool NamedDataBase(const std::string& name, DataBasePath& db, int& status) {
  std::string error;
  if (DataBaseOfName(name, db, error)) return true;
  // status is written only here, so on success the caller must go by the result.
  status = CommandFailure(error);
  return false;
}
