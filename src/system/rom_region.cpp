// Which country's console a game wants.
#include "cart/cartridge.h"
#include "common/config.h"
#include "common/rom_header.h"
#include "common/text.h"
#include "common/timing.h"
#include "system/rom.h"

namespace {

// Later headers give these bits as a hexadecimal digit, earlier ones a letter for each.
enum Market : u8 { MARKET_JAPAN = 1, MARKET_ASIA_PAL = 2, MARKET_USA = 4, MARKET_EUROPE = 8 };

// A byte of a disc's security code, which differs by region.
constexpr std::size_t DISC_REGION_OFFSET = 0x20B;

// The result is kept between calls, so that a changed region setting can be applied without
// examining the game again.
RegionCode rom_detected_region = REGION_JAPAN_NTSC;

u8 markets_of_code(u8 code) {
    // Small letters count as capitals.
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    // These letters are tested before the digits, so E means Europe and not the hexadecimal digit
    // 14.
    switch (code) {
        case 'U': return MARKET_USA;
        case 'J':
        case 'K': return MARKET_JAPAN;
        case 'E': return MARKET_EUROPE;
        default: break;
    }
    // A raw value from 0 to 15 is already a set of market bits; 0 names no market.
    if (code <= 0x0F) return code;
    if (code >= '0' && code <= '9') return code - '0';
    // C gives 12, which is the USA (4) and Europe (8) together.
    if (code >= 'A' && code <= 'F') return code - 'A' + 10;
    return 0;
}

u8 markets_of(std::string_view codes) {
    // Whole words must be caught before single letters: read letter by letter, "EUR" would give 8
    // | 4, and the USA bit would win.
    if (codes.starts_with("eur") || codes.starts_with("EUR")) return MARKET_EUROPE;
    if (codes.starts_with("jap") || codes.starts_with("JAP")) return MARKET_JAPAN;
    if (codes.starts_with("usa") || codes.starts_with("USA")) return MARKET_USA;
    u8 markets = 0;
    // "JUE" gives 1 | 4 | 8 = 13. Codes after the fourth are ignored.
    for (const char code : codes.substr(0, 4)) markets |= markets_of_code(code);
    return markets;
}

bool serial_has(std::string_view text) { return contains(rom_header.serial, text); }

RegionCode cartridge_region() {
    // These games run only in one of the regions that their headers name.
    if ((serial_has("T-45033") && rom_header.checksum == 0x0F81) || serial_has("T-69046-50") ||
        serial_has("T-120106-00") || serial_has("T-70096 -00")) {
        return REGION_EUROPE;
    }
    if (serial_has("1011-00") && rom_header.computed_checksum == 0x532E) return REGION_JAPAN_NTSC;

    const u8 markets = markets_of(rom_header.region);
    // The order of these tests decides for a game with several markets, so 13 gives the USA.
    if (markets & MARKET_USA) return REGION_USA;
    if (markets & MARKET_JAPAN) return REGION_JAPAN_NTSC;
    if (markets & MARKET_EUROPE) return REGION_EUROPE;
    if (markets & MARKET_ASIA_PAL) return REGION_JAPAN_PAL;
    // This is also the answer for a header without any code that is understood.
    return REGION_USA;
}

RegionCode disc_region(std::span<const u8> boot_sector) {
    // The image must hold more than 0x20B bytes.
    switch (boot_sector[DISC_REGION_OFFSET]) {
        case 'd': return REGION_EUROPE;
        case 'z': return REGION_USA;
        default: return REGION_JAPAN_NTSC;
    }
}

RegionCode game_region(std::span<const u8> image) {
    // The answer depends on sys_hardware, which must be set before detection.
    if (sys_is_mega_cd()) return disc_region(image);
    return sys_is_mega_drive_family() ? cartridge_region() : mscart_detect_region();
}

RegionCode chosen_region() {
    switch (sys_config.region_detect) {
        case REGION_CHOICE_USA: return REGION_USA;
        case REGION_CHOICE_EUROPE: return REGION_EUROPE;
        case REGION_CHOICE_JAPAN: return REGION_JAPAN_NTSC;
        // Without a fixed choice, the region found in the game applies.
        default: return rom_detected_region;
    }
}

bool is_pal(TimingOverride setting) {
    // By region, any nonzero PAL bit counts as true. sys_region must therefore be up to date
    // before this is called.
    return setting == TIMING_BY_REGION ? sys_region & REGION_BIT_PAL : setting == TIMING_PAL;
}

}  // namespace

void rom_detect_region(std::span<const u8> image) {
    // An empty image skips detection and leaves the last result in place.
    if (!image.empty()) rom_detected_region = game_region(image);
    sys_region = chosen_region();
    // Video and clock have separate overrides, so a PAL picture can go with an NTSC clock.
    vdp_is_pal = is_pal(sys_config.video_override);
    sys_master_clock = is_pal(sys_config.clock_override) ? MASTER_CLOCK_PAL : MASTER_CLOCK_NTSC;
}
