#pragma once
// Test double for the message boxes: records every text and answers questions from a queue.

#include <QString>
#include <QStringList>
#include <deque>

#include "message_boxes.h"

namespace tavrik::ui::test {

class RecordingMessageBoxes : public MessageBoxes {
public:
    QStringList errors;
    QStringList questions;
    std::deque<bool> answers;  // next answers to AskYesNo; No when empty

    void ShowError(QWidget*, const QString& text) override { errors << text; }
    bool AskYesNo(QWidget*, const QString& text) override {
        questions << text;
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace tavrik::ui::test
