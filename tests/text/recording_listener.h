/*
 * Appends one formatted line to a list for each notification, in the order the calls arrive.
 * Nothing here empties that list, so a test interested in later calls alone has to clear it first.
 * Flags print as 1 or 0, and tests that compare whole strings depend on the exact wording and
 * spacing.
 */
#pragma once
// A TextModelListener that writes every call as one line, for checking order and payloads.
#include <string>
#include <vector>

#include "text/text_model.h"

class RecordingListener : public text::TextModelListener {
public:
    std::vector<std::string> calls;

    void modifiedChanged(bool modified) override { calls.push_back("modified " + std::to_string(modified)); }
    void textReplaced(const text::TextChange& c) override {
        calls.push_back("replaced " + std::to_string(c.start) + " -" + std::to_string(c.removedLength) + " +" +
                        std::to_string(c.insertedLength) + " lines " + std::to_string(c.oldLineCount) + ">" +
                        std::to_string(c.newLineCount));
    }
    void layoutChanged(const text::LayoutInfo& i) override {
        calls.push_back("layout " + std::to_string(i.contentWidth) + " " + std::to_string(i.totalRows) + " " +
                        std::to_string(i.pageRows) + " " + std::to_string(i.viewWidth));
    }
    // For a whole repaint the start and end are left out, so they cannot be checked from the line.
    void repaintNeeded(const text::RepaintArea& a) override {
        calls.push_back(a.whole ? "repaint all" : "repaint " + std::to_string(a.start) + "-" + std::to_string(a.end));
    }
    // Moving a caret from 2 to 5 reads "selection 2-2 > 5-5", with " goal" added when resetsGoal
    // is set.
    void selectionChanged(const text::SelectionChange& s) override {
        calls.push_back("selection " + std::to_string(s.oldRange.start) + "-" + std::to_string(s.oldRange.end) + " > " +
                        std::to_string(s.newRange.start) + "-" + std::to_string(s.newRange.end) +
                        (s.resetsGoal ? " goal" : ""));
    }
    void textChanged() override { calls.push_back("text"); }
    void highlightChanged() override { calls.push_back("highlight"); }
    void bookmarksChanged() override { calls.push_back("bookmarks"); }
    void readOnlyChanged(bool readOnly) override { calls.push_back("readonly " + std::to_string(readOnly)); }
    void documentReset() override { calls.push_back("reset"); }
};
