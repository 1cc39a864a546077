#pragma once
// Stand-ins the scripted game commands install: input dialogs answered from the command line,
// and speech that becomes a `speech` event of the transcript.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/script/speech_output.h"
#include "game/windows/play_events.h"
#include "game/windows/text_input_dialog_host.h"

namespace dkit {

// Answers the text field's input dialogs in order; with none left a dialog is cancelled.
class AnswerListDialogs : public game::TextInputDialogHost {
public:
    explicit AnswerListDialogs(std::vector<std::u16string> list) : answers(std::move(list)) {}
    std::optional<std::u16string> ask(const std::u16string&, const std::u16string&, int) override {
        if (next >= answers.size()) return std::nullopt;
        return answers[next++];
    }

private:
    std::vector<std::u16string> answers;
    size_t next = 0;
};

// Every speech message as a `speech` event.
class ReportingSpeechOutput : public game::SpeechOutput {
public:
    void send(const std::u16string& message) override { game::reportPlayEvent("speech", message); }
};

}  // namespace dkit
