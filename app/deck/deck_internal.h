// Shared inside the deck folder: the temporary file of keep_listing, removed
// by the signal handler of the engine run when the program is stopped.
#pragma once

// mkstemp of tmpl, with the stop signals held off until the file is known to
// the signal handler, which removes it if the program is stopped before
// forget_kept_temp. tmpl must stay valid until then.
int make_kept_temp(char* tmpl);
void forget_kept_temp();
