// Where the BIOS, lock-on and backup files are. Set at every game load.
#pragma once

#include <string>

inline std::string host_path_ggenie, host_path_areplay, host_path_sk, host_path_s2k;
inline std::string host_path_cd_bios_e, host_path_cd_bios_u, host_path_cd_bios_j;
inline std::string host_path_bram_e, host_path_bram_u, host_path_bram_j, host_path_cart_bram;

// The 8-bit consoles boot without a BIOS: the host glue leaves these empty.
inline std::string host_path_ms_bios_u, host_path_ms_bios_e, host_path_ms_bios_j, host_path_gg_bios;
