// antview: reads a NEC-2 output listing, draws its wire structure in 3-D,
// and checks it against the NEC-2 modelling guidelines.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "checks.h"
#include "commands.h"
#include "console.h"
#include "deck.h"
#include "export.h"
#include "screen_dumps.h"
#include "screen_svg.h"
#include "display.h"
#include "graphlib.h"
#include "listing.h"
#include "output_files.h"
#include "png_write.h"
#include "progdir.h"
#include "program.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// True when a file can be written at path: an existing file that is no
// regular file (a device, a FIFO) may be written itself; otherwise its
// directory must exist and be writable (the new content goes to a file
// beside it first), and the path must be no directory. Otherwise a one-line
// message in err.
static bool output_path_usable(const char* path, const char* what, char* err, int errsize)
{
    std::string dir = path;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash == 0 ? 1 : slash);
    struct stat st;
    const char* why = nullptr;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        why = std::strerror(EISDIR);
    else if (stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        why = access(path, W_OK) != 0 ? std::strerror(errno) : nullptr;
    else if (stat(dir.c_str(), &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISDIR(st.st_mode))
        why = std::strerror(ENOTDIR);
    else if (access(dir.c_str(), W_OK) != 0)
        why = std::strerror(errno);
    if (!why)
        return true;
    std::snprintf(err, static_cast<size_t>(errsize), "antview: cannot write the %s %s (%s)", what, path, why);
    return false;
}

// Registers the key script, the text dump, the screenshot and the exports as
// files of the run (the listing and the report join them when they are
// opened); a batch check registers its table only.
// Returns 0, or the same-file exit code after its message.
static int register_option_files(const program_options& opt)
{
    const struct {
        const char* path;
        const char* role;
        bool written;
    } files[] = {{opt.check ? nullptr : opt.script_path, ROLE_KEY_SCRIPT, false},
                 {opt.check ? nullptr : opt.textdump_path, ROLE_TEXT_DUMP, true},
                 {opt.check ? nullptr : opt.screenshot_path, ROLE_SCREENSHOT, true},
                 {opt.svg_path, ROLE_SVG_PICTURE, true},
                 {opt.export_csv_path, ROLE_CSV_TABLE, true}};
    for (const auto& f : files) {
        file_clash clash;
        if (f.path && !register_run_file(f.path, f.role, f.written, &clash)) {
            tell_same_file(clash.first_role.c_str(), clash.second_role.c_str());
            return EXIT_SAME_FILE;
        }
    }
    return EXIT_NORMAL;
}

// True when a window at the scale asked for (0: the default) fits the usable
// desktop, or when that cannot be told (no display to ask: opening the
// window will then tell). Otherwise a one-line message in err.
static bool scale_fits_desktop(int scale, char* err, int errsize)
{
    if (scale <= 0 || selected_display() != DISPLAY_WINDOW)
        return true;
    int usable_w = 0, usable_h = 0;
    int largest = largest_window_scale(&usable_w, &usable_h);
    if (largest <= 0 || scale <= largest)
        return true;
    std::snprintf(err, static_cast<size_t>(errsize),
                  "antview: --scale %d makes a window of %d x %d pixels, larger than the usable desktop of %d x %d; "
                  "the largest scale that fits is %d",
                  scale, 640 * scale, 480 * scale, usable_w, usable_h, largest);
    return false;
}

// Chooses the display and the key sources before anything is opened.
// Returns 0, or an exit code after printing a message and the usage line.
static int prepare_input_and_display(const program_options& opt, const char* listing_name)
{
    char title[512];
    std::snprintf(title, sizeof title, "antview - %s", listing_name ? listing_name : "");
    select_display(opt.headless ? DISPLAY_HEADLESS : DISPLAY_WINDOW, opt.scale, title);
    char err[512];
    if (!scale_fits_desktop(opt.scale, err, sizeof err)) {
        std::printf("%s\n%s\n", err, USAGE_LINE);
        return EXIT_BAD_USAGE;
    }
    set_start_view(opt.view);
    if (opt.script_path) {
        if (!load_key_script(opt.script_path, err, sizeof err)) {
            std::printf("%s\n%s\n", err, USAGE_LINE);
            return EXIT_BAD_USAGE;
        }
    }
    use_stdin_keys(opt.headless && !isatty(STDIN_FILENO));
    set_dump_paths(opt.textdump_path, opt.screenshot_path);
    set_export_paths(opt.svg_path, opt.export_csv_path, write_record_table);
    if (opt.svg_path)
        start_screen_recording();
    return EXIT_NORMAL;
}

// Makes sure that the outputs asked for can be written (a long session
// should not end in a picture that cannot be saved). Returns 0, or an exit
// code after printing a message and the usage line.
static int check_outputs_usable(const program_options& opt)
{
    const struct {
        const char* path;
        const char* what;
    } outputs[] = {{opt.check ? nullptr : opt.screenshot_path, "screenshot"},
                   {opt.check ? nullptr : opt.textdump_path, "text dump"},
                   {opt.svg_path, ROLE_SVG_PICTURE},
                   {opt.export_csv_path, ROLE_CSV_TABLE}};
    for (const auto& out : outputs) {
        char err[512];
        if (out.path && !output_path_usable(out.path, out.what, err, sizeof err)) {
            std::printf("%s\n%s\n", err, USAGE_LINE);
            return EXIT_BAD_USAGE;
        }
    }
    return EXIT_NORMAL;
}

// With --freq: the listing must have that frequency. Returns 0, or the
// exit code of a bad option value after its message.
static int check_table_frequency(const program_options& opt)
{
    double listed = 0.0;
    if (!(opt.freq > 0.0) || listed_frequency(opt.freq, &listed))
        return EXIT_NORMAL;
    std::printf("antview: --freq %g: the listing has no FREQUENCY block at %g MHz (\"lf\" lists them)\n%s\n",
                opt.freq, opt.freq, USAGE_LINE);
    return EXIT_BAD_USAGE;
}

// An input deck named first: its files checked, the engine run on it and its
// listing kept when asked for. The engine's listing is then in listing (empty
// for a listing given as such). Returns 0, or an exit code after printing a
// message.
static int take_input_deck(const program_options& opt, char* listing, size_t size)
{
    listing[0] = '\0';
    if (opt.num_files < 1)
        return EXIT_NORMAL;
    const char* deck = opt.files[0];
    const input_kind kind = classify_input(deck);
    if (kind == INPUT_LISTING && opt.keep_listing_path) {
        std::printf("antview: --keep-listing keeps the listing of an input deck, and %s is a listing\n%s\n", deck,
                    USAGE_LINE);
        return EXIT_BAD_USAGE;
    }
    if (kind != INPUT_DECK)
        return EXIT_NORMAL;
    int status = refuse_deck_clashes(opt, deck);
    char err[512];
    if (status == EXIT_NORMAL && opt.keep_listing_path &&
        !output_path_usable(opt.keep_listing_path, "kept listing", err, sizeof err)) {
        std::printf("%s\n%s\n", err, USAGE_LINE);
        status = EXIT_BAD_USAGE;
    }
    if (status != EXIT_NORMAL)
        return status;
    const engine_result run = run_engine_on_deck(deck, listing, size);
    if (run != ENGINE_LISTING)
        return run == ENGINE_MISSING ? EXIT_NO_ENGINE : EXIT_ENGINE_FAILED;
    // A failure is told by the writer and counted for the exit status.
    if (opt.keep_listing_path)
        keep_listing(listing, opt.keep_listing_path);
    return EXIT_NORMAL;
}

// With --format json standard output carries the JSON document alone: the
// stream returned writes to it, and everything else printed there from now
// on goes to standard error. Null when the descriptors cannot be arranged.
static FILE* set_aside_standard_output()
{
    std::fflush(stdout);
    const int fd = dup(STDOUT_FILENO);
    if (fd < 0)
        return nullptr;
    FILE* json = fdopen(fd, "w");
    if (json == nullptr) {
        close(fd);
        return nullptr;
    }
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fclose(json);
        return nullptr;
    }
    return json;
}

