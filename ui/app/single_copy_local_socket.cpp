#include <unistd.h>
#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "single_copy.h"

namespace tavrik::ui {
namespace {

// A new copy waits this long at most for the running one to take its connection.
constexpr int kConnectMilliseconds = 2000;

// The window the player works in: a modal one (the editor, a message box) above the others.
QWidget* FrontWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return window;
    return nullptr;
}

void BringToFront() {
    QWidget* window = FrontWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// True when a copy listens on the name; it has been told to come forward.
bool TellRunningCopy(const QString& name) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectMilliseconds))
        return false;
    socket.write("front\n");
    socket.waitForBytesWritten(kConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

struct SingleCopy::Claim {
    QLocalServer server;
};

SingleCopy::SingleCopy(const std::u16string& gameFolder) {
    // The user's own: another user's copy in the same folder is none of this one's business.
    const QString name =
        SingleCopyKey(gameFolder) + QStringLiteral("-") + QString::number(::getuid());
    if (TellRunningCopy(name)) {
        anotherRuns_ = true;
        return;
    }
    claim_ = std::make_unique<Claim>();
    claim_->server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!claim_->server.listen(name)) {
        // Started at the same moment as another copy, which took the name first.
        anotherRuns_ = TellRunningCopy(name);
        return;
    }
    QObject::connect(&claim_->server, &QLocalServer::newConnection, &claim_->server, [this] {
        while (QLocalSocket* socket = claim_->server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
            BringToFront();
        }
    });
}

SingleCopy::~SingleCopy() = default;

}  // namespace tavrik::ui
