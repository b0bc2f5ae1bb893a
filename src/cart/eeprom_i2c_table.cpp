// The games that save to an I2C EEPROM.
#include "cart/eeprom_i2c.h"

namespace {

constexpr u16 ANY = EEPROM_I2C_ANY_CHECKSUM;

// The address and bit of SDA in, SDA out and SCL.
constexpr EepromI2cWiring OUTPUT_ON_CLOCK_BIT{{0x200001, 0}, {0x200001, 1}, {0x200001, 1}};
constexpr EepromI2cWiring CLOCK_IN_EVEN_BYTE{{0x200001, 0}, {0x200001, 0}, {0x200000, 0}};
constexpr EepromI2cWiring HIGH_BITS{{0x200001, 7}, {0x200001, 7}, {0x200001, 6}};
constexpr EepromI2cWiring LOW_BITS{{0x200001, 0}, {0x200001, 0}, {0x200001, 1}};
constexpr EepromI2cWiring TWO_BANKS{{0x300000, 0}, {0x380001, 7}, {0x300000, 1}};

}  // namespace

// Sized by its rows, so that a row too few or too many does not compile.
constexpr std::array<EepromI2cGameEntry, EEPROM_I2C_GAME_TABLE_ROWS> eeprom_i2c_game_table =
    std::to_array<EepromI2cGameEntry>({
        {"T-081326", ANY, {8, 0x00FF, OUTPUT_ON_CLOCK_BIT}},
        {"T-81033", ANY, {8, 0x00FF, OUTPUT_ON_CLOCK_BIT}},
        {"T-081276", ANY, {8, 0x00FF, CLOCK_IN_EVEN_BYTE}},
        {"T-81406", ANY, {8, 0x01FF, CLOCK_IN_EVEN_BYTE}},
        {"T-081586", ANY, {8, 0x07FF, CLOCK_IN_EVEN_BYTE}},
        {"T-81576", ANY, {16, 0x1FFF, CLOCK_IN_EVEN_BYTE}},
        {"T-81476", ANY, {16, 0x1FFF, CLOCK_IN_EVEN_BYTE}},
        {"T-50176", ANY, {7, 0x007F, HIGH_BITS}},
        {"T-50396", ANY, {7, 0x007F, HIGH_BITS}},
        {"T-50446", ANY, {7, 0x007F, HIGH_BITS}},
        {"T-50516", ANY, {7, 0x007F, HIGH_BITS}},
        {"T-50606", ANY, {7, 0x007F, HIGH_BITS}},
        {"T-12046", 0xAD23, {7, 0x007F, LOW_BITS}},
        {"T-12053", 0xEA80, {7, 0x007F, LOW_BITS}},
        {"MK-1215", ANY, {7, 0x007F, LOW_BITS}},
        {"MK-1228", ANY, {7, 0x007F, LOW_BITS}},
        {"G-5538", ANY, {7, 0x007F, LOW_BITS}},
        {"PR-1993", ANY, {7, 0x007F, LOW_BITS}},
        {"G-4060", ANY, {7, 0x007F, LOW_BITS}},
        {"00001211-00", ANY, {7, 0x007F, LOW_BITS}},
        {"00004076-00", ANY, {7, 0x007F, LOW_BITS}},
        {"G-4524", ANY, {7, 0x007F, LOW_BITS}},
        {"00054503-00", ANY, {7, 0x007F, LOW_BITS}},
        {"T-120106", ANY, {8, 0x03FF, TWO_BANKS}},
        {"00000000-00", 0xCEE0, {8, 0x03FF, TWO_BANKS}},
        {"T-120096", ANY, {8, 0x07FF, TWO_BANKS}},
        {"00000000-00", 0x2C41, {8, 0x07FF, TWO_BANKS}},
        {"T-120146-50", ANY, {16, 0x1FFF, TWO_BANKS}},
    });
