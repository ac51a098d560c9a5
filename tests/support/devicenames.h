#pragma once

#include "device/devices.h"

namespace tq::testsupport {

// The rows of the device description by the names the tests give them.
inline constexpr const device::DeviceInfo &kTq3301 = device::description::kDevices[0];
inline constexpr const device::DeviceInfo &kTq3302 = device::description::kDevices[1];
inline constexpr const device::DeviceInfo &kTq3303 = device::description::kDevices[2];
static_assert(kTq3301.name == "TQ3301" && kTq3302.name == "TQ3302" && kTq3303.name == "TQ3303");

} // namespace tq::testsupport
