// The tavrik program as ui/app/main.cpp starts it, on the game folder given as its argument,
// ended right after Form1 is painted, or with --form3 right after the script editor is painted
// over it. A message box is printed instead of shown, and ends the process with exit code 2.

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "form1.h"
#include "message_boxes.h"
#include "paint_probe.h"
#include "window_look.h"

namespace {

class PrintedMessages : public tavrik::ui::MessageBoxes {
public:
    void ShowError(QWidget*, const QString& text) override {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
        std::_Exit(2);
    }
    bool AskYesNo(QWidget* parent, const QString& text) override {
        ShowError(parent, text);
        return false;
    }
    bool AskRetryCancel(QWidget* parent, const QString& text) override {
        ShowError(parent, text);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: form_probe GAME_FOLDER [--form3]\n");
        return 1;
    }
    const bool form3 = argc > 2 && QByteArray(argv[2]) == "--form3";
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    PrintedMessages messages;
    tavrik::bench::ExitAfterPaint probe(QStringLiteral("Form1"),
                                        form3 ? QStringLiteral("Command4") : QString(),
                                        QStringLiteral("Form3"));

    QWidget owner;
    tavrik::ui::Form1 window(QString::fromLocal8Bit(argv[1]).toStdU16String(), messages, &owner);
    if (!window.Load())
        return 0;
    window.show();
    return app.exec();
}
