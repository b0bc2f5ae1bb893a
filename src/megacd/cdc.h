// The CD data controller, an LC8951: it buffers the drive's sectors, and hands them on to a CPU or
// to a memory.
#pragma once

#include <array>

#include "common/types.h"
#include "megacd/disc/cdimage.h"

constexpr u32 CDC_BUFFER_SIZE = 16 * KB;

enum CdcDmaTarget : u8 {
    CDC_DMA_NONE,
    CDC_DMA_PCM,
    CDC_DMA_PRGRAM,
    CDC_DMA_WORDRAM0,
    CDC_DMA_WORDRAM1,
    CDC_DMA_WORDRAM2M,
};

// Minute, second and frame in BCD, then the sector's mode.
using CdSectorHeader = std::array<u8, 4>;

struct CdcState {
    u8 ifstat;
    u8 ifctrl;
    u16 dbc;  // bytes left to transfer, less one
    u16 dac;  // where the transfer reads next
    u16 pt;   // where the last sector's header is
    u16 wa;
    std::array<u8, 2> ctrl;
    std::array<CdSectorHeader, 2> head;  // the header and the sub-header
    std::array<u8, 4> stat;
    CdcDmaTarget dma_target;

    // A ring in the disc's byte order, with room behind it for a sector that straddles its end.
    std::array<u8, CDC_BUFFER_SIZE + CD_RAW_SECTOR_SIZE> buffer;
};

void cdc_reset_chip();

// Each access moves on to the next register.
u8 cdc_register_read();
void cdc_register_write(u8 value);

// Takes the sector under the drive's head. Returns whether it went into the buffer.
bool cdc_decode_sector(const CdSectorHeader& header);

u16 cdc_host_data_read();

// One line's worth.
void cdc_run_dma();

// Moves words from the buffer to the memory that `dma_target` names.
void cdc_dma_write(u32 words);

void cdc_save_state(StateWriter& stream);
void cdc_load_state(StateReader& stream);
