/*
 * Holds the tool's fixed table of subcommands and the two ways to reach it. Each entry pairs a
 * name with its usage line, a one-line summary, the long help text and the function that prepares
 * the command; the status entry alone passes a fifth argument, true. commands() hands out the
 * whole table in its written order (status, read, set-limit, watch, log, stats, serve), and
 * findCommand picks one entry by its exact name. Both return views into the same static table, so
 * nothing here is copied or allocated per call.
 */
#include "commands.h"

#include <array>

namespace tq::cli {

namespace {

// The element type and the count of seven are deduced from the initialisers, so adding or removing
// an entry needs no size to be changed. The order written here is the order every caller of
// commands() sees. Each help text is built from adjacent string literals joined at compile time,
// so every visible line must end its own literal with \n. The read help keeps the field
// {quantities} in its text exactly as written.
const std::array kCommands = {
    Command{"status", "status",
            "show the system's version, the port's address, the board and whether it answers",
            "Prints the two lines of the start-up status message (\"Windows Version:...\" and\n"
            "\"Port Address:0x...\"), the board in use and whether a board answers: the\n"
            "switch shifts back the word sent before, so \"Board answers:no (switch read back\n"
            "FFFF, expected E060)\" names the word expected and the word read (FFFF: nothing\n"
            "connected).\n"
            "JSON: one object with the keys system_version, port_address, board,\n"
            "board_answers (true/false),\n"
            "switch_expected and switch_read_back (four hexadecimal digits, \"E060\").\n",
            prepareStatus, true},
    Command{
        "read", "read DEVICE QUANTITY...", "read channels of a device once",
        "QUANTITY: {quantities}, or all (every\n"
        "channel in the register list's order), in any letter case; one line per quantity\n"
        "with the channel address, the 10-bit code in decimal and hexadecimal and the value\n"
        "(degrees Celsius, volts; the reference has none). A reading that no chip produced\n"
        "(no board answers, or the chip does not drive its data line) says so instead:\n"
        "\"no answer: \" and why.\n"
        "JSON: one document, an object for one quantity, an array of objects for several\n"
        "(all). Keys: device, quantity, address, code, and value and unit (\"C\", \"V\") where\n"
        "the quantity has a conversion; without an answer code and value are null and\n"
        "reason says why.\n",
        prepareRead},
    Command{"set-limit", "set-limit DEVICE CODE\nset-limit DEVICE --celsius T",
            "store and write the over-temperature limit",
            "CODE: 0..255, decimal or 0x hexadecimal. T: degrees Celsius, made into the code\n"
            "T + 103 rounded to the nearest whole number, halves to even (49.5 gives 152).\n"
            "A code outside 0..255 is refused and nothing is written.\n"
            "JSON keys: device, quantity (\"limit\"), code, value, unit (\"C\").\n",
            prepareSetLimit},
    Command{"watch", "watch DEVICE [--interval S] [--count N]",
            "read every channel of a device repeatedly",
            "Reads every channel of the device each S seconds (default 1) and prints one line\n"
            "each time, until N lines (default: no end) or Ctrl-C, which ends cleanly. A reading\n"
            "that no chip produced shows as \"-\"; the samples go on while the board is away.\n"
            "JSON: one object a line (JSON Lines), each with the keys device, sample, time,\n"
            "elapsed, readings (objects as read prints).\n",
            prepareWatch},
    Command{"log", "log DEVICE FILE.csv [--interval S] [--count N] [--duration S] [--format F]",
            "append the device's readings to a comma-separated log file",
            "Appends to FILE.csv (created when missing, never overwritten) one line per\n"
            "interval S (default 1; 0 logs every 5 ms), each read from the device just before\n"
            "its line; the lines keep their cadence (line n at the start plus n intervals; a\n"
            "late line does not move the next ones, and missed ones are not made up).\n"
            "F: classic (the default) writes the window's log: a header block for the device,\n"
            "then lines of the time of day, an empty column, the temperature and the device's\n"
            "inputs (the TQ3302's columns Vin1..Vin4); a reading that no chip produced leaves\n"
            "its field empty.\n"
            "readings writes UTF-8 CSV with the one header row\n"
            "time,device,quantity,code,value,unit and one reading a row, its time the moment\n"
            "it was taken (ISO 8601 with date, milliseconds and UTC offset); a reading that\n"
            "no chip produced has code and value empty. A file that holds anything but a\n"
            "readings log is refused; a readings log is appended to without a second header.\n"
            "Ends after N lines, after S seconds of --duration, on Ctrl-C, or after the\n"
            "log's limit of 1000001 lines; every line in the file is whole.\n"
            "A name not ending in \".csv\" is refused. Prints the number of lines written.\n"
            "JSON: one object (a line) with the keys device, file, format, lines, ended\n"
            "(count, duration, stopped, limit, failure).\n",
            prepareLog},
    Command{"stats", "stats DEVICE QUANTITY... [--count N] [--interval S] [--histogram]",
            "read channels repeatedly and print their statistics",
            "Reads N samples (default 1000) of each quantity, one round each S seconds (default\n"
            "0: as fast as the board answers), then prints per quantity: samples, mean,\n"
            "standard deviation (the rms noise), peak-to-peak, minimum and maximum, in the\n"
            "quantity's unit and in codes, and the noise-free bits log2(1024 / peak-to-peak\n"
            "codes) and effective bits log2(1024 / rms codes), 10 when there is no spread.\n"
            "--histogram adds the count of every code from the lowest to the highest read, the\n"
            "empty ones between included. On a terminal a progress line shows on standard\n"
            "error while it reads. Ctrl-C ends the reading early; the figures cover what was\n"
            "read. Readings that no chip produced are left out of every figure and counted on\n"
            "a line of their own; without any measured reading no figure is printed.\n"
            "JSON: one document, an object for one quantity, an array of objects for several.\n"
            "Keys: device, quantity, address, unit, count, mean, std_dev, peak_to_peak,\n"
            "min, max (in the unit; where the quantity has one), the same with _codes,\n"
            "noise_free_bits, effective_bits, unanswered (and reason when it is not 0), and\n"
            "with --histogram histogram (objects with code and count).\n",
            prepareStats},
    Command{"serve", "serve [--listen HOST:PORT] [--read-only]",
            "answer SCPI commands on TCP, as a bench instrument",
            "Serves the board as a SCPI instrument on TCP until Ctrl-C (or SIGTERM), which\n"
            "closes the connections and shuts the port down. Lines end with LF; PyVISA opens\n"
            "TCPIP::HOST::PORT::SOCKET with read and write termination \"\\n\".\n"
            "HOST:PORT: default 127.0.0.1:5025; [::1]:PORT for IPv6; port 0 takes a free port.\n"
            "An address other than loopback lets anyone who can reach it change the limit:\n"
            "SCPI has no password. --read-only refuses every command that writes\n"
            "(-203,\"Command protected\"). Up to 8 clients at once. Prints the address served.\n"
            "A measurement without an answer replies 9.91E37 and queues -241 (no board answers)\n"
            "or -240 (the chip does not drive its data line).\n"
            "The commands and an example: the section SCPI of man tq330x.\n",
            prepareServe},
};

} // namespace

// Returns a read-only span over the namespace-scope array. Because that array lives for the whole
// run, the span never dangles, and callers cannot change any entry through it.
std::span<const Command> commands()
{
    // The std::array converts implicitly to a span of all seven entries, with no copy.
    return kCommands;
}

// Looks up a command by name with a linear scan, which is cheap for seven entries. A name that
// matches no entry gives nullptr, and the caller must check for it before use.
const Command *findCommand(std::string_view name)
{
    // The scan runs in table order, so if two entries ever shared a name, only the first could be
    // found.
    for (const Command &command : kCommands) {
        // The match is exact and case-sensitive with no prefix matching: "stat" or "Status" finds
        // nothing, and only "stats" or "status" finds an entry.
        if (command.name == name) {
            // The pointer points into the static table, so it stays valid for the rest of the run.
            return &command;
        }
    }
    // Reached for an empty name as well, since no entry has an empty name.
    return nullptr;
}

} // namespace tq::cli
