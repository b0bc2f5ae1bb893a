// The CD drive and its data controller.
#include "sub_cpu.h"

// Commands go to the drive as eight digits and a checksum, and its interrupt sets the flag that
// await_answer spins on, so interrupts must be enabled before drive_start. Sectors arrive through
// the data controller's registers and go on to their destination by DMA. drive_find_audio_track
// has to run before drive_play_audio_track, whose command it completes, and drive_start_reading
// before drive_read_sectors, which waits without limit for a sector.
#define CDC_MODE GATE8(0x04)
#define CDC_ADDRESS GATE8(0x05)
#define CDC_DATA GATE8(0x07)
#define DMA_ADDRESS GATE16(0x0A)
#define FADER GATE16(0x34)
#define DRIVE_MUTED GATE8(0x36)
#define DRIVE_CONTROL GATE8(0x37)
#define DRIVE_STATUS(digit) GATE8(0x38 + (digit))
#define DRIVE_COMMAND(digit) GATE8(0x42 + (digit))
#define DRIVE_CHECKSUM GATE16(0x4A)

enum { DRIVE_ON = 0x04, FULL_VOLUME = 0x4000, DRIVE_REPORT = 2, DRIVE_PLAY = 3, TRACK_START = 5 };
enum { CDC_INTERFACE = 1, CDC_COUNT = 2, CDC_POINTER = 8, CDC_CONTROL = 10, CDC_STATUS_3 = 15 };
enum { OUTPUT_ON = 0x02, NO_SECTOR_YET = 0x20, DECODE_AND_STORE = 0x84, TRANSFER_DONE = 0x80 };
enum { HEADER_BYTES = 4 };

static volatile u8 answered;
static u8 play_audio[8] = {DRIVE_PLAY};

INTERRUPT void on_drive_interrupt(void) { answered = 1; }

static void send(const u8 command[8]) {
    u8 sum = 0;
    for (int i = 0; i < 8; ++i) sum += DRIVE_COMMAND(i) = command[i];
    // The digits 3, 0, 0, 0, 0, 2, 1, 6 add up to 12, so the checksum is 3.
    DRIVE_CHECKSUM = ~sum & 15;
    answered = 0;
}

static void await_answer(void) {
    while (!answered) continue;
}

static u8 cdc_read(u8 reg) {
    CDC_ADDRESS = reg;
    return CDC_DATA;
}

static void cdc_write(u8 reg, u8 value) {
    CDC_ADDRESS = reg;
    CDC_DATA = value;
}

void drive_start(void) {
    FADER = FULL_VOLUME;
    DRIVE_CONTROL = DRIVE_ON;
    await_answer();
}

void drive_find_audio_track(void) {
    send((const u8[8]){DRIVE_REPORT, 0, 0, TRACK_START, 0, 2});
    await_answer();
    // The answer's time digits go unchanged behind the play command and its zero.
    for (int digit = 2; digit < 8; ++digit) play_audio[digit] = DRIVE_STATUS(digit);
}

// Within the disc's first second, which its clock calls 00:02.
void drive_start_reading(u16 sector) {
    cdc_write(CDC_INTERFACE, OUTPUT_ON);
    cdc_write(CDC_CONTROL, DECODE_AND_STORE);
    // The last two digits are the sector in decimal: 16 is sent as 1 and 6.
    send((const u8[8]){DRIVE_PLAY, 0, 0, 0, 0, 2, sector / 10, sector % 10});
}

void drive_read_sectors(Destination destination, u16 offset, u16 count) {
    CDC_MODE = destination;
    // Set once for all the sectors, which therefore land one behind another.
    DMA_ADDRESS = offset / (destination == TO_WAVE_RAM ? 4 : 8);
    while (count--) {
        while (cdc_read(CDC_INTERFACE) & NO_SECTOR_YET) continue;
        u16 data = cdc_read(CDC_POINTER);
        // The controller has moved on to the next register, the pointer's upper byte. The sector's
        // header is skipped.
        data += (CDC_DATA << 8) + HEADER_BYTES;
        // Reading this status clears the sector flag, so that the loop waits for the next sector.
        cdc_read(CDC_STATUS_3);

        // The registers follow one another: count, address, trigger.
        cdc_write(CDC_COUNT, (SECTOR_BYTES - 1) & 0xFF);
        CDC_DATA = (SECTOR_BYTES - 1) >> 8;
        CDC_DATA = data;
        CDC_DATA = data >> 8;
        CDC_DATA = 0;
        while (!(CDC_MODE & TRANSFER_DONE)) continue;
    }
}

void drive_play_audio_track(void) {
    cdc_write(CDC_CONTROL, 0);
    send(play_audio);
}

u8 drive_audible(void) { return !DRIVE_MUTED; }
