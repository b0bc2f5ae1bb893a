// Any file as a game, with any BIOS, lock-on and backup files, under a host that may do anything.
#include "fuzz/boards.h"
#include "fuzz/bus_programs.h"

namespace {

constexpr const char* GUESTS[] = {"scene_md.gen",  "scene_svp.gen", "scene_pico.gen",
                                  "bios_CD_U.bin", "scene_sms.sms", "scene_gg.gg",
                                  "scene_sg.sg"};
constexpr const char* EXTENSIONS[] = {".gen", ".md",  ".smd", ".mdx", ".bin", ".iso",
                                      ".cue", ".SMS", ".gg",  ".sg",  ""};

// Goes by the last letters: scene_sg.sg and scene_gg.gg end in g, while .gen, .md and .bin names
// pass as the 68000's.
bool is_for_68000(std::string_view name) { return !name.ends_with("g") && !name.ends_with("sms"); }

// Now and then one instruction over and over, as a row of the Z80's prefixes is.
Bytes noise_game(std::string_view name, Choices& choices) {
    constexpr std::size_t SIZE = 64 * KB, HEADER_AND_START = 0x400;
    Bytes image = is_for_68000(name) ? noise_program(SIZE, choices) : choices.noise(SIZE);
    if (choices.one_in(8)) {
        const std::size_t period = 1 << choices.below(3);
        // Each byte copies the one a period earlier, itself perhaps a copy, so the first few bytes
        // from 0x400 fill the rest: with a period of 4, those at 0x400 to 0x403. The bytes before
        // 0x400 stay.
        for (std::size_t i = HEADER_AND_START + period; i < SIZE; ++i) image[i] = image[i - period];
    }
    return image;
}

Game choose_game(Choices& choices) {
    const char* guest = choices.one_of(GUESTS);
    const std::string other_name = std::string{"game"} + choices.one_of(EXTENSIONS);
    switch (choices.below(4)) {
        case 0: return {choices.one_in(4) ? other_name : guest, guest_image(guest)};
        case 1: {
            const auto bytes = choices.bytes(choices.edgy(11));
            return {other_name, {bytes.begin(), bytes.end()}};
        }
        default: return {choices.one_in(4) ? other_name : guest, noise_game(guest, choices)};
    }
}

// What copiers and careless tools do to an image.
void mangle(Bytes& image, Choices& choices) {
    // Six of the 32 draws act on the image; the other 26 leave it whole.
    switch (choices.below(32)) {
        // Whatever the image holds then lies 512 bytes later than a loader would look for it.
        case 1: image.insert(image.begin(), 512, 0); break;
        case 2: put_text(image, 0x100, "ESAGG NESESI"); break;
        case 3: put_text(image, choices.one_of({0, 16}), "SEGADISCSYSTEM"); break;
        case 4: put_text(image, 0x7FF0 >> choices.below(3) | 0x1FF0, "TMR SEGA"); break;
        case 5: image.resize(choices.edgy(18)); break;
        case 6: image.resize(choices.one_of({4u, 5u, 512u, 517u, 10 * MB + 1})); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
    Choices choices{{data, size}};
    FrontEnd front_end;
    front_end.change_settings(choices.part(48));
    // Each of these has bytes of its own, split off before the game takes from the rest, so that a
    // longer or shorter game leaves the host's choices alone.
    Choices dump = choices.part(8), files = choices.part(32), host = choices.part(64);
    const Choices board = choices.part(32);

    auto [name, image] = choose_game(choices);
    choices.part(choices.edgy(10)).patch(image);
    if (files.one_in(4)) attach_lock_on(front_end, image, files.part(12));
    if (files.one_in(2)) {
        // An image used as the BIOS is copied here, with its patch but without what the board and
        // mangle() do later.
        Bytes bios = files.one_in(2) ? guest_image("bios_CD_U.bin") : image;
        if (files.one_in(4)) bios.resize(files.edgy(18));
        put_mega_cd_files(front_end, bios, files);
    }
    if (is_for_68000(name)) {
        choose_68000_board(image, board);
    } else {
        choose_z80_board(image, board);
    }
    // Comes after the board, which thus gets the image before it is shifted, cut or padded.
    mangle(image, dump);

    if (host.one_in(8)) front_end.misbehave(host.part(8));
    // The result goes unread: play() also runs after a refused load.
    front_end.load(front_end.put(name, image));
    front_end.play(host.part(16), 3);
    if (host.one_in(2)) front_end.misbehave(host);
    return 0;
}
