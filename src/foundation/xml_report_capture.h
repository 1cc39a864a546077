#pragma once
// While an XmlReportCapture lives, the XML parser's reports on its thread are kept in it instead
// of being shown, so that the caller can tell the reader what a failure means for them (the
// game's save, for one) and log the developer's report.
#include <string>

class XmlReportCapture {
public:
    XmlReportCapture();
    ~XmlReportCapture();
    XmlReportCapture(const XmlReportCapture&) = delete;
    XmlReportCapture& operator=(const XmlReportCapture&) = delete;

    // The last report since the capture began ("" when none).
    const std::u16string& text() const { return last; }
    void keep(const std::u16string& report) { last = report; }

private:
    XmlReportCapture* previous;
    std::u16string last;
};
