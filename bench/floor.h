// The floor: what one plain pass through a palette over a whole picture costs on this machine.
// Times given in floors hold on any machine, however busy.
#pragma once

// Measures it now, in seconds.
double measure_floor();
