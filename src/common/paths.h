// Where the BIOS, lock-on and backup files are. Set at every game load.
#pragma once

#include <string>

#include "common/machine.h"

inline std::string host_path_ggenie, host_path_areplay, host_path_sk, host_path_s2k;
inline std::string host_path_cd_bios_e, host_path_cd_bios_u, host_path_cd_bios_j;
inline std::string host_path_bram_e, host_path_bram_u, host_path_bram_j, host_path_cart_bram;

// The 8-bit consoles boot without a BIOS: the host glue leaves these empty.
inline std::string host_path_ms_bios_u, host_path_ms_bios_e, host_path_ms_bios_j, host_path_gg_bios;

// Of the three files of a kind, the one for this console.
inline const std::string& path_for_region(const std::string& usa, const std::string& europe,
                                          const std::string& japan) {
    if (sys_region == REGION_USA) return usa;
    return sys_region == REGION_EUROPE ? europe : japan;
}
