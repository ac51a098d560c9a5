#pragma once

#include "support/devicenames.h"
#include "support/files.h"

#include "device/devices.h"
#include "device/reading.h"
#include "log/clock.h"
#include "log/readingsource.h"
#include "port/messagesink.h"
#include "support/recordingsink.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tq::logtest {

// A clock the test sets and moves: a monotonic reading and the time of day it stands for, on
// 2026-12-14 in a zone one hour east of UTC (unless the offset is set).
class FakeClock : public log::Clock {
public:
    // The time of day now from the monotonic reading and the offset, wrapping at midnight.
    log::TimeOfDay timeOfDay() const override
    {
        long whole = static_cast<long>(std::floor(monotonicSeconds() + m_dayOffset));
        whole = ((whole % 86400) + 86400) % 86400;
        return {static_cast<int>(whole / 3600), static_cast<int>(whole / 60 % 60),
                static_cast<int>(whole % 60)};
    }
    double monotonicSeconds() const override { return m_microseconds * 1e-6; }
    // 2026-12-14 at the time of day, local, in the zone of utcOffsetSeconds().
    double unixSeconds() const override
    {
        return kDayStart + monotonicSeconds() + m_dayOffset - m_utcOffset;
    }
    int utcOffsetSeconds(double) const override { return m_utcOffset; }
    // Puts the clock in a zone offset seconds from UTC; the local time of day stays.
    void setUtcOffset(int offset) { m_utcOffset = offset; }

    // Makes the time of day now h:m:s (plus a fraction).
    void setTimeOfDay(int h, int m, double s)
    {
        m_dayOffset = h * 3600 + m * 60 + s - monotonicSeconds();
    }
    // Moves both clocks forward (whole microseconds, so many small steps add up exactly).
    void advance(double seconds) { m_microseconds += std::llround(seconds * 1e6); }

private:
    static constexpr double kDayStart = 1797206400.0; // 2026-12-14 00:00 UTC
    long long m_microseconds = 5'000'000'000;
    double m_dayOffset = 14 * 3600.0 - 5000.0;
    int m_utcOffset = 3600;
};

// Readings handed to a log directly, as the program would keep them: the device selected and the
// latest reading of each channel, made from the code a chip gave or marked as no chip's. The
// tests name a channel by its address.
class FakeReadings : public log::ReadingSource {
public:
    const device::DeviceInfo &selectedDevice() const override { return *m_selected; }
    const std::optional<device::Reading> &latest(const device::Channel &channel) const override
    {
        static const std::optional<device::Reading> none;
        const std::optional<device::Reading> &kept = m_latest[channel.address % m_latest.size()];
        return kept && device::sameChannel(kept->channel, channel) ? kept : none;
    }

    // The clock whose monotonic time the readings are stamped with (0 without one).
    const log::Clock *clock = nullptr;

    // Selects the device and forgets the readings of the one before, as the program does.
    void select(const device::DeviceInfo &device)
    {
        m_selected = &device;
        m_latest.fill(std::nullopt);
    }
    // The chip's code as the latest reading at address, of the device selected now or of
    // another one; nothing where that device has no channel at address.
    void measured(device::ChannelAddress address, std::uint16_t code,
                  const device::DeviceInfo *of = nullptr)
    {
        put(address, code, device::ReadingOrigin::Chip, of);
    }
    // The selected device's temperature code and the input codes at addresses 1 to 4 (those the
    // device has) as its latest readings.
    void measuredAll(std::uint16_t temperature, std::array<std::uint16_t, 4> inputs)
    {
        measured(device::kTemperatureAddress, temperature);
        for (device::ChannelAddress address = 1; address <= 4; ++address) {
            measured(address, inputs[address - 1u]);
        }
    }
    // A reading at address that no chip produced: the line gave 1023.
    void unanswered(device::ChannelAddress address,
                    device::ReadingOrigin origin = device::ReadingOrigin::NoBoard)
    {
        put(address, device::kFullScaleCode, origin, nullptr);
    }

private:
    void put(device::ChannelAddress address, std::uint16_t code, device::ReadingOrigin origin,
             const device::DeviceInfo *of)
    {
        const device::DeviceInfo *info = of != nullptr ? of : m_selected;
        const device::Channel *channel = device::findChannel(*info, address);
        if (channel != nullptr) {
            m_latest[address % m_latest.size()] = device::Reading{
                info, *channel, code, clock ? clock->monotonicSeconds() : 0.0, origin};
        }
    }

    const device::DeviceInfo *m_selected = &testsupport::kTq3301;
    std::array<std::optional<device::Reading>, 8> m_latest; // by address
};

// The header lines a log file of each device begins with.
inline const std::string kHeader3301 = "\r\nTQ3301 Log File\r\n\r\nTime,,Temp(\xB0"
                                       "C)\r\n";
inline const std::string kHeader3302 = "\r\nTQ3302 Log File\r\n\r\nTime,,Temp(\xB0"
                                       "C),Vin1(V),Vin2(V),Vin3(V),Vin4(V)\r\n";
inline const std::string kHeader3303 = "\r\nTQ3303 Log File\r\n\r\nTime,,Temp(\xB0"
                                       "C),Vin(V)\r\n";

// The message shown when a write to the log file fails, with the file and the system's reason
// under it (detail).
inline port::Message writeFailure(const std::string &detail)
{
    return {"There has been a problem writing to the log file.\rThis file may be locked by "
            "another application.",
            "Error", port::MessageIcon::None, port::MessageButtons::Ok, detail};
}

// A message sink that records the messages and can run code while one is "shown", as the
// window's timers do while a message box is open.
class ReentrantSink : public testsupport::RecordingMessageSink {
public:
    std::function<void()> whileShown;
    void show(const port::Message &message) override
    {
        if (whileShown) {
            whileShown();
        }
        RecordingMessageSink::show(message);
    }
};

// The name of the device ("TQ3301"), for the names of test parameters.
inline std::string deviceName(const device::DeviceInfo *device)
{
    return std::string(device->name);
}

// A folder holding a locale with a decimal comma ("de_DE.UTF-8", made with localedef) for
// LOCPATH, or "" when none can be made. Under ctest the suite makes it once (the fixture
// test_locale, in the folder TQ_TEST_LOCALE_DIR); a test program run alone makes its own and
// removes it at its end.
inline std::string commaLocaleFolder()
{
#ifdef TQ_TEST_LOCALE_DIR
    if (std::filesystem::exists(TQ_TEST_LOCALE_DIR "/de_DE.UTF-8")) {
        return TQ_TEST_LOCALE_DIR;
    }
#endif
    static const testsupport::TempDir folder;
    static const bool made = [] {
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + folder.file("de_DE.UTF-8") + "' > /dev/null 2>&1";
        return std::system(command.c_str()) == 0 &&
               std::filesystem::exists(folder.file("de_DE.UTF-8"));
    }();
    return made ? folder.path() : std::string();
}

} // namespace tq::logtest
