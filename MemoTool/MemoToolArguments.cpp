/*
 * Turns memotool's command line into a Request. The command word comes first, then options and
 * file names in any order until "--", after which every word is a file name. Each command has its
 * own option table. An option's value may be attached (--count=5, -n5) or be the next word, and it
 * is applied as it is met, so a repeated option keeps its last value. The count of file names is
 * checked only after all words are read, and every refusal becomes an ArgumentError with its exit
 * status and message.
 */
#include "MemoToolArguments.h"

#include "DrivePath.h"
#include "MemoToolExitStatus.h"
#include "MemoStore.h"

#include <charconv>

namespace memotool {

const char* const kUsageLine =
    "usage: memotool generate|dump|check|create|diff ... (memotool --help tells more)\n";

const char* const kHelpText =
    "usage: memotool COMMAND ...\n"
    "\n"
    "  generate [-n COUNT] [-s SIZE] [-d DIFFERENCES] [--source FILE] [--out FILE]\n"
    "           [--memo-log FILE] [--id-log FILE]\n"
    "      Generates test memos as Quillet's Fill In Data does, then saves them as\n"
    "      its Save File does. COUNT 0..10000 (default 200), SIZE 0..200 random\n"
    "      characters each (default 120), DIFFERENCES 0..1000 (default 0);\n"
    "      COUNT x SIZE must stay below 50,000. Defaults: --source random.dat,\n"
    "      --out C:\\Palm\\UserA\\ostrel\\Ostrel.dat, --memo-log c:\\memoout.txt,\n"
    "      --id-log c:\\hashout.tst (drive C: is $QUILLET_DRIVE_C off Windows).\n"
    "  dump [--format text|json|tsv] FILE\n"
    "      Lists every memo: number (from 1), identifier, length in bytes, text.\n"
    "  check FILE\n"
    "      Tells whether FILE is sound, or where it is damaged and how many memos\n"
    "      before the damage are readable; warns about identifiers that do not\n"
    "      match their texts.\n"
    "  create [--keep-ids] [--allow-empty] LISTING OUT\n"
    "      Builds a memo database from a dump listing (text, tsv or json; - reads\n"
    "      standard input), computing each identifier from its text unless\n"
    "      --keep-ids. In text and tsv an empty LENGTH (or IDENTIFIER) field is\n"
    "      computed; TEXT is ASCII: other bytes as \\xHH (code page 1252: e acute\n"
    "      is \\xe9), or use json. A listing saved as UTF-16 with a byte order\n"
    "      mark (PowerShell's >) is read as its UTF-8. A listing without memos is\n"
    "      refused unless --allow-empty.\n"
    "  diff A B\n"
    "      Compares two memo databases as collections of (text, identifier):\n"
    "      '<' memos only in A, '>' memos only in B; a summary comes last.\n"
    "\n"
    "Saves replace the old file only once the new one is complete. A read-only\n"
    "file, or one another program changes during the save, is refused (2).\n"
    "\n"
    "Exit status:\n"
    "  0  done: saved, listed, sound, or the same memos\n"
    "  1  check, dump: the file is damaged (dump lists the memos before the\n"
    "     damage); diff: the memos differ\n"
    "  2  trouble: a bad command line, a file that cannot be read or written,\n"
    "     a damaged file given to diff; a failed save keeps the old file\n"
    "  3  generate: COUNT, SIZE or DIFFERENCES not a whole number in its range,\n"
    "     or an output that is the random source (create: OUT that is the\n"
    "     listing); nothing opened\n"
    "  4  generate: COUNT x SIZE is 50,000 or more (\"Too many characters\n"
    "     required!!!\"); nothing opened, the logs of the last run kept\n"
    "  5  generate: the random source is missing, a folder, unreadable or too\n"
    "     short; nothing saved, both logs left empty\n"
    "  6  generate: the memos were saved, but a log was not written in full\n"
    "  7  create: a bad listing, or an empty one without --allow-empty;\n"
    "     nothing written\n"
    "  8  generate, create: the new file is in place, but its folder could not\n"
    "     be synced, so it may not be on disk yet\n"
    "  9  generate: the memos and both logs were saved, but the report line\n"
    "     could not be written to standard output\n";

namespace {

ArgumentError Usage(std::string message) {
    // Every usage fault carries kExitTrouble.
    return {kExitTrouble, std::move(message)};
}

// A whole number as the Fill In Data dialog reads one: optional blanks
// around it and an optional sign.
bool ParseDialogInt(const std::string& text, int& value) {
    // Blanks and tabs are trimmed from both ends; text that is all blank or empty is no number.
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    std::string_view digits(text.data() + first, last - first + 1);
    // One '+' is dropped, so " +42 " gives 42 while "++42" is refused; a '-' is left to
    // from_chars, which takes it.
    if (digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+') return false;
    const char* end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    // The whole rest must be read: "12a" stops at 'a' and is refused, and a number beyond int
    // gives result_out_of_range.
    return error == std::errc{} && ptr == end;
}

// A whole number too large for int still is one: "outside the range" says
// more than "not a number".
bool AllDigits(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t");
    // Here either sign is skipped, so "-99999999999" counts as digits.
    if (at != std::string::npos && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t end = text.find_last_not_of(" \t");
    if (at == std::string::npos || end == std::string::npos || at > end) return false;
    for (std::size_t i = at; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Checks one of generate's numbers against the dialog's range. The words
// are a console's, naming the option, the value and what it stands for (the
// dialog's "Please enter an integer." names neither).
bool TakeDialogInt(const std::string& option, const char* meaning, const std::string& text, int low,
                   int high, int& value, ArgumentError& error) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // There are two kinds of refusal: text that is no whole number at all gets "must be a whole
    // number" (empty text shown as ""), and a whole number gets "lies outside".
    if (!ParseDialogInt(text, value) && !AllDigits(text)) {
        error = {kExitBadParameter, option + " " + (text.empty() ? std::string("\"\"") : text) +
                                        ": " + meaning + " must be a whole number from " + range};
        return false;
    }
    // from_chars could not fit the digits in int, so value is set below low to force the range
    // message: --count 99999999999 is reported as lying outside the range, not as no number.
    if (AllDigits(text) && !ParseDialogInt(text, value)) value = low - 1;  // beyond int
    if (value < low || value > high) {
        error = {kExitBadParameter,
                 option + " " + text + ": " + meaning + " lies outside " + range};
        return false;
    }
    return true;
}

struct Option {
    const char* shortName;  // nullptr for none
    const char* longName;
    // takesValue false marks a flag, which never reads the next word.
    bool takesValue;
};

// The options each command accepts.
const std::vector<Option>& OptionsOf(Command command) {
    // Built once. A command without a table gets none, so any word it is given that starts with
    // '-' (other than -, --, -h and --help) is an unknown option.
    static const std::vector<Option> generate = {
        {"-n", "--count", true},     {"-s", "--size", true},   {"-d", "--differences", true},
        {nullptr, "--source", true}, {nullptr, "--out", true}, {nullptr, "--memo-log", true},
        {nullptr, "--id-log", true}};
    static const std::vector<Option> dump = {{"-f", "--format", true}};
    static const std::vector<Option> create = {{nullptr, "--keep-ids", false},
                                               {nullptr, "--allow-empty", false}};
    static const std::vector<Option> none;
    switch (command) {
    case Command::kGenerate:
        return generate;
    case Command::kDump:
        return dump;
    case Command::kCreate:
        return create;
    default:
        return none;
    }
}

bool ApplyOption(const Option& option, const std::string& spelled, const std::string& value,
                 Request& request, ArgumentError& error) {
    // Options are told by long name, which every entry has, whichever spelling was used.
    const std::string name = option.longName;
    // The numbers are handled before the empty-value test, so --count= is reported by
    // TakeDialogInt as "" not being a whole number.
    if (name == "--count") {
        return TakeDialogInt(spelled, "COUNT", value, MIN_NUM_MEMOS, MAX_NUM_MEMOS,
                             request.fill.numMemos, error);
    }
    if (name == "--size") {
        return TakeDialogInt(spelled, "SIZE", value, MIN_MEMO_SIZE, MAX_MEMO_SIZE,
                             request.fill.memoSize, error);
    }
    if (name == "--differences") {
        return TakeDialogInt(spelled, "DIFFERENCES", value, MIN_NUM_DIFFS, MAX_NUM_DIFFS,
                             request.fill.numDiffs, error);
    }
    // An attached empty value (--out=) is refused here; flags take no value and pass.
    if (value.empty() && option.takesValue) {
        error = Usage(spelled + ": needs a value");
        return false;
    }
    if (name == "--source")
        request.source = MapWindowsPath(value);
    else if (name == "--out")
        request.out = MapWindowsPath(value);
    else if (name == "--memo-log")
        request.memoLog = MapWindowsPath(value);
    else if (name == "--id-log")
        request.idLog = MapWindowsPath(value);
    else if (name == "--keep-ids")
        request.keepIds = true;
    else if (name == "--allow-empty")
        request.allowEmpty = true;
    else if (name == "--format") {
        if (value == "text")
            request.format = ListingFormat::kText;
        else if (value == "json")
            request.format = ListingFormat::kJson;
        else if (value == "tsv")
            request.format = ListingFormat::kTsv;
        else {
            error = Usage(spelled + " " + value + ": the formats are text, json and tsv");
            return false;
        }
    }
    return true;
}

Command CommandNamed(const std::string& word) {
    if (word == "generate") return Command::kGenerate;
    if (word == "dump") return Command::kDump;
    if (word == "check") return Command::kCheck;
    if (word == "create") return Command::kCreate;
    if (word == "diff") return Command::kDiff;
    // "-h" and "--help" name the help command here as well as among the options.
    if (word == "--help" || word == "-h" || word == "help") return Command::kHelp;
    if (word == "--version") return Command::kVersion;
    return Command::kNone;
}

std::size_t FilesOf(Command command) {
    switch (command) {
    case Command::kDump:
    case Command::kCheck:
        return 1;
    case Command::kCreate:
    case Command::kDiff:
        return 2;
    default:
        return 0;
    }
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, Request& request, ArgumentError& error) {
    // Reset first, so no field of an earlier Request survives, then set to the defaults that
    // options and file names may replace.
    request = Request{};
    request.source = RANDOM_SOURCE_FILE;
    request.out = MemoFilePath();
    request.memoLog = MapWindowsPath(MEMO_LOG_FILE);
    request.idLog = MapWindowsPath(ID_LOG_FILE);

    if (args.empty()) {
        error = Usage("no command given");
        return false;
    }
    request.command = CommandNamed(args[0]);
    if (request.command == Command::kNone) {
        error = Usage(args[0] + ": unknown command");
        return false;
    }
    // Help and version ignore every word after them.
    if (request.command == Command::kHelp || request.command == Command::kVersion) return true;

    const std::vector<Option>& options = OptionsOf(request.command);
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word of one character, "-" included, is a file name; for create "-" is the listing
        // read from standard input.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help wins as soon as it is met, even with words still to read; only faults before it are
        // reported.
        if (arg == "--help" || arg == "-h") {
            request.command = Command::kHelp;
            return true;
        }
        const Option* found = nullptr;
        std::string spelled = arg;  // the option without an attached value, for messages
        std::string value;
        bool valueAttached = false;
        // Each option is tried in table order: an exact match first, then "--long=value", then a
        // short name with its value run on (-n50 gives "50", spelled "-n"). The first option that
        // matches is taken.
        for (const Option& option : options) {
            const std::string longName = option.longName;
            if (arg == longName || (option.shortName != nullptr && arg == option.shortName)) {
                found = &option;
            } else if (option.takesValue && arg.rfind(longName + "=", 0) == 0) {
                found = &option;
                // The value is everything after the first '=', so --out=a=b gives "a=b".
                value = arg.substr(longName.size() + 1);
                spelled = longName;
                valueAttached = true;
            } else if (option.takesValue && option.shortName != nullptr &&
                       arg.rfind(option.shortName, 0) == 0) {
                found = &option;
                value = arg.substr(2);
                spelled = option.shortName;
                valueAttached = true;
            }
            if (found != nullptr) break;
        }
        // A flag written with a value (--keep-ids=1) matches no form and is unknown here.
        if (found == nullptr) {
            error = Usage(arg + ": unknown option for " + args[0]);
            return false;
        }
        if (found->takesValue && !valueAttached) {
            if (i + 1 == args.size()) {
                error = Usage(arg + ": needs a value");
                return false;
            }
            // The next word is taken whatever it is: -n -5 gives COUNT the text "-5", which then
            // faces the range check.
            value = args[++i];
        }
        if (!ApplyOption(*found, spelled, value, request, error)) return false;
    }

    const std::size_t wanted = FilesOf(request.command);
    // Checked only after every option, so a file name may come before, between or after them.
    if (files.size() != wanted) {
        error = Usage(args[0] + ": takes " +
                      (wanted == 0   ? std::string("no file names")
                       : wanted == 1 ? std::string("one file name")
                                     : std::string("two file names")) +
                      ", not " + std::to_string(files.size()));
        return false;
    }
    // files[0] is the file for dump and check, the listing for create and A for diff.
    if (wanted >= 1) request.file = MapWindowsPath(files[0]);
    if (wanted == 2) {
        // create's second name replaces the default out path; diff's becomes other.
        if (request.command == Command::kCreate)
            request.out = MapWindowsPath(files[1]);
        else
            request.other = MapWindowsPath(files[1]);
    }
    return true;
}

}  // namespace memotool
