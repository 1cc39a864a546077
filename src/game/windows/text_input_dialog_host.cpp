/*
 * Holds the one process-wide host that is asked for typed text. The holder is made on first use
 * and never deleted, so it outlives the statics destroyed at exit.
 */
#include "game/windows/text_input_dialog_host.h"

#include "game/windows/current_instance.h"

namespace game {

namespace {

CurrentInstance<TextInputDialogHost, CancellingTextInputDialogHost>& current() {
    static auto* instance = new CurrentInstance<TextInputDialogHost, CancellingTextInputDialogHost>;
    return *instance;
}

}  // namespace

TextInputDialogHost& textInputDialogHost() { return current().get(); }

std::shared_ptr<TextInputDialogHost> setTextInputDialogHost(std::shared_ptr<TextInputDialogHost> host) {
    return current().set(std::move(host));
}

}  // namespace game
