// The data controller's registers, its buffer and its transfers.
#include "megacd/cdc.h"

#include <algorithm>
#include <utility>

#include "common/state_stream.h"
#include "megacd/cpu_sync.h"
#include "megacd/interrupts.h"
#include "megacd/registers.h"

namespace {

// Sectors come in through cdc_decode_sector, which latches the header, raises a flag and may copy
// the sector into the ring at `pt`. A program sets `dac` and `dbc` through the register port and
// triggers a transfer, which is then drained word by word at the host port or a line at a time by
// cdc_run_dma. Both ways finish in end_transfer. All of it works on the one `cdc` state, together
// with the gate array's transfer byte.
constexpr auto& cdc = mcd_state.cdc;

enum ReadRegister : u8 {
    READ_COMIN,
    READ_IFSTAT,
    READ_DBCL,
    READ_DBCH,
    READ_HEAD0,
    READ_HEAD1,
    READ_HEAD2,
    READ_HEAD3,
    READ_PTL,
    READ_PTH,
    READ_WAL,
    READ_WAH,
    READ_STAT0,
    READ_STAT1,
    READ_STAT2,
    READ_STAT3,
};

// The same address can mean another register than it does for a read: 6 reads HEAD2 but triggers a
// transfer when written, and 8 reads PTL but writes WAL.
enum WriteRegister : u8 {
    WRITE_SBOUT,
    WRITE_IFCTRL,
    WRITE_DBCL,
    WRITE_DBCH,
    WRITE_DACL,
    WRITE_DACH,
    WRITE_DTTRG,
    WRITE_DTACK,
    WRITE_WAL,
    WRITE_WAH,
    WRITE_CTRL0,
    WRITE_CTRL1,
    WRITE_PTL,
    WRITE_PTH,
    WRITE_CTRL2,
    WRITE_RESET,
};

constexpr u32 REGISTER_COUNT = 16;

// These flags are active low. IFCTRL enables the two interrupts with the same two bits.
constexpr u8 IFSTAT_DTEI = 0x40;   // a transfer has ended
constexpr u8 IFSTAT_DECI = 0x20;   // a sector has been decoded
constexpr u8 IFSTAT_DTBSY = 0x08;  // a transfer is under way
constexpr u8 IFSTAT_DTEN = 0x02;   // the host data port has data

constexpr u8 IFCTRL_DOUTEN = 0x02;

constexpr u8 CTRL0_DECEN = 0x80;
constexpr u8 CTRL0_AUTORQ = 0x10;
constexpr u8 CTRL0_WRRQ = 0x04;
constexpr u8 CTRL1_MODRQ = 0x08;
constexpr u8 CTRL1_FORMRQ = 0x04;
constexpr u8 CTRL1_SHDREN = 0x01;
constexpr u8 STAT3_NOT_VALID = 0x80;

constexpr u16 DBC_COUNT_BITS = 0x0FFF;
constexpr u16 DBC_FINISHED = 0xF000;

// The gate array's side of a transfer.
constexpr u8 TRANSFER_DESTINATION = 0x07;
constexpr u8 TRANSFER_DSR = 0x40;  // data is ready for a CPU
constexpr u8 TRANSFER_EDT = 0x80;  // the transfer has ended

enum Destination : u8 {
    TO_MAIN_CPU = 2,
    TO_SUB_CPU = 3,
    TO_PCM = 4,
    TO_PRGRAM = 5,
    TO_WORD_RAM = 7
};

constexpr u32 CDC_DMA_BYTES_PER_LINE = 512;

// Clearing the bit makes the flag active. The same mask then tests the enable bit, so a flag that
// is masked still shows in `ifstat` and can interrupt later, through write_ifctrl.
void raise_flag(u8 flag) {
    cdc.ifstat &= ~flag;
    if (cdc.ifctrl & flag) mcd_irq_request(MCD_IRQ_CDC);
}

void write_ifctrl(u8 value) {
    cdc.ifctrl = value;
    // Inverting `ifstat` turns pending flags into ones. With `ifstat` at 0xDF, a sector is
    // pending, so writing 0x20 requests the interrupt at once and writing 0x40 withdraws it.
    if (value & ~cdc.ifstat & (IFSTAT_DTEI | IFSTAT_DECI)) {
        mcd_irq_request(MCD_IRQ_CDC);
    } else {
        mcd_irq_withdraw(MCD_IRQ_CDC);
    }
    // Turning the output off also closes the host port, because cdc_host_data_read goes by DTEN.
    if (!(value & IFCTRL_DOUTEN)) cdc.ifstat |= IFSTAT_DTBSY | IFSTAT_DTEN;
}

// Every sector is as the program said it would be.
void report_sector_kind() {
    // With CTRL1 at 0x0C, STAT2 becomes 0x08 if AUTORQ is set and 0x0C if not. Both control
    // registers feed this, so a write to either must call it again.
    const u8 requested = cdc.ctrl[0] & CTRL0_AUTORQ ? CTRL1_MODRQ : CTRL1_MODRQ | CTRL1_FORMRQ;
    cdc.stat[2] = cdc.ctrl[1] & requested;
}

// The word RAM takes a transfer only where it belongs to the sub-CPU.
void start_word_ram_dma() {
    if (mcd_mode_has(MCD_MODE_1M)) {
        // RET picks the bank. If neither this mode nor DMNA applies, the target keeps its former
        // value.
        cdc.dma_target = mcd_mode_has(MCD_MODE_RET) ? CDC_DMA_WORDRAM0 : CDC_DMA_WORDRAM1;
    } else if (mcd_mode_has(MCD_MODE_DMNA)) {
        cdc.dma_target = CDC_DMA_WORDRAM2M;
    }
}

void start_transfer() {
    if (!(cdc.ifctrl & IFCTRL_DOUTEN)) return;
    cdc.ifstat &= ~IFSTAT_DTBSY;
    // Drops the mark that end_transfer left in the upper four bits, which would otherwise count as
    // bytes.
    cdc.dbc &= DBC_COUNT_BITS;

    u8& transfer = mcd_byte(MCD_BYTE_CDC_TRANSFER);
    // Clears DSR and EDT of the previous transfer, and leaves the bare destination for the switch
    // to compare.
    transfer &= TRANSFER_DESTINATION;
    switch (transfer) {
        case TO_MAIN_CPU:
        case TO_SUB_CPU:
            // Only the CPU destinations open the host port; the DMA ones are carried by
            // `dma_target` instead.
            cdc.ifstat &= ~IFSTAT_DTEN;
            transfer |= TRANSFER_DSR;
            break;
        case TO_PCM: cdc.dma_target = CDC_DMA_PCM; break;
        case TO_PRGRAM: cdc.dma_target = CDC_DMA_PRGRAM; break;
        case TO_WORD_RAM: start_word_ram_dma(); break;
    }
}

void end_transfer() {
    cdc.dbc = DBC_FINISHED;
    cdc.ifstat |= IFSTAT_DTBSY | IFSTAT_DTEN;
    raise_flag(IFSTAT_DTEI);

    u8& transfer = mcd_byte(MCD_BYTE_CDC_TRANSFER);
    // The destination survives while DSR gives way to EDT: 0x43 becomes 0x83.
    transfer = (transfer & TRANSFER_DESTINATION) | TRANSFER_EDT;
}

void acknowledge_transfer() {
    cdc.ifstat |= IFSTAT_DTEI;
    cdc.dbc &= DBC_COUNT_BITS;
}

u8 acknowledge_sector() {
    cdc.ifstat |= IFSTAT_DECI;
    // Reading has a side effect: a second read returns STAT3_NOT_VALID until another sector is
    // decoded.
    return std::exchange(cdc.stat[3], STAT3_NOT_VALID);
}

// Only the header and the user data are stored; the rest of the sector's slot is left alone.
void store_sector(const CdSectorHeader& header) {
    // Both pointers are 16 bits wide and may overflow freely, since 65536 is a multiple of the
    // ring's size and the remainder below stays right.
    cdc.wa += CD_RAW_SECTOR_SIZE;
    cdc.pt += CD_RAW_SECTOR_SIZE;

    const std::span buffer{cdc.buffer};
    const std::size_t start = cdc.pt % CDC_BUFFER_SIZE;
    const std::size_t end = start + header.size() + CD_DATA_SECTOR_SIZE;
    std::ranges::copy(header, &buffer[start]);
    cdimage_read_data_sector(mcd_state.cdd.lba,
                             buffer.subspan(start + header.size()).first<CD_DATA_SECTOR_SIZE>());
    // The sector was written in one piece, past the ring's end if need be, and the excess is
    // repeated at the front. From a start of 16000, 4 + 2048 bytes end at 18052, so 1668 bytes are
    // copied.
    if (end > CDC_BUFFER_SIZE) std::copy(&buffer[CDC_BUFFER_SIZE], &buffer[end], buffer.begin());
}

// The address stays once it has reached 0.
u8 take_register_address() {
    u8& address = mcd_byte(MCD_BYTE_CDC_ADDRESS);
    const u8 selected = address % REGISTER_COUNT;
    // Address 5 moves on to 6, and 15 wraps to 0, where it stays until a program selects another
    // register.
    if (selected != 0) address = (selected + 1) % REGISTER_COUNT;
    return selected;
}

// One template serves saving and loading, so the order and widths here are the format of the
// state.
template <class Stream>
void cdc_transfer(Stream& stream) {
    stream.u8(cdc.ifstat);
    stream.u8(cdc.ifctrl);
    stream.u16(cdc.dbc);
    stream.u16(cdc.dac);
    stream.u16(cdc.pt);
    stream.u16(cdc.wa);
    stream.bytes(cdc.ctrl);
    for (CdSectorHeader& header : cdc.head) stream.bytes(header);
    stream.bytes(cdc.stat);
    stream.reserved(8);
    stream.bytes(cdc.buffer);
    stream.u8(cdc.dma_target);
}

void cdc_sanitize() {
    // A loaded byte can hold a number that the enum does not name.
    if (cdc.dma_target > CDC_DMA_WORDRAM2M) cdc.dma_target = CDC_DMA_NONE;
}

}  // namespace

