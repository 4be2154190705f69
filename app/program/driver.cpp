// Program driver: the program's directory, the start-up checks that open the
// listing and the report, the sorted frequency list and the closing notice.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listing.h"
#include "output_files.h"
#include "progdir.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr const char* MSG_NO_LISTING = "ERROR OPENING NEC OUTPUT FILE.";
constexpr const char* MSG_NO_REPORT = "ERROR OPENING ANTVIEW ERROR FILE.";
constexpr const char* MSG_TOO_MANY = "antview: too many file names; give the listing and at most one report file";

constexpr const char* CLOSING_NOTICE =
    "\n"
    "Thank you for using antview.\n"
    "The error report lists every segment the checks found fault with; a clean\n"
    "report is a good start, not a proof that the model is right.\n"
    "If antview saved you a wasted NEC run or two, pass it on to a fellow\n"
    "antenna modeller. Good luck with the antenna!\n";

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

text_stream* necout_fp = nullptr;
FILE* antview_err_fp = nullptr;
char necfilename[PROGPATH_SIZE];
char errfilename[PROGPATH_SIZE];

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static void print_failure(const char* message)
{
    std::printf("%s\n%s\n", message, USAGE_LINE);
}

// Copies a file name into one of the name buffers. False when it does not fit.
static bool copy_name(char* dest, const char* name)
{
    size_t n = std::strlen(name);
    if (n >= static_cast<size_t>(PROGPATH_SIZE))
        return false;
    std::memcpy(dest, name, n + 1);
    return true;
}

// A role's name in the same-file message: the listing and the report keep
// the words of the original message, other roles are named in capitals.
static std::string same_file_label(const char* role)
{
    if (std::strcmp(role, ROLE_LISTING) == 0)
        return "NEC OUTPUT FILE";
    if (std::strcmp(role, ROLE_REPORT) == 0)
        return "ANTVIEW ERR FILE";
    std::string label = role;
    for (char& c : label)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label + " FILE";
}

static void close_listing(text_stream** necout)
{
    close_text_stream(*necout);
    *necout = nullptr;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void getprogpath(char** argv, char* progpath)
{
    progpath[0] = '\0';
    char exe[PROGPATH_SIZE];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0 && n < static_cast<ssize_t>(sizeof exe - 1)) {
        exe[n] = '\0';
        program_dir_from_path(exe, progpath, PROGPATH_SIZE);
        if (progpath[0] != '\0')
            return;
    }
    if (argv && argv[0])
        program_dir_from_path(argv[0], progpath, PROGPATH_SIZE);
}

void program_dir_from_path(const char* path, char* dir, int dirsize)
{
    if (dirsize <= 0)
        return;
    dir[0] = '\0';
    const char* last = nullptr;
    for (const char* p = path; *p; p++) {
        if (*p == '/' || *p == '\\')
            last = p;
    }
    if (!last)
        return;
    size_t n = static_cast<size_t>(last - path) + 1;
    if (n >= static_cast<size_t>(dirsize))
        return;
    std::memcpy(dir, path, n);
    dir[n] = '\0';
}

int16_t open_files(int* argc, char** argv, text_stream** necout, FILE** antview_err)
{
    *necout = nullptr;
    *antview_err = nullptr;
    int count = *argc;
    if (count <= 1) {
        print_failure(MSG_NO_LISTING);
        return 1;
    }
    if (count > 3) {
        print_failure(MSG_TOO_MANY);
        return EXIT_BAD_USAGE;
    }
    if (!copy_name(necfilename, argv[1]) || !(*necout = open_text_stream(necfilename))) {
        print_failure(MSG_NO_LISTING);
        return 2;
    }
    if (count == 3) {
        if (!copy_name(errfilename, argv[2])) {
            print_failure(MSG_NO_REPORT);
            close_listing(necout);
            return 3;
        }
    }
    // NOTE: decided before anything is opened for writing, so the listing,
    // the key script or another output can never be emptied under another
    // name.
    file_clash clash;
    if (!register_run_file(necfilename, ROLE_LISTING, false, &clash) ||
        (count == 3 && !register_run_file(errfilename, ROLE_REPORT, true, &clash))) {
        tell_same_file(clash.first_role.c_str(), clash.second_role.c_str());
        close_listing(necout);
        return 4;
    }
    if (count == 3) {
        *antview_err = std::fopen(errfilename, "w");
        if (!*antview_err) {
            print_failure(MSG_NO_REPORT);
            close_listing(necout);
            return 3;
        }
    }
    return 0;
}

int refuse_deck_clashes(const program_options& opt, const char* deck)
{
    // NOTE: the deck stands for the listing the user named, so an output on it
    // is refused as one on the listing. The report joins the run's files only
    // when it is opened, after the engine has run; it is compared here too, so
    // that the engine does not run in vain.
    const char* report = opt.num_files > 1 ? opt.files[1] : nullptr;
    const char* kept = opt.keep_listing_path;
    if (report && same_file(deck, report)) {
        tell_same_file(ROLE_LISTING, ROLE_REPORT);
        return EXIT_SAME_FILE;
    }
    if (report && kept && same_file(kept, report)) {
        tell_same_file(ROLE_KEPT_LISTING, ROLE_REPORT);
        return EXIT_SAME_FILE;
    }
    file_clash clash;
    if (!register_run_file(deck, ROLE_LISTING, false, &clash) ||
        (kept && !register_run_file(kept, ROLE_KEPT_LISTING, true, &clash))) {
        tell_same_file(clash.first_role.c_str(), clash.second_role.c_str());
        return EXIT_SAME_FILE;
    }
    return EXIT_NORMAL;
}

// NOTE: a stable sort gives exactly what an exchange of neighbours gives:
// ascending order, equal values in the order they were found.
void freq_sort()
{
    int n = std::clamp<int>(num_freqs, 0, MAX_FREQS);
    std::stable_sort(freqlist, freqlist + n);
}

void list_freqs()
{
    int n = std::clamp<int>(num_freqs, 0, MAX_FREQS);
    for (int k = 0; k < n; k++)
        std::printf("%f\n", freqlist[k]);
}

void send_me_money()
{
    std::printf("%s", CLOSING_NOTICE);
}

void tell_report_write_failure()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    count_output_failure();
    if (errfilename[0] != '\0') {
        std::printf("antview: cannot write to the report file %s; the report is incomplete\n", errfilename);
        std::fflush(stdout);
    } else {
        // NOTE: the report is standard output itself, where the message
        // could not be read either.
        std::fprintf(stderr, "antview: cannot write the report to standard output\n");
    }
}

void tell_same_file(const char* first_role, const char* second_role)
{
    char message[256];
    std::snprintf(message, sizeof message, "ERROR - SAME FILENAME FOR %s AND %s.", same_file_label(first_role).c_str(),
                  same_file_label(second_role).c_str());
    print_failure(message);
}
