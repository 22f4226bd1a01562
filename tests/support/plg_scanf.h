// The PLG reader against glibc's sscanf, whose rules it follows, one line at a time: what the
// reader's tests and its fuzz target both compare.
#pragma once

#include <string>

// A line that the reader scans at all: two characters or more, not a comment, no line break or NUL.
bool isScannedLine(const std::string& line);
// False where sscanf is undefined: a %d or %x whose value does not fit its int or unsigned int
// (more than eight hexadecimal digits in a row could hold one).
bool integersFit(const std::string& line);

// What differs between the reader and sscanf("%f %f %f") on a vertex line, bit for bit; empty
// when they agree.
std::string vertexDifference(const std::string& line);
// What differs between the reader and sscanf("%x %d %d %d %d") on a polygon line in a model of
// 16 vertices: the same descriptor and indices, or a refusal when an index lies outside them.
// Empty when they agree.
std::string polygonDifference(const std::string& line);
