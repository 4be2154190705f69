// The text stream's buffer as the line reader sees it: a bulk copy of the
// plain characters that lie in the buffer, so a line is not read byte by byte.
#pragma once

#include "strp_lib.h"

// Size of the read buffer of every text stream.
// NOTE: small enough that what one read brings is still in the processor's
// second-level cache when the lines are looked at.
constexpr int TEXT_STREAM_BUF_SIZE = 1 << 17;

// Copies at most max characters that are already in the buffer and need no
// text-mode treatment (anything but line feed, carriage return, NUL and
// Ctrl-Z) into out, and moves past them. Returns how many were copied; 0 when
// the next character is a special one or the buffer is used up.
int take_plain_chars(text_stream* ts, char* out, int max);

// Streams of files from this size on read ahead in a second thread (4 MiB
// at start; tests lower it to try every stream that way). Takes effect for
// streams opened afterwards.
void set_read_ahead_min_bytes(int64_t bytes);
