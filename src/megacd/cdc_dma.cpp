// Where the data controller's DMA puts its words.
#include "megacd/cdc.h"
#include "megacd/memory_map.h"
#include "megacd/registers.h"

namespace {

constexpr auto& cdc = mcd_state.cdc;

// What one count of the DMA address register stands for, in bytes.
constexpr u32 WORD_MEMORY_UNIT = 8;
constexpr u32 PCM_UNIT = 4;

struct Chunk {
    u32 source;
    u32 destination;
    u32 bytes;
};

// Moves both address counters past the chunk, whether or not it is then stored.
Chunk take_chunk(u32 words, u32 unit) {
    u16& address = mcd_word(MCD_REG_DMA_ADDRESS);
    const Chunk chunk{cdc.dac & ~1u, address * unit, 2 * words};
    address += chunk.bytes / unit;
    cdc.dac += chunk.bytes;
    return chunk;
}

// Source and destination each wrap around within their memory.
template <std::size_t size>
void copy_chunk(const Chunk chunk, std::span<u8, size> memory, auto arrange) {
    for (u32 i = 0; i < chunk.bytes; i += 2) {
        const u16 word = load_word(&cdc.buffer[(chunk.source + i) % CDC_BUFFER_SIZE]);
        store_word(&memory[(chunk.destination + i) % size], arrange(word));
    }
}

constexpr auto AS_68000_WORDS = [](u16 word) { return swap_bytes(word); };
constexpr auto AS_BYTES = [](u16 word) { return word; };

void mcdpcm_dma_write(u32 words) {
    copy_chunk(take_chunk(words, PCM_UNIT), mcdpcm_bank_window(), AS_BYTES);
}

// Only the start of a chunk is checked against the write protection.
void mcd_prgram_dma_write(u32 words) {
    const Chunk chunk = take_chunk(words, WORD_MEMORY_UNIT);
    if (mcd_prgram_protected(chunk.destination)) return;
    copy_chunk(chunk, std::span{mcd_state.prg_ram}, AS_68000_WORDS);
}

void wordram_dma_write(u32 words, auto& memory) {
    copy_chunk(take_chunk(words, WORD_MEMORY_UNIT), std::span{memory}, AS_68000_WORDS);
}

}  // namespace

void cdc_dma_write(u32 words) {
    switch (cdc.dma_target) {
        case CDC_DMA_NONE: break;
        case CDC_DMA_PCM: mcdpcm_dma_write(words); break;
        case CDC_DMA_PRGRAM: mcd_prgram_dma_write(words); break;
        case CDC_DMA_WORDRAM0: wordram_dma_write(words, mcd_state.word_ram_1m[0]); break;
        case CDC_DMA_WORDRAM1: wordram_dma_write(words, mcd_state.word_ram_1m[1]); break;
        case CDC_DMA_WORDRAM2M: wordram_dma_write(words, mcd_state.word_ram_2m); break;
    }
}
