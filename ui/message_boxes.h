#pragma once
// Every message box of the program goes through this interface, so tests can answer them
// without a modal loop. All carry the caption "Tavrik".

#include <QString>

class QWidget;

namespace tavrik::ui {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An error or notice: OK alone, no icon.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // The one question: Yes and No with the exclamation icon. True for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // Something stands in the way for now: Retry ("重试") and Cancel ("取消") with the
    // exclamation icon. True for Retry.
    virtual bool AskRetryCancel(QWidget* parent, const QString& text) = 0;
};

// Real, modal message boxes whose buttons read as a Chinese Windows shows them.
class QtMessageBoxes : public MessageBoxes {
public:
    void ShowError(QWidget* parent, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    bool AskRetryCancel(QWidget* parent, const QString& text) override;
};

}  // namespace tavrik::ui
