// Audio tracks of an image without a cue sheet: files named after it, such as "game 02.ogg".
#pragma once

#include <string>

#include "megacd/disc/cdimage.h"

// `stem` is the image's path without its extension.
void cdimage_find_audio_files(const std::string& stem, CdToc& toc);
