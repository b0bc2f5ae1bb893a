// Where things lie in the header of a Mega Drive cartridge or a Mega CD disc.
#pragma once

#include <cstddef>

constexpr std::size_t HEADER_CONSOLE = 0x100;
constexpr std::size_t HEADER_DOMESTIC_TITLE = 0x120;
constexpr std::size_t HEADER_OVERSEAS_TITLE = 0x150;
constexpr std::size_t HEADER_TYPE = 0x180;
constexpr std::size_t HEADER_SERIAL = 0x182;
constexpr std::size_t HEADER_CHECKSUM = 0x18E;
constexpr std::size_t HEADER_PERIPHERALS = 0x190;
constexpr std::size_t HEADER_RAM_RECORD = 0x1B0;
constexpr std::size_t HEADER_REGION = 0x1F0;
constexpr std::size_t HEADER_END = 0x200;
