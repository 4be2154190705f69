// PLACEHOLDER until the junction table reader lands; delete this file then.
#include "listing_reader.h"

int16_t find_mult_junc_table() { return 0; }
void get_junc_data(int16_t* junc_num, int16_t*) { *junc_num = 0; }
