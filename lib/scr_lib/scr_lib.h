// Text-screen services used once, in text mode, before the graphics mode is
// set: display page, cursor position, clearing the text screen.
#pragma once

#include <cstdint>

void setcurs(uint8_t row, uint8_t col, uint8_t page);
void setpage(uint8_t page);
void clearscr();
