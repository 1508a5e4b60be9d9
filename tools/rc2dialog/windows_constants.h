// The style and command constants a resource script takes from the system
// headers, with their public numeric values.
#pragma once

#include <cstdint>
#include <map>
#include <string>

const std::map<std::string, std::int64_t>& windowsConstants();

// Style bits the reader itself looks at.
inline constexpr std::uint32_t kWsTabStop = 0x00010000u;
inline constexpr std::uint32_t kWsGroup = 0x00020000u;
inline constexpr std::uint32_t kWsBorder = 0x00800000u;
inline constexpr std::uint32_t kWsVisible = 0x10000000u;
inline constexpr std::uint32_t kWsChild = 0x40000000u;
inline constexpr std::uint32_t kWsPopup = 0x80000000u;
inline constexpr std::uint32_t kWsSysMenu = 0x00080000u;
inline constexpr std::uint32_t kBsPushButton = 0x0u;
inline constexpr std::uint32_t kBsDefPushButton = 0x1u;
inline constexpr std::uint32_t kBsGroupBox = 0x7u;
inline constexpr std::uint32_t kBsTypeMask = 0xFu;
inline constexpr std::uint32_t kSsLeft = 0x0u;
inline constexpr std::uint32_t kSsCenter = 0x1u;
inline constexpr std::uint32_t kSsRight = 0x2u;
inline constexpr std::uint32_t kSsTypeMask = 0x1Fu;
inline constexpr std::uint32_t kEsLeft = 0x0u;