// What the batch check is to run, from the options.
static batch_request batch_request_of(const program_options& opt)
{
    batch_request request{opt.tests_given ? opt.test_bits : GUIDELINE_TESTS, nullptr};
    if (opt.extra)
        request.tests |= test_bit(TEST_XC);
    return request;
}

// The interactive run: screen, command loop, screenshot, back to text mode.
// Returns 0, or an exit code when no display can be opened.
static int run_graphics(const program_options& opt)
{
    char err[256];
    if (!open_display(err, sizeof err)) {
        std::printf("%s\n", err);
        return EXIT_NO_DISPLAY;
    }
    initial_nec_graphics();
    cmd3d(necout_fp);
    // A failure is told by the writer and counted for the exit status.
    if (opt.screenshot_path)
        write_screen_png(opt.screenshot_path);
    if (opt.svg_path)
        write_screen_svg(opt.svg_path, ROLE_SVG_PICTURE);
    if (opt.textdump_path)
        write_text_dump();
    term_graphics();
    close_display();
    return EXIT_NORMAL;
}

// ----------------------------------------------------------------------------
// Program entry
// ----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    program_options opt;
    char err[512];
    if (!parse_options(argc, argv, &opt, err, sizeof err)) {
        std::printf("%s\n%s\n", err, USAGE_LINE);
        return EXIT_BAD_USAGE;
    }
    if (opt.show_help) {
        print_help(argv[0]);
        return EXIT_NORMAL;
    }
    if (opt.show_version) {
        std::printf("antview %s\n", ANTVIEW_VERSION);
        return EXIT_NORMAL;
    }

    batch_request request = batch_request_of(opt);
    if (opt.check && opt.json && (request.json_out = set_aside_standard_output()) == nullptr) {
        std::printf("antview: cannot keep standard output for the JSON result\n%s\n", USAGE_LINE);
        return EXIT_BAD_USAGE;
    }

    getprogpath(argv, progpath);
    int status = check_outputs_usable(opt);
    if (status == EXIT_NORMAL && !opt.check)
        status = prepare_input_and_display(opt, opt.num_files > 0 ? opt.files[0] : nullptr);
    if (status == EXIT_NORMAL)
        status = register_option_files(opt);
    if (status != EXIT_NORMAL)
        return status;

    // An input deck is read through the listing the engine writes for it.
    char engine_listing[PROGPATH_SIZE];
    status = take_input_deck(opt, engine_listing, sizeof engine_listing);
    if (status != EXIT_NORMAL)
        return status;

    // The driver sees only the program name and the file names.
    int file_argc = 1 + opt.num_files;
    char* file_argv[MAX_FILE_ARGS + 2] = {argv[0], engine_listing[0] ? engine_listing : opt.files[0], opt.files[1],
                                          nullptr};
    status = open_files(&file_argc, file_argv, &necout_fp, &antview_err_fp);
    // NOTE: the open stream reads the engine's listing on; nothing of its
    // temporary directory stays, whatever the rest of the run does.
    remove_engine_listing();
    if (status != 0)
        return status;
    if (opt.check && !begin_batch_report()) {
        std::printf("antview: no temporary file for the report\n");
        close_text_stream(necout_fp);
        return EXIT_BAD_USAGE;
    }

    read_file(necout_fp, antview_err_fp);
    freq_sort();
    list_freqs();
    set_record_table_source(necout_fp, opt.freq);

    int exit_code = check_table_frequency(opt);
    if (exit_code == EXIT_NORMAL) {
        if (num_segs == 0)
            std::printf("NO SEGMENT OR PATCH DATA FOUND.\n");
        if (opt.check)
            exit_code = run_batch_check(request);
        else if (num_segs != 0)
            exit_code = run_graphics(opt);
        // A failure is told by the writer and counted for the exit status.
        if (opt.export_csv_path)
            write_record_table(opt.export_csv_path);
    }

    if (antview_err_fp) {
        bool failed = std::ferror(antview_err_fp) != 0;
        if (std::fclose(antview_err_fp) != 0 || failed)
            tell_report_write_failure();
    }
    antview_err_fp = nullptr;
    close_text_stream(necout_fp);
    necout_fp = nullptr;
    if (request.json_out != nullptr && std::fclose(request.json_out) != 0 && exit_code != EXIT_OUTPUT_FAILED) {
        std::printf("antview: cannot write the JSON result to standard output\n");
        exit_code = EXIT_OUTPUT_FAILED;
    }
    if (exit_code == EXIT_NORMAL && !opt.check)
        send_me_money();
    set_record_table_source(nullptr, 0.0);
    // NOTE: told last, after everything else was done and written.
    if (num_output_failures() > 0)
        exit_code = EXIT_OUTPUT_FAILED;
    return exit_code;
}
