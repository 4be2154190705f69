// PLACEHOLDER until the structure drawing lands; delete this file then.
#include "nec_glib.h"

void initial_nec_graphics() {}
