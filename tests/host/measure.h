// Measuring instruments for the sound that the host receives.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

#include "host/console.h"

using Wave = std::vector<double>;

// Skips the first stretch of time, and returns the sound of the second.
inline Sound listen(Console& console, double skipped_seconds, double heard_seconds = 0.2) {
    console.run_seconds(skipped_seconds);
    console.take_sound();
    console.run_seconds(heard_seconds);
    return console.take_sound();
}

inline Wave side_of(const Sound& sound, s16 StereoSample::*side) {
    Wave wave;
    for (const StereoSample& pair : sound) wave.push_back(pair.*side);
    return wave;
}

// One side between two times in seconds.
inline Wave wave_of(const Sound& sound, double from, double to,
                    s16 StereoSample::*side = &StereoSample::left) {
    Wave wave;
    for (auto i = std::size_t(from * SAMPLES_PER_SECOND); i < to * SAMPLES_PER_SECOND; ++i) {
        wave.push_back(sound.at(i).*side);
    }
    return wave;
}

inline double peak(std::span<const double> wave) {
    const auto [low, high] = std::ranges::minmax(wave);
    return std::max(-low, high);
}

// On either side.
inline int loudest(const Sound& sound) {
    int most = 0;
    for (const auto [left, right] : sound) most = std::max({most, std::abs(left), std::abs(right)});
    return most;
}

// The amplitude of one sine in the wave, through a Hann window.
inline double amplitude_at(const Wave& wave, double hertz) {
    constexpr double TURN = 2 * std::numbers::pi;
    std::complex<double> sum;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        const double window = 1 - std::cos(TURN * i / wave.size());
        sum += wave[i] * window * std::polar(1.0, TURN * hertz * i / SAMPLES_PER_SECOND);
    }
    return 2 * std::abs(sum) / wave.size();
}

struct Amplitudes {
    double left, right;
};

inline Amplitudes amplitudes_at(const Sound& sound, double hertz) {
    return {amplitude_at(side_of(sound, &StereoSample::left), hertz),
            amplitude_at(side_of(sound, &StereoSample::right), hertz)};
}

// The times, in seconds, at which the wave rises through a level.
inline std::vector<double> rises(const Wave& wave, double level = 0) {
    std::vector<double> times;
    for (std::size_t i = 1; i < wave.size(); ++i) {
        if (wave[i - 1] >= level || wave[i] < level) continue;
        times.push_back((i - (wave[i] - level) / (wave[i] - wave[i - 1])) / SAMPLES_PER_SECOND);
    }
    return times;
}

inline double frequency(const Wave& wave, double level = 0) {
    const auto times = rises(wave, level);
    return times.size() < 2 ? 0 : (times.size() - 1) / (times.back() - times.front());
}

constexpr std::size_t TONE_CYCLE = 110;  // samples that hold a whole cycle at 440 Hz

// For each sample, the peak of the cycle that starts there.
inline Wave outline(const Wave& wave) {
    Wave peaks;
    for (std::size_t i = 0; i + TONE_CYCLE <= wave.size(); ++i) {
        peaks.push_back(peak(std::span{wave}.subspan(i, TONE_CYCLE)));
    }
    return peaks;
}

inline double decibels(double ratio) { return 20 * std::log10(ratio); }

inline bool is_silent(const Sound& sound) { return loudest(sound) == 0; }
