#pragma once

#include "portlibrary.h"

#include <functional>
#include <string>

namespace tq::port {

// Where the port looks for device files and the kernel's parport information. The defaults are
// the system's; tests point them at a temporary tree.
struct PpdevRoots {
    std::string dev = "/dev";   // device files: <dev>/parportN
    std::string proc = "/proc"; // <proc>/sys/dev/parport/parportN/base-addr
    std::string sys = "/sys";   // <sys>/class/ppdev/parportN/device/resources as a fallback
};

// A real parallel port through Linux ppdev (/dev/parportN). Port 1 is the device given at
// construction. I/O addresses map to the data, status and control registers by their offset
// from the base address that the kernel reports for that port.
class PpdevPort : public PortLibrary {
public:
    // devicePath: "/dev/parport0" unless the user names another.
    explicit PpdevPort(std::string devicePath = "/dev/parport0");
    // The same with the /dev, /proc and /sys roots taken from roots; devicePath names the port
    // as the user sees it ("/dev/parportN") and is opened below roots.dev.
    PpdevPort(std::string devicePath, PpdevRoots roots);
    ~PpdevPort() override;
    PpdevPort(const PpdevPort &) = delete;
    PpdevPort &operator=(const PpdevPort &) = delete;

    // The number of /dev/parport* devices present.
    std::int32_t GetParallelPortCount() override;
    // Opens the device and claims it (PPCLAIM); 0 on failure, with the reason in lastError()
    // and a note.
    std::int32_t ClaimParallelPort(std::int32_t port, std::int32_t flags) override;
    // The base address from the kernel's parport information; 0 when the port is unknown.
    std::int32_t GetParallelPortInfo(std::int32_t port, ParallelPortInfo *info) override;
    // Writes the data or control register; a write to the status register changes nothing.
    std::int32_t OutByte(std::int32_t address, std::int32_t value) override;
    // Reads the data, status or control register.
    std::int32_t InByte(std::int32_t address) override;
    // The device path.
    std::string description() const override { return m_path; }
    // The last failure to open, claim or reach the device, with its errno.
    PortFailure failure() const override { return m_failure; }

    // Receives the port's notes for the user, one line each ("Parallel port /dev/parport0: ...").
    using NoteSink = std::function<void(const std::string &line)>;
    // Sends every later note to sink; without one, notes go nowhere.
    void setNoteSink(NoteSink sink) { m_notes = std::move(sink); }

    // Releases the claim (PPRELEASE, only when the port was claimed) and closes the device; the
    // destructor does it too. A later claim opens the device again.
    void closeDevice();

    // The last failure's explanation, empty when none.
    const std::string &lastError() const { return m_lastError; }

    // The port's kernel name ("parport0"), from the device path.
    std::string portName() const;
    // The file that is opened for the device path, below the /dev root.
    std::string deviceFile() const;

protected:
    // One ioctl on the open device; tests replace it to stand in for the kernel driver.
    virtual int deviceControl(unsigned long request, void *argument);
    // Opens the device file for reading and writing; -1 with errno set on failure.
    virtual int openDevice(const std::string &file);

private:
    // Records the explanation and sends it as a note.
    void fail(const std::string &why);
    // Records the failed step and its errno, then explains it as fail() does.
    void fail(PortFailure::Step step, int error, const std::string &why);
    // Sends "Parallel port <path>: text" to the note sink, if any.
    void note(const std::string &text) const;
    // The base address that the kernel reports for the port, 0 when it reports none.
    std::uint32_t kernelBaseAddress() const;
    // Register offset of an I/O address from the base (low 16 bits), -1 for other addresses.
    int registerOffset(std::int32_t address) const;

    std::string m_path;
    PpdevRoots m_roots;
    bool m_reportedIoFailure = false;
    int m_fd = -1;
    bool m_claimed = false;
    std::uint32_t m_base = 0;
    std::string m_lastError;
    PortFailure m_failure;
    NoteSink m_notes;
};

} // namespace tq::port
