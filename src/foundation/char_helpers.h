#pragma once
// Character classes by our own ASCII tables, so the process locale (which Qt sets at start-up)
// never changes them. Values outside 0..127 are neither digits nor spaces and map to
// themselves.

bool isDigit(int c);  // 0-9
bool isSpace(int c);  // tab, line feed, vertical tab, form feed, carriage return, space
int toUpper(int c);   // a-z to A-Z
int toLower(int c);   // A-Z to a-z
bool isBlank(int c);  // space or tab
