#pragma once
// The one way a window runs a step that can fail: a failure is shown in a message box with its
// text, and the window learns that the step did not complete.

#include "files/file_error.h"
#include "message_boxes.h"
#include "message_texts.h"

namespace tavrik::ui {

// True when step ran to its end; false when it threw and the failure has been shown.
template <typename Step>
bool RunReportingFailure(MessageBoxes& messages, QWidget* parent, Step&& step) {
    try {
        step();
        return true;
    } catch (const FileError& error) {
        messages.ShowError(parent, FailureText(error));
    } catch (const UnencodableText&) {
        messages.ShowError(parent, MessageText(Message::NameUnencodable));
    }
    return false;
}

}  // namespace tavrik::ui
