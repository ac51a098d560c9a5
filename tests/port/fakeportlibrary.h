#pragma once

#include "port/portlibrary.h"

#include <vector>

namespace tq::port::testing {

// A port library whose answers a test chooses; it keeps every write and counts the other calls.
class FakePortLibrary : public PortLibrary {
public:
    std::int32_t countResult = 1;
    std::int32_t claimResult = 1;
    std::int32_t infoResult = 1;
    std::uint32_t baseAddress = 0x378;
    std::int32_t inByteResult = 0;

    int countCalls = 0;
    int claimCalls = 0;
    int infoCalls = 0;
    int inCalls = 0;
    std::int32_t claimPort = 0;
    std::int32_t claimFlags = 0;
    ParallelPortInfo infoAsGiven;
    struct Write {
        std::int32_t address;
        std::int32_t value;
        bool operator==(const Write &) const = default;
    };
    std::vector<Write> writes;

    std::int32_t GetParallelPortCount() override
    {
        ++countCalls;
        return countResult;
    }
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override
    {
        ++claimCalls;
        claimPort = port;
        claimFlags = flags;
        return claimResult;
    }
    std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) override
    {
        ++infoCalls;
        infoAsGiven = *info;
        if (port == 1) {
            info->baseAddress = baseAddress;
        }
        return infoResult;
    }
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override
    {
        writes.push_back({address, value});
        return 0x5A5A5A5A;
    }
    std::int32_t InByte(std::int32_t /*address*/) override
    {
        ++inCalls;
        return inByteResult;
    }
    std::string description() const override { return "fake"; }
};

} // namespace tq::port::testing
