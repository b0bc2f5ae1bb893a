// The SVP's part of a save state.
#include <span>

#include "cart/cartridge.h"
#include "cart/svp/svp.h"
#include "cart/svp/svp_board.h"
#include "common/state_stream.h"

namespace {

// Every register has a 32-bit slot, and a 16-bit one lies in the high half.
template <class Stream>
void transfer_register(Stream& stream, SspContext& ssp, u32 number) {
    switch (number) {
        case SSP_REG_A: return stream.u32(ssp.a);
        case SSP_REG_P: return stream.u32(ssp.p);
        case SSP_REG_PMC: return stream.u32(ssp.pmc);
    }
    stream.reserved(2);
    stream.u16(ssp.regs[number]);
}

}  // namespace

// The rest of the program image is the ROM's, which the reset before a load has copied. The stack
// index is bounded where it is used, so there is nothing to sanitize.
template <class Stream>
void svp_transfer(Stream& stream) {
    stream.words(std::span{svp_board->program}.first(SSP_IRAM_WORDS));
    stream.words(svp_board->dram);

    SspContext& ssp = svp_board->ssp;
    stream.words(ssp.ram);
    for (u32 number = 0; number < SSP_REG_COUNT; ++number) {
        transfer_register(stream, ssp, number);
    }
    stream.bytes(ssp.pointer_regs);
    stream.words(ssp.stack);
    for (u32& pointer : ssp.pm_read_ptr) stream.u32(pointer);
    for (u32& pointer : ssp.pm_write_ptr) stream.u32(pointer);
    stream.u32(ssp.wait_flags);
    stream.reserved(120);
}

template void svp_transfer(StateWriter&);
template void svp_transfer(StateReader&);
