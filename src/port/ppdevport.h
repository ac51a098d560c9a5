#pragma once

#include "portlibrary.h"

#include <string>

namespace tq::port {

// A real parallel port through Linux ppdev (/dev/parportN). Port 1 is the device given at
// construction. I/O addresses map to the data, status and control registers by their offset
// from the base address that the kernel reports for that port.
class PpdevPort : public PortLibrary {
public:
    // devicePath: "/dev/parport0" unless the user names another.
    explicit PpdevPort(std::string devicePath = "/dev/parport0");
    ~PpdevPort() override;
    PpdevPort(const PpdevPort &) = delete;
    PpdevPort &operator=(const PpdevPort &) = delete;

    // The number of /dev/parport* devices present.
    std::int32_t GetParallelPortCount() override;
    // Opens the device and claims it (PPCLAIM); 0 on failure, with the reason on stderr.
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    // The base address from the kernel's parport information; 0 when the port is unknown.
    std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) override;
    // Writes the data or control register; a write to the status register changes nothing.
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    // Reads the data, status or control register.
    std::int32_t InByte(std::int32_t address) override;
    // The device path.
    std::string description() const override { return m_path; }

    // The last failure's explanation, empty when none.
    const std::string &lastError() const { return m_lastError; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_claimed = false;
    std::uint32_t m_base = 0;
    std::string m_lastError;
};

} // namespace tq::port
