// Counts the C++ allocations of the whole process. Tremor's, which are C's, are not among them.
#pragma once

#include <cstddef>

std::size_t heap_allocations_so_far();
