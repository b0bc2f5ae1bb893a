// The sub-CPU loads its art and its waveform from the disc, then plays and draws for ever.
#include "script.h"
#include "sub_cpu.h"

// sub_main enables interrupts before it touches the drive, whose answers arrive that way, and
// finishes loading before the drive turns to the audio track. It raises SUB_READY once the music
// is audible, then draws without end. Meanwhile on_frame plays the script and counts the frames
// that the drawing is timed by.
#define SUB_FLAG GATE8(0x0F)
#define INTERRUPT_MASK GATE8(0x33)

enum { MAIN_CPU_LEVEL = 2, DRIVE_LEVEL = 4, AUTOVECTORS = 24 };
enum { DRIVE_LATENCY_FRAMES = 9 };

extern const u8 pcm_music[];
__asm__(".include \"asset.inc\"; asset pcm_music, pcm_music.bin; asset sine, sine.bin; .even");

static volatile u16 frame;

static void write_pcm(u8 reg, u8 value) { REG8(0xFF0001 + reg * 2) = value; }

static INTERRUPT void on_frame(void) {
    static Script script = {.next = pcm_music};
    static u16 tune_frame;
    play_frame(&script, write_pcm);
    if (++tune_frame == TUNE_FRAMES) tune_frame = 0;
    // At tune frame 1143 of 1152, to allow for the drive's delay. The call does not wait for an
    // answer, so an interrupt can make it.
    if (tune_frame == TUNE_FRAMES - DRIVE_LATENCY_FRAMES) drive_play_audio_track();
    ++frame;
}

void sub_main(void) {
    INTERRUPT_MASK = 1 << MAIN_CPU_LEVEL | 1 << DRIVE_LEVEL;
    enable_interrupts();
    drive_start();
    drive_find_audio_track();
    drive_start_reading(SECTOR_ASTROLABE);
    drive_read_sectors(TO_WORD_RAM, 0, ASTROLABE_SECTORS);
    // Needs no new seek, as the wave's sectors directly follow the astrolabe's.
    drive_read_sectors(TO_WAVE_RAM, 0, WAVE_SECTORS);
    drive_play_audio_track();
    while (!drive_audible()) continue;
    SUB_FLAG = SUB_READY;
    for (;;) astrolabe_draw(frame);
}

__attribute__((section(".vectors"), used)) static void (*const vectors[64])(void) = {
    (void (*)(void))WORD_RAM,  // the stack, at the end of program RAM
    sub_main,
    [AUTOVECTORS + MAIN_CPU_LEVEL] = on_frame,
    [AUTOVECTORS + DRIVE_LEVEL] = on_drive_interrupt,
};
