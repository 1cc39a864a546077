#pragma once
// Figures printed against their targets by the benchmark programs that print their own, and the
// lists they fill from XML text. A figure above its target sets the program's exit status (not in
// the smoke run, whose figures are sanitized ones).
#include <cstdio>
#include <string>

#include "foundation/xml_parser.h"
#include "smoke_mode.h"

// 0 while every figure met its target, else 1.
inline int& figureStatus() {
    static int status = 0;
    return status;
}

inline void reportFigure(const char* measure, double value, double target, const char* unit) {
    const double ratio = value / target;
    if (ratio > 1.0 && !benchSmoke) figureStatus() = 1;
    std::printf("%-44s %10.2f %-3s target %8.1f %-3s ratio %.3f\n", measure, value, unit, target, unit, ratio);
}

// Fills a list singleton from an ASCII XML text.
template <class List>
void fillListFromXml(const std::string& text) {
    XMLParser parser;
    if (parser.parse(std::u16string(text.begin(), text.end()))) List::getInstance().readXml(parser.getRootElement(), 0);
}