void cdc_reset_chip() {
    // Active low, so this clears every flag. The counters, the pointers and the buffer keep their
    // contents.
    cdc.ifstat = 0xFF;
    cdc.ifctrl = 0;
    cdc.ctrl = {};
    cdc.head = {{{0, 0, 0, 1}, {}}};
    cdc.stat = {0, 0, 0, STAT3_NOT_VALID};
    cdc.dma_target = CDC_DMA_NONE;
    mcd_byte(MCD_BYTE_CDC_ADDRESS) = 0;
    mcd_irq_withdraw(MCD_IRQ_CDC);
}

u8 cdc_register_read() {
    const u8 address = take_register_address();
    switch (address) {
        case READ_IFSTAT: return cdc.ifstat;
        case READ_DBCL: return low_byte(cdc.dbc);
        case READ_DBCH: return high_byte(cdc.dbc);
        case READ_HEAD0:
        case READ_HEAD1:
        case READ_HEAD2:
        // SHDREN is bit 0, so it serves directly as the index: 0 for the header, 1 for the
        // sub-header.
        case READ_HEAD3: return cdc.head[cdc.ctrl[1] & CTRL1_SHDREN][address - READ_HEAD0];
        case READ_PTL: return low_byte(cdc.pt);
        case READ_PTH: return high_byte(cdc.pt);
        case READ_WAL: return low_byte(cdc.wa);
        case READ_WAH: return high_byte(cdc.wa);
        case READ_STAT0: return cdc.stat[0];
        case READ_STAT1: return 0;  // an image has no read errors
        case READ_STAT2: return cdc.stat[2];
        case READ_STAT3: return acknowledge_sector();
        default: return 0xFF;
    }
}

