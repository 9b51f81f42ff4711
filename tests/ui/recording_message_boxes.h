#pragma once
// Test double for the message boxes: records every text and answers questions from a queue.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "message_boxes.h"

namespace tavrik::ui::test {

class RecordingMessageBoxes : public MessageBoxes {
public:
    QStringList errors;
    QStringList questions;
    std::deque<bool> answers;  // next answers to AskYesNo; No when empty
    QStringList retryQuestions;
    std::deque<bool>
        retryAnswers;  // next answers to AskRetryCancel, true for Retry; Cancel when empty
    // Runs when a retry question is asked, before it is answered: what the player does meanwhile.
    std::function<void()> whileAskedToRetry;

    void ShowError(QWidget*, const QString& text) override { errors << text; }
    bool AskYesNo(QWidget*, const QString& text) override {
        questions << text;
        if (answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool AskRetryCancel(QWidget*, const QString& text) override {
        retryQuestions << text;
        if (whileAskedToRetry)
            whileAskedToRetry();
        if (retryAnswers.empty())
            return false;
        bool answer = retryAnswers.front();
        retryAnswers.pop_front();
        return answer;
    }
};

}  // namespace tavrik::ui::test
