// The files that keep the Mega CD's backup RAM and RAM cartridge between runs.
#pragma once

// Fills the memories of a freshly built Mega CD from their files, and remembers which those were.
void host_load_backup_ram();

// Writes changed memories back to where they came from and then forgets them. Called before
// anything that may clear the memories, on every machine: without a load it does nothing.
void host_save_backup_ram();