void cdc_register_write(u8 value) {
    switch (take_register_address()) {
        case WRITE_IFCTRL: write_ifctrl(value); break;
        case WRITE_DBCL: set_low_byte(cdc.dbc, value); break;
        case WRITE_DBCH: set_high_byte(cdc.dbc, value); break;
        case WRITE_DACL: set_low_byte(cdc.dac, value); break;
        case WRITE_DACH: set_high_byte(cdc.dac, value); break;
        case WRITE_DTTRG: start_transfer(); break;
        case WRITE_DTACK: acknowledge_transfer(); break;
        case WRITE_WAL: set_low_byte(cdc.wa, value); break;
        case WRITE_WAH: set_high_byte(cdc.wa, value); break;
        case WRITE_CTRL0:
            cdc.ctrl[0] = value;
            cdc.stat[0] = value & CTRL0_DECEN;  // the CRC is good whenever it is checked
            report_sector_kind();
            break;
        case WRITE_CTRL1:
            cdc.ctrl[1] = value;
            report_sector_kind();
            break;
        case WRITE_PTL: set_low_byte(cdc.pt, value); break;
        case WRITE_PTH: set_high_byte(cdc.pt, value); break;
        case WRITE_RESET: cdc_reset_chip(); break;
    }
}

// The result steers the drive: on a data track the head advances only on true, so a sector that
// was decoded but not stored comes round again. The caller must move `lba` afterwards, as
// store_sector reads the sector from there.
bool cdc_decode_sector(const CdSectorHeader& header) {
    if (!(cdc.ctrl[0] & CTRL0_DECEN)) return false;
    cdc.head[0] = header;
    cdc.stat[3] = 0;
    raise_flag(IFSTAT_DECI);

    if (!(cdc.ctrl[0] & CTRL0_WRRQ)) return false;
    store_sector(header);
    return true;
}

u16 cdc_host_data_read() {
    if (cdc.ifstat & IFSTAT_DTEN) return 0xFFFF;
    const u16 word = swap_bytes(load_word(&cdc.buffer[cdc.dac % CDC_BUFFER_SIZE & ~1u]));
    cdc.dac += 2;
    cdc.dbc -= 2;
    // `dbc` is one less than the byte count, so the end shows as a value of zero or below. Four
    // bytes start at 3, go to 1 after the first word and to -1 after the second.
    if (static_cast<s16>(cdc.dbc) <= 0) end_transfer();
    return word;
}

void cdc_run_dma() {
    // A transfer of 2048 bytes starts with 2047, passes 1535 and 1023, and reaches the last step
    // with 511, which rounds up to 256 words.
    if (cdc.dbc >= CDC_DMA_BYTES_PER_LINE) {
        cdc_dma_write(CDC_DMA_BYTES_PER_LINE / 2);
        cdc.dbc -= CDC_DMA_BYTES_PER_LINE;
        return;
    }
    cdc_dma_write((cdc.dbc + 1) / 2);
    // Cleared only after the write, which chooses its memory by this field.
    cdc.dma_target = CDC_DMA_NONE;
    end_transfer();
    // Wakes a sub-CPU that sleeps while polling the transfer register, now that EDT is there to be
    // read.
    mcd_announce_to_sub(MCD_POLL_CDC_TRANSFER);
}

void cdc_save_state(StateWriter& stream) { cdc_transfer(stream); }

void cdc_load_state(StateReader& stream) {
    cdc_transfer(stream);
    cdc_sanitize();
}
