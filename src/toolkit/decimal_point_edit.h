#pragma once
// A number edit (ES_NUMBER) that also takes one typed decimal point, for values with a step
// below 1 (the tag panes' "em" unit). Off for every edit until set.
namespace toolkit {

class TextArea;

void setDecimalPointAllowed(TextArea& edit, bool allowed);
bool isDecimalPointAllowed(const TextArea& edit);

}  // namespace toolkit
