#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

// The quantities the tool reads, as its help names them, from the device description: first
// those every device has ("temperature", "reference"), then each device's inputs with the
// device's name ("vin1..vin4 (TQ3302)", "vin (TQ3303)").
std::vector<std::string> quantityNames();

// text with "{quantities}" replaced by the names above separated by commas, so that help texts
// written once list what the description holds.
std::string withQuantityNames(std::string_view text);

} // namespace tq::cli
