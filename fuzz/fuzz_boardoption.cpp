// The --board option text: any text is refused with a reason or gives a board the simulated
// board or ppdev can use; the simulated board's codes from any accepted settings stay 10-bit.

#include "fuzzcheck.h"

#include "board/boardoption.h"
#include "sim/evalboard.h"

namespace {

using tq::board::BoardOption;
using tq::fuzz::require;
using tq::sim::Chip;

bool isParportPath(const std::string &path)
{
    const std::string prefix = "/dev/parport";
    // Requires at least one character after the prefix and only digits there: "/dev/parport0" and
    // "/dev/parport12" pass, while "/dev/parport" and "/dev/parportx" fail.
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           path.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(tq::fuzz::asText(data, size));
    std::string error;
    // A refusal gives no option and must leave a non-empty reason in error.
    const std::optional<BoardOption> option = tq::board::parseBoardOption(text, &error);
    if (!option) {
        require(!error.empty(), "a refused board option says why", text);
        return 0;
    }
    switch (option->kind) {
    case BoardOption::Kind::Auto:
        require(text == "auto", "only \"auto\" is the automatic choice", text);
        break;
    case BoardOption::Kind::Ppdev:
        require(isParportPath(option->devicePath), "ppdev only on /dev/parport<N>", text);
        break;
    case BoardOption::Kind::Simulated: {
        // compare clamps its count to the text's length, so a text shorter than three characters,
        // such as "si", compares unequal rather than throwing.
        require(text.compare(0, 3, "sim") == 0, "the simulated board only from \"sim\"", text);
        // The clock always returns 0.0, so the codes depend only on the parsed simulation
        // settings.
        tq::sim::EvalBoard board(tq::sim::Environment(option->simSettings, [] { return 0.0; }));
        for (Chip chip : {Chip::TQ3301, Chip::TQ3302, Chip::TQ3303}) {
            // Checks addresses 0 to 7 on each of the three chips; every code must lie in 0..1023.
            for (int address = 0; address < 8; ++address) {
                const int code = board.channelCode(chip, address);
                require(code >= 0 && code <= 1023, "every code within 10 bits", text);
            }
        }
        break;
    }
    }
    return 0;
}
