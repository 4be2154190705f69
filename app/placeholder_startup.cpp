// PLACEHOLDER until the listing reader and the driver land; delete this file then.
#include "driver.h"
#include "listing_reader.h"
#include "progdir.h"

text_stream* necout_fp = nullptr;
FILE* antview_err_fp = nullptr;
char necfilename[PROGPATH_SIZE];
char errfilename[PROGPATH_SIZE];
void getprogpath(char**, char* path) { path[0] = '\0'; }
int16_t open_files(int*, char**, text_stream**, FILE**) { return 1; }
void freq_sort() {}
void list_freqs() {}
void send_me_money() {}
void read_file(text_stream*, FILE*) {}
void close_text_stream(text_stream*) {}
