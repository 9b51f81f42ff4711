#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <deque>
#include <optional>

#include "single_copy.h"

namespace tavrik::ui {
namespace {

// What a new copy says, and what the running copy answers before it comes forward: a copy that
// cannot give the answer is none of this program's.
const QByteArray kRequest = QByteArrayLiteral("front\n");
const QByteArray kAnswer = QByteArrayLiteral("tavrik\n");

// A new copy looks this long at most for the running copy and its answer; after that it runs as
// if it were alone.
constexpr int kAnswerMilliseconds = 2000;
// The running copy closes a connection that has not asked in this time, and holds this many at
// most, the oldest going first: a program that connects and never asks, or connects a thousand
// times, costs it a few handles and bytes.
constexpr int kAskMilliseconds = 2000;
constexpr size_t kMaxConnections = 4;

// True for a folder that is the user's own and no one else's: a folder, no link, owned by the
// user, with no rights for the group or the others.
bool OwnAndPrivate(const QByteArray& folder) {
    struct stat info {};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// The folder the copies of this user meet in, which no other user can enter or make: "tavrik" in
// the user's runtime folder ($XDG_RUNTIME_DIR) where that is the user's own, else
// "tavrik-<uid>" in the temporary folder. Nothing when neither is the user's alone (another user
// made the name first): the copy then runs without a guard.
std::optional<QByteArray> MeetingFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray folder =
        runtime.startsWith('/') && OwnAndPrivate(runtime)
            ? runtime + "/tavrik"
            : QFile::encodeName(QDir::tempPath()) + "/tavrik-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!OwnAndPrivate(folder))
        return std::nullopt;
    return folder;
}

// True when the other end of the connection is a program of this user.
bool PeerIsThisUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::getuid();
}

// The lock of one game folder, held by the copy that works on it as long as it runs; the system
// lets it go when that copy ends, however it ends.
class FolderLock {
public:
    enum class Outcome { Taken, HeldByAnother, Unavailable };

    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Outcome Take(const QByteArray& path) {
        if (fd_ < 0)
            fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            return Outcome::Unavailable;
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return Outcome::Taken;
        return errno == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable;
    }

private:
    int fd_ = -1;
};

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

enum class Told { Answered, NotListening, Untrusted };

// Asks the copy listening at the socket to come forward.
Told TellRunningCopy(const QString& socketPath, const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return Told::NotListening;
    if (!PeerIsThisUser(socket.socketDescriptor()))
        return Told::Untrusted;
    socket.write(kRequest);
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer ? Told::Answered : Told::Untrusted;
}

}  // namespace

struct SingleCopy::Claim {
    FolderLock lock;
    QLocalServer server;
    std::deque<QLocalSocket*> waiting;  // connections that have not asked yet, oldest first

    ~Claim() {
        // The connections close without a word to this claim, which goes with them.
        for (QLocalSocket* socket : waiting)
            socket->disconnect();
        // The socket goes before the lock, so the copy that takes the lock next finds no socket
        // of this one's that it could mistake for its own.
        server.close();
    }

    void Accept() {
        while (QLocalSocket* socket = server.nextPendingConnection()) {
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                Drop(socket);
                continue;
            }
            if (waiting.size() == kMaxConnections)
                Drop(waiting.front());
            waiting.push_back(socket);
            // Qt reads no more of the connection than the request.
            socket->setReadBufferSize(kRequest.size());
            QObject::connect(socket, &QLocalSocket::readyRead, socket,
                             [this, socket] { Answer(socket); });
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             [this, socket] { Drop(socket); });
            QTimer::singleShot(kAskMilliseconds, socket, [this, socket] { Drop(socket); });
        }
    }

    void Answer(QLocalSocket* socket) {
        if (socket->bytesAvailable() < kRequest.size())
            return;
        if (socket->read(kRequest.size()) == kRequest) {
            socket->write(kAnswer);
            socket->flush();
            BringToFront();
        }
        Drop(socket);
    }

    void Drop(QLocalSocket* socket) {
        std::erase(waiting, socket);
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
};

SingleCopy::SingleCopy(const std::u16string& gameFolder) {
    // Whatever fails here, the copy runs as if it were alone: a guard it cannot take, or an
    // answer it cannot trust, never keeps the player from the window.
    const std::optional<QByteArray> folder = MeetingFolder();
    if (!folder)
        return;
    const QByteArray base = *folder + "/" + SingleCopyKey(gameFolder).toLatin1();
    const QString socketPath = QFile::decodeName(base);
    auto claim = std::make_unique<Claim>();
    const QDeadlineTimer deadline(kAnswerMilliseconds);
    for (;;) {
        switch (claim->lock.Take(base + ".lock")) {
            case FolderLock::Outcome::Unavailable:
                return;
            case FolderLock::Outcome::Taken:
                // A socket left there is a crashed copy's: no copy that runs holds it now.
                QLocalServer::removeServer(socketPath);
                if (!claim->server.listen(socketPath))
                    return;
                QObject::connect(&claim->server, &QLocalServer::newConnection, &claim->server,
                                 [claim = claim.get()] { claim->Accept(); });
                claim_ = std::move(claim);
                return;
            case FolderLock::Outcome::HeldByAnother:
                break;
        }
        switch (TellRunningCopy(socketPath, deadline)) {
            case Told::Answered:
                anotherRuns_ = true;
                return;
            case Told::Untrusted:
                return;
            case Told::NotListening:
                break;
        }
        // The copy that holds the lock is starting or ending: look again shortly.
        if (deadline.hasExpired())
            return;
        QThread::msleep(20);
    }
}

SingleCopy::~SingleCopy() = default;

}  // namespace tavrik::ui
