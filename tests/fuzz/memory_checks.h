// The address sanitizer sees no overrun from one part of a large record into the next, so the
// pointers that the CPUs follow are checked against the memories that they may use.
#pragma once

void check_memory_maps();
