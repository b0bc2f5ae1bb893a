// The asset tool draws the scenes' art and arranges their tune. Each function writes the files
// that one program includes.
#pragma once

#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using Bytes = std::vector<u8>;

constexpr double TURN = 2 * std::numbers::pi;

// Into the current directory.
void write_file(const std::string& name, std::span<const u8> bytes);
void write_text(const std::string& name, const std::string& text);
void require(bool condition, const std::string& complaint);

inline void append(Bytes& bytes, std::span<const u8> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// Big-endian, for the 68000.
inline void append_word(Bytes& bytes, int word) {
    bytes.push_back(u8(word >> 8));
    bytes.push_back(u8(word));
}

// A repeatable number in [0, 1) for each pair of integers.
inline double chance(int a, int b) {
    u32 hash = u32(a) * 0x9E3779B1u + u32(b) * 0x85EBCA77u + 0x1234567u;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6Du;
    hash = (hash ^ hash >> 12) * 0x297A2D39u;
    return (hash ^ hash >> 15) / 4294967296.0;
}

struct Mood;

void write_mode5_art(const Mood& mood, const std::string& machine, const std::string& buttons,
                     std::span<const u16> picture_palette);
void write_master_system_art();
void write_game_gear_art();
void write_sg1000_art();

// Both return the picture's palette.
std::span<const u16> write_planet();
std::span<const u16> write_disc();

void write_mega_drive_music();
void write_psg_music();
void write_master_system_music();
void write_mega_cd_music();
Bytes music_box_wave();
