// The boards of the Mega Drive games that are known by their two checksums.
#include "cart/game_table.h"

#include "cart/mapper_boot_block.h"
#include "cart/mappers.h"
#include "cart/pad_registers.h"
#include "cart/register_chips.h"

namespace {

constexpr CartBoard BOOT_BLOCK_MAPPER{
    .boot_block_mirror = true,
    .window = 0x40,
    .window_write = cart_bootblock_mapper_write,
};

constexpr CartBoard PAGE_ON_READ_WITH_RESET{
    .remap_on_reset = true,
    .time_area_read = cart_time_read_page,
};

constexpr CartBoard PAGE_ON_READ{.time_area_read = cart_time_read_page};

constexpr CartBoard LATCHES_AND_64K_PAGES{
    .registers = {{{0x00, 0x400000, 0xF0000C},
                   {0x00, 0x400004, 0xF0000C},
                   {0x00, 0x400008, 0xF0000C},
                   {0x00, 0x40000C, 0xF0000C}}},
    .remap_on_reset = true,
    .window = {0x40, 0x6F},
    .window_read = cart_reg_read8,
    .window_write = cart_reg_write_or_page,
};

constexpr CartBoard SCRAMBLER_AND_32K_PAGES{
    .registers = {{{0x00, 0x600001, 0xF00007},
                   {0x00, 0x600003, 0xF00007},
                   {0x00, 0x600005, 0xF00007}}},
    .remap_on_reset = true,
    .window = {0x60, 0x7F},
    .window_read = cart_reg_read8,
    .window_write = cart_scramble_write,
};

constexpr CartBoard ONLY_32K_PAGES{
    .remap_on_reset = true,
    .window = {0x70, 0x7F},
    .window_write = cart_scramble_write,
};

constexpr CartBoard BIT_COUNTER{
    .window = 0x40,
    .window_read = cart_reg_read_decrement,
    .window_write = cart_reg_write_bits,
};

constexpr CartBoard TWO_LATCHES{
    .registers = {{{0x00, 0x400000, 0xFFFFFD}, {0x00, 0x400004, 0xFFFFFD}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
    .window_write = cart_reg_write,
};

constexpr CartBoard WRITE_ONLY_EVEN{
    .registers = {{{0x00, 0x400000}}},
    .window = 0x40,
    .window_write = cart_reg_write,
};

constexpr CartBoard WRITE_ONLY_ODD{
    .registers = {{{0x00, 0x400001}}},
    .window = 0x40,
    .window_write = cart_reg_write,
};

// A key is a set of fixed bytes that the game checks for.
constexpr CartBoard KEY_AB{
    .registers = {{{0xAB, 0x400046}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard KEY_90_D3{
    .registers = {{{0x90, 0x400000}, {0xD3, 0x401000}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard HIGH_KEY_00{
    .registers = {{{}, {}, {}, {0x00, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read_high,
};

constexpr CartBoard HIGH_KEY_AA_F0{
    .registers = {{{}, {0xAA, 0x400002}, {}, {0xF0, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read_high,
};

constexpr CartBoard HIGH_KEY_C9{
    .registers = {{{}, {}, {0xC9, 0x400004}}},
    .window = 0x40,
    .window_read = cart_reg_read_high,
};

constexpr CartBoard HIGH_KEY_55_0F_AA_F0{
    .registers = {{{0x55, 0x400000}, {0x0F, 0x400002}, {0xAA, 0x400004}, {0xF0, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read_high,
};

constexpr CartBoard KEY_55_0F{
    .registers = {{{0x55, 0x400000}, {0x0F, 0x400002}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard KEY_55_0F_AA_F0{
    .registers = {{{0x55, 0x400000}, {0x0F, 0x400002}, {0xAA, 0x400004}, {0xF0, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard KEY_55_0F_C9_18{
    .registers = {{{0x55, 0x400000}, {0x0F, 0x400002}, {0xC9, 0x400004}, {0x18, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard KEY_63_98_C9_18{
    .registers = {{{0x63, 0x400000}, {0x98, 0x400002}, {0xC9, 0x400004}, {0x18, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard KEY_63_98_C9_F0{
    .registers = {{{0x63, 0x400000}, {0x98, 0x400002}, {0xC9, 0x400004}, {0xF0, 0x400006}}},
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard WIDE_KEY_AA_F0{
    .registers = {{{}, {}, {0xAA, 0x480000, 0xFC0000}, {0xF0, 0x4C0000, 0xFC0000}}},
    .window = {0x48, 0x4F},
    .window_read = cart_reg_read8,
};

constexpr CartBoard SPLIT_KEY_0C_C9_F0{
    .registers = {{{0x0C, 0xA13000}, {}, {0xC9, 0x400004}, {0xF0, 0x400006}}},
    .time_area_read = cart_reg_read8,
    .window = 0x40,
    .window_read = cart_reg_read8,
};

constexpr CartBoard TIME_KEY_00{
    .registers = {{{0x00, 0xA13000}}},
    .time_area_read = cart_reg_read8,
};

constexpr CartBoard TIME_KEY_0A{
    .registers = {{{0x0A, 0xA13000}}},
    .time_area_read = cart_reg_read8,
};

constexpr CartBoard TIME_KEY_1C{
    .registers = {{{0x1C, 0xA13000}}},
    .time_area_read = cart_reg_read8,
};

constexpr CartBoard TIME_HALVING_LATCHES{
    .registers = {{{0x00, 0xA13000}, {0x01, 0xA13002}, {0x1F, 0xA1303E}}},
    .time_area_read = cart_reg_read_half,
    .time_area_write = cart_reg_write,
};

constexpr CartBoard TIME_KEY_14_01_1F{
    .registers = {{{0x14, 0xA13000}, {0x01, 0xA13002}, {0x1F, 0xA1303E}}},
    .time_area_read = cart_reg_read8,
    .time_area_write = bus_ignore_access,
};

constexpr CartBoard TIME_KEY_28_01_1F{
    .registers = {{{0x28, 0xA13000}, {0x01, 0xA13002}, {0x1F, 0xA1303E}}},
    .time_area_read = cart_reg_read8,
    .time_area_write = bus_ignore_access,
};

constexpr CartBoard WRITABLE_ROM{.time_area_write = cart_time_write_protect};

constexpr CartBoard PAD_REGISTERS{
    .window = 0x20,
    .window_read = cart_padreg_read,
    .window_write = cart_padreg_write,
};

}  // namespace

// clang-format off
// Sized by its rows, so that a row too few or too many does not compile.
constexpr std::array<CartGameEntry, CART_GAME_TABLE_ROWS> cart_game_table = std::to_array<CartGameEntry>({
    {0x0000, 0x06AB, BOOT_BLOCK_MAPPER},
    {0xFFFF, 0xF863, BOOT_BLOCK_MAPPER},
    {0xFFFF, 0x44FB, BOOT_BLOCK_MAPPER},
    {0x0000, 0x2326, PAGE_ON_READ_WITH_RESET},
    {0x24F4, 0xFC84, PAGE_ON_READ},
    {0x104F, 0x32E9, PAGE_ON_READ},
    {0x9490, 0x8180, LATCHES_AND_64K_PAGES},
    {0x4EB9, 0x5D8B, SCRAMBLER_AND_32K_PAGES},
    {0x00FF, 0x5D34, SCRAMBLER_AND_32K_PAGES},
    {0x0404, 0x1B40, SCRAMBLER_AND_32K_PAGES},
    {0x47F9, 0x17E5, SCRAMBLER_AND_32K_PAGES},
    {0x0000, 0x507C, SCRAMBLER_AND_32K_PAGES},
    {0x0000, 0x7D6E, SCRAMBLER_AND_32K_PAGES},
    {0x0000, 0x6FF8, SCRAMBLER_AND_32K_PAGES},
    {0x0000, 0x843C, ONLY_32K_PAGES},
    {0x0000, 0xC2F0, BIT_COUNTER},
    {0xFFFF, 0x1D9B, TWO_LATCHES},
    {0x0000, 0x8EC8, TWO_LATCHES},
    {0x2020, 0xED9C, TWO_LATCHES},
    {0x30B9, 0x1C2A, TWO_LATCHES},
    {0x6001, 0x0211, TWO_LATCHES},
    {0xFFFF, 0x5D98, TWO_LATCHES},
    {0x3332, 0x872B, TWO_LATCHES},
    {0xA697, 0xA697, WRITE_ONLY_EVEN},
    {0x8104, 0x0517, WRITE_ONLY_ODD},
    {0x0000, 0x9C5E, KEY_AB},
    {0x0000, 0x7037, KEY_90_D3},
    {0x0000, 0x3B95, KEY_90_D3},
    {0x0000, 0x9DC4, KEY_90_D3},
    {0x0C44, 0xBA81, HIGH_KEY_00},
    {0xFB40, 0x4BED, HIGH_KEY_AA_F0},
    {0xFFFF, 0x0903, HIGH_KEY_C9},
    {0x0000, 0x1585, HIGH_KEY_55_0F_AA_F0},
    {0x0000, 0x16CD, KEY_55_0F},
    {0x0000, 0xED61, KEY_55_0F_AA_F0},
    {0x0000, 0x1A28, KEY_55_0F_AA_F0},
    {0x0000, 0x5843, KEY_55_0F_AA_F0},
    {0x0000, 0x2288, KEY_55_0F_C9_18},
    {0x0080, 0x3DBA, KEY_55_0F_C9_18},
    {0xFFFF, 0xD472, KEY_63_98_C9_18},
    {0x0000, 0xF8D9, KEY_63_98_C9_18},
    {0x0000, 0x19FF, KEY_63_98_C9_18},
    {0x0000, 0x0C5B, KEY_63_98_C9_F0},
    {0x0000, 0xD0A0, WIDE_KEY_AA_F0},
    {0x0000, 0x9D0E, SPLIT_KEY_0C_C9_F0},
    {0xC65A, 0xC65A, TIME_KEY_00},
    {0x0000, 0x96B0, TIME_KEY_00},
    {0xFFFF, 0x0474, TIME_KEY_0A},
    {0x2020, 0xB4EB, TIME_KEY_1C},
    {0x0000, 0x021E, TIME_HALVING_LATCHES},
    {0xD6FC, 0x1EB1, TIME_HALVING_LATCHES},
    {0xD6FC, 0x6319, TIME_KEY_14_01_1F},
    {0x7F7F, 0x2AAD, TIME_KEY_28_01_1F},
    {0x0000, 0xF9D1, WRITABLE_ROM},
    {0xFFFF, 0x3632, PAD_REGISTERS},
});
// clang-format on
