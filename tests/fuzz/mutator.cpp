// A run takes whole frames, so there is no time to grow inputs a byte at a time. Half of the
// mutations keep some of an input's choices and make a long stretch of the others anew.
#include <algorithm>
#include <random>

#include "common/types.h"

extern "C" std::size_t LLVMFuzzerMutate(u8* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(u8* data, std::size_t size, std::size_t max_size,
                                               unsigned seed) {
    constexpr std::size_t SHORTEST_USEFUL_INPUT = 256;
    std::mt19937 generator{seed};
    const auto up_to = [&](std::size_t limit) { return generator() % (limit + 1); };
    if (size >= SHORTEST_USEFUL_INPUT && up_to(1)) return LLVMFuzzerMutate(data, size, max_size);

    const std::size_t start = up_to(1) ? up_to(std::min(size, max_size)) : 0;
    const std::size_t end = start + up_to(max_size - start);
    std::generate(data + start, data + end, [&] { return low_byte(generator()); });
    return std::max(end, std::min(size, max_size));
}
