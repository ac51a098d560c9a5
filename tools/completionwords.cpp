// completionwords: writes the bash completion of tq330x from its template, with the device names
// and each device's quantities taken from the device description, so the completion offers
// exactly what the tool reads.
//
//   completionwords TEMPLATE OUTPUT
//
// The template's line "@DEVICE_WORDS@" becomes the list of device names, "@QUANTITY_WORDS@" the
// function that gives a device's quantities.

#include "device/devices.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string deviceWords()
{
    std::string words;
    for (const tq::device::DeviceInfo &device : tq::device::deviceTable()) {
        words += words.empty() ? "" : " ";
        words += device.name;
    }
    return "_tq330x_devices=\"" + words + "\"";
}

// A device's quantities as the tool's log lists them (temperature, then the inputs), then the
// other channels of its register list, then "all".
std::string quantityWords()
{
    std::string text = "# The quantities a device has, in the order the tool lists them.\n"
                       "_tq330x_quantities() {\n    case $1 in\n";
    for (const tq::device::DeviceInfo &device : tq::device::deviceTable()) {
        std::string words;
        for (const tq::device::Channel &channel : device.logColumns) {
            words += std::string(words.empty() ? "" : " ") + std::string(channel.key);
        }
        for (const tq::device::Channel &channel : device.registerList) {
            if (channel.logColumn.empty()) {
                words += " " + std::string(channel.key);
            }
        }
        text += "        " + std::string(device.name) + ") echo \"" + words + " all\" ;;\n";
    }
    return text + "    esac\n}";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: completionwords TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        out << (line == "@DEVICE_WORDS@"     ? deviceWords()
                : line == "@QUANTITY_WORDS@" ? quantityWords()
                                             : line)
            << '\n';
    }
    std::ofstream file(argv[2]);
    file << out.str();
    if (!in.eof() || !file) {
        std::cerr << "completionwords: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
