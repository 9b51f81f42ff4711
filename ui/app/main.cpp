#include <QApplication>

#include "form1.h"
#include "window_look.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavrik::ui::ApplyWindowLook(app);
    tavrik::ui::Form1 window;
    window.show();
    return app.exec();
}
