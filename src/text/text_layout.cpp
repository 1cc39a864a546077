#include "text/text_layout.h"

#include <algorithm>

namespace text {

namespace {

bool isWordChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Width and unit count of the character at i (a high surrogate and the unit after it are one).
int measureAt(const TextMetrics& metrics, const char16_t* d, int i, int end, int& units) {
    if (isHighSurrogate(d[i]) && i + 1 < end) {
        units = 2;
        return metrics.getPairWidth(d[i], d[i + 1]);
    }
    units = 1;
    return metrics.getCharWidth(d[i]);
}

// Rows of one line (`lineText`: its units, break included); returns the width of its last row.
int layoutLine(std::u16string_view lineText, WrapInfo& line, const TextMetrics& metrics, int wrapWidth) {
    // Indexes below are relative to the line's start.
    const char16_t* d = lineText.data();
    const int length = static_cast<int>(lineText.size());
    const int start = 0;
    const int end = static_cast<int>(firstLineBreak(d, static_cast<size_t>(start), static_cast<size_t>(length)));
    line.rowStarts.clear();
    line.rowStarts.push_back(0);
    line.rowCount = 1;
    // No unit is narrower than nothing, so a line whose whole width fits is one row.
    const int whole = metrics.getRunWidth(lineText.substr(0, static_cast<size_t>(end)));
    if (whole <= wrapWidth) {
        line.rowStarts.push_back(end < length ? end + 1 - start : end - start);
        return whole;
    }
    int rowStart = start;
    int x = 0;
    bool freeAdd = true;  // the first character of a row goes in without a test
    int i = start;
    while (i < end) {
        int units = 1;
        const int w = measureAt(metrics, d, i, end, units);
        if (freeAdd) {
            x += w;
            freeAdd = false;
            i += units;
            continue;
        }
        x += w;
        if (x <= wrapWidth) {
            i += units;
            continue;
        }
        int breakAt = i;
        while (breakAt - 1 > rowStart && isWordChar(d[breakAt - 1])) --breakAt;
        if (breakAt <= rowStart + 1) breakAt = i;
        if (d[breakAt] == u' ') ++breakAt;
        line.rowStarts.push_back(breakAt - start);
        ++line.rowCount;
        rowStart = breakAt;
        x = 0;
        freeAdd = true;
        i = breakAt;
    }
    line.rowStarts.push_back(end < length ? end + 1 - start : end - start);
    return x;
}

}  // namespace

LayoutResult layoutLines(TextDocument& document, const TextMetrics& metrics, const LayoutGeometry& geometry,
                         bool wordWrap, int firstLine, int lastLine) {
    LayoutResult result;
    const int entries = document.getEntryCount();
    if (firstLine == 0 && lastLine == 0) lastLine = entries;
    lastLine = std::min(lastLine, entries);
    firstLine = std::clamp(firstLine, 0, entries);
    int counter = 0;
    if (firstLine > 0) {
        const WrapInfo* before = document.getWrapInfo(firstLine - 1);
        counter = before->firstRow + before->rowCount;
    }
    const int wrapWidth = wordWrap ? geometry.textAreaWidth : 99999;
    int maxWidth = geometry.textAreaWidth;
    const bool measure = geometry.averageCharWidth < geometry.clientWidth && geometry.clientWidth < 4096;
    for (int k = firstLine; k < lastLine; ++k) {
        WrapInfo& line = *document.getWrapInfo(k);
        const int oldRows = line.rowCount;
        const int next = k + 1 < entries ? document.getLineStart(k + 1) : document.getLength();
        if (measure) {
            maxWidth = std::max(maxWidth, layoutLine(document.getView(line.start, next), line, metrics, wrapWidth));
        } else {
            // Too narrow (or too wide) to measure: each line is one row. A line keeps no rows of an
            // earlier measure, which no longer match its text once it was edited.
            line.rowStarts = {0, (k + 1 < entries ? next : line.start) - line.start};
            line.rowCount = 1;
        }
        line.firstRow = counter;
        counter += line.rowCount;
        if (line.rowCount != oldRows) result.rowCountChanged = true;
    }
    // Renumbering stops at the first entry past the lines that were added or removed whose
    // number is already right: every entry after it follows from it as before.
    const TextDocument::RowBreaks breaks = document.getRowBreaks();
    const bool breaksCovered = breaks.first >= firstLine;
    counter = document.numberRows(std::max(lastLine, firstLine), counter,
                                  breaksCovered ? std::max(breaks.last, 0) : -1);
    if (breaksCovered)
        document.setRowBreaks(TextDocument::RowBreaks());
    else if (breaks.first <= breaks.last)
        document.setRowBreaks(TextDocument::RowBreaks{breaks.first, std::min(breaks.last, firstLine - 1)});
    result.info.totalRows = counter > 0 ? counter - 1 : 0;
    result.info.pageRows = std::max(0, std::min(geometry.visibleRowCount, result.info.totalRows));
    result.info.contentWidth = maxWidth;
    result.info.viewWidth = std::min(geometry.textAreaWidth, maxWidth);
    return result;
}

int measureRow(const TextMetrics& metrics, std::u16string_view row) {
    const int tab = metrics.getCharWidth(u'\t');
    int x = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        const char16_t c = row[i];
        if (c == u'\t') {
            x += tab > 0 ? tab - x % tab : 0;
        } else if (isHighSurrogate(c) && i + 1 < row.size()) {
            x += metrics.getPairWidth(c, row[i + 1]);
            ++i;
        } else {
            x += metrics.getCharWidth(c);
        }
    }
    return x;
}

float getSpaceWidth(const TextDocument& document, const TextMetrics& metrics, int textAreaWidth, bool justify,
                    int line, int row) {
    const float plain = static_cast<float>(metrics.getCharWidth(u' '));
    if (!justify || line < 0 || line >= document.getEntryCount()) return plain;
    const WrapInfo& info = *document.getWrapInfo(line);
    if (row < 0 || row >= info.rowCount - 1 || row + 1 >= static_cast<int>(info.rowStarts.size())) return plain;
    const int lineLength = document.getLineLength(line);
    const int from = info.rowStarts[static_cast<size_t>(row)];
    const int to = std::min(info.rowStarts[static_cast<size_t>(row) + 1], lineLength);
    if (to <= from) return plain;
    const std::u16string_view rowText = document.getView(info.start + from, info.start + to);
    int spaces = static_cast<int>(std::count(rowText.begin(), rowText.end(), u' '));
    if (spaces == 0) return plain;
    const int fixed = measureRow(metrics, rowText) - spaces * metrics.getCharWidth(u' ');
    if (spaces > 1 && rowText.back() == u' ') --spaces;
    return static_cast<float>(textAreaWidth - fixed) / static_cast<float>(spaces);
}

}  // namespace text
