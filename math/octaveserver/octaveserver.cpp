/*
 * Accepts loopback clients of the user running the server and carries out their requests one at a
 * time on a single Octave session, so all clients share its variables. Each accepted socket has
 * its own parser, whose actions join one common queue; runNext() starts a request when none is
 * running. A handler has to call done() when it has finished, on early exits too, or the queue
 * stands still. Replies are written from callbacks that hold QPointers, since the client or the
 * server may be gone when Octave answers.
 */
#include "octaveserver.h"

#include "loopbackpeeruid.h"
#include "octavesession.h"
#include "octavestreamparser.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using Params = QMap<QByteArray, QByteArray>;

// Beyond this many cells a variable is not turned into text: its reply would pass the size
// of frame the math editors accept.
constexpr qint64 maxValueCells = 8 * 1024 * 1024;

void send(QTcpSocket *client, const QByteArray &command, const Params &params = {},
          const QByteArray &body = QByteArray())
{
    // Callbacks rely on this check: a client that left while Octave was working is a null or
    // unconnected socket, and its reply is dropped.
    if (!client || client->state() != QAbstractSocket::ConnectedState)
        return;
    OctaveAction action;
    action.command = command;
    action.params = params;
    action.body = body;
    client->write(packOctaveFrame(action));
}

QByteArray failureText(const OctaveSession::Result &result)
{
    return "Octave server: " + result.error.toUtf8()
           + "; its variables are gone, the next command starts a new Octave.\n";
}

// "x" as the cell texts of one part, in the order Octave printed them.
QList<QByteArray> cells(const QByteArray &text)
{
    // Line breaks count as white space here, so "1\n2\n" gives the cells "1" and "2". Splitting an
    // empty text would give one empty cell, hence the test below.
    const QByteArray simple = text.simplified();
    return simple.isEmpty() ? QList<QByteArray>() : simple.split(' ');
}

} // namespace

OctaveServer::OctaveServer(OctaveSession *octave, QObject *parent)
    : QObject(parent), m_octave(octave)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &OctaveServer::onNewConnection);
}

QByteArray OctaveServer::refusalText()
{
    return "The Octave server serves only the user who started it, and this connection comes "
           "from another user: start a server of your own on another port.\n";
}

// getVariable() pastes the name into Octave code, so this check has to come first. The first
// character may not be a digit and at most 62 follow it: "x_1" matches, "1x" and an empty name do
// not.
bool OctaveServer::isVariableName(const QByteArray &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

bool OctaveServer::listen(const QHostAddress &address, quint16 port)
{
    m_lastError.clear();
    if (!address.isLoopback()) {
        m_lastError = QStringLiteral("%1 is not a loopback address: the server runs the code it is "
                                     "sent, so it listens on loopback only")
                          .arg(address.toString());
        return false;
    }
    if (!m_listener.listen(address, port)) {
        m_lastError = QStringLiteral("can't listen on %1 port %2: %3")
                          .arg(address.toString())
                          .arg(port)
                          .arg(m_listener.errorString());
        return false;
    }
    return true;
}

bool OctaveServer::isOwnUsersConnection(QTcpSocket *socket, uint &uid) const
{
    if (!socket->peerAddress().isLoopback())
        return false;
    // The lookup leaves uid as it was when it finds no owner, and the connection is then refused
    // like that of another user.
    return LoopbackPeerUid::lookup(socket->localAddress(), socket->localPort(), socket->peerAddress(),
                                   socket->peerPort(), uid)
           && uid == uint(::geteuid());
}

void OctaveServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so they are taken until none
    // is left.
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Marks an owner that was not found, which the warning below prints as -1.
        uint uid = uint(-1);
        if (!isOwnUsersConnection(socket, uid)) {
            qWarning("refused a connection from port %u (uid %d)", socket->peerPort(),
                     uid == uint(-1) ? -1 : int(uid));
            refuse(socket);
            continue;
        }
        serve(socket);
    }
}

void OctaveServer::refuse(QTcpSocket *socket)
{
    // Told why, and then only our side is closed: what it sent is read and dropped, since
    // closing with bytes unread would reset the connection before the reason arrives.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    send(socket, "raw_err", {}, refusalText());
    // The shutdown below goes past Qt straight to the descriptor, so the reason has to leave Qt's
    // own buffer first.
    socket->flush();
    ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    // Ends a refused client that does not close its side within ten seconds. With the socket as
    // context, the timer does nothing once the socket is deleted.
    QTimer::singleShot(10000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void OctaveServer::serve(QTcpSocket *socket)
{
    qInfo("client connected from port %u", socket->peerPort());
    // A child of the socket, so it is deleted together with the connection it parses.
    auto *parser = new OctaveStreamParser(socket);
    connect(socket, &QTcpSocket::readyRead, parser, [socket, parser] {
        parser->appendBytes(socket->readAll());
    });
    connect(parser, &OctaveStreamParser::newPendingAction, this,
            [this, socket, parser] { onActionReady(socket, parser); });
    connect(parser, &OctaveStreamParser::protocolError, socket, [socket](const QString &text) {
        // A length no client sends: what follows cannot be framed, so the connection goes.
        qWarning("dropping the client on port %u: %s", socket->peerPort(), qUtf8Printable(text));
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::disconnected, this,
            [socket] { qInfo("client on port %u left", socket->peerPort()); });
    // Bytes that came before readyRead was connected may raise no further signal, so they are
    // fetched here, after the parser's own signals are connected.
    if (socket->bytesAvailable() > 0)
        parser->appendBytes(socket->readAll());
}

void OctaveServer::onActionReady(QTcpSocket *socket, OctaveStreamParser *parser)
{
    Request request;
    request.client = socket;
    // The parser signals once per action, so taking one action per call keeps queue and signals in
    // step.
    request.action = parser->takeAction();
    const QByteArray &command = request.action.command;
    if (command != "exec" && command != "list_oct_vars" && command != "get_oct_var") {
        // Printed in hex, since the command is whatever bytes the client sent; 64 bytes give at
        // most 128 digits. An unknown command gets no reply.
        qWarning("ignoring the command \"%s\"", command.left(64).toHex().constData());
        return;
    }
    m_requests.enqueue(request);
    runNext();
}

void OctaveServer::runNext()
{
    if (m_busy || m_requests.isEmpty())
        return;
    // Set before the handler starts, because a handler can finish within this call: getVariable()
    // calls done() directly for a bad name, which enters runNext() again.
    m_busy = true;
    const Request request = m_requests.dequeue();
    if (request.action.command == "exec")
        exec(request);
    else if (request.action.command == "list_oct_vars")
        listVariables(request);
    else
        getVariable(request);
}

void OctaveServer::done()
{
    m_busy = false;
    runNext();
}

void OctaveServer::exec(const Request &request)
{
    // The echo goes out before Octave runs the code, so the client sees it ahead of the output.
    // The order is then raw_out, raw_err and exec_done, and exec_done follows a failed run too.
    send(request.client, "exec_echo", {}, request.action.body);
    QPointer<QTcpSocket> client = request.client;
    Params doneParams;
    // Returned only if the client sent one, even when its value is empty.
    if (request.action.params.contains("cmd_id"))
        doneParams.insert("cmd_id", request.action.params.value("cmd_id"));
    QPointer<OctaveServer> self(this);
    m_octave->run(request.action.body, [self, client, doneParams](const OctaveSession::Result &result) {
        if (!result.out.isEmpty())
            send(client, "raw_out", {}, result.out);
        if (!result.err.isEmpty())
            send(client, "raw_err", {}, result.err);
        if (!result.ok)
            send(client, "raw_err", {}, failureText(result));
        send(client, "exec_done", doneParams);
        if (self)
            self->done();
    });
}

void OctaveServer::listVariables(const Request &request)
{
    QPointer<QTcpSocket> client = request.client;
    QPointer<OctaveServer> self(this);
    // who(){:} expands to one argument per name and printf repeats its format for each, so x and y
    // come back as "x|y|" once the newline is trimmed.
    m_octave->run("printf('%s|', who(){:}); printf('\\n');\n",
                  [self, client](const OctaveSession::Result &result) {
                      if (!result.ok)
                          send(client, "raw_err", {}, failureText(result));
                      send(client, "oct_vars_list", {}, result.ok ? result.out.trimmed() : QByteArray());
                      if (self)
                          self->done();
                  });
}

// Works in two runs: the first asks for class, size and kind, the second prints the values. m_busy
// stays set across both, so no other client's request can change the variable in between.
void OctaveServer::getVariable(const Request &request)
{
    QPointer<QTcpSocket> client = request.client;
    QPointer<OctaveServer> self(this);
    const QByteArray name = request.action.params.value("name");
    // What a name without a variable gets.
    Params none{{"name", name}, {"class", ""}, {"dimension", "0x0"}, {"isComplex", "0"}};
    // Answered like a missing variable, without asking Octave.
    if (!isVariableName(name)) {
        send(client, "oct_var", none);
        done();
        return;
    }
    // Kind: "c" a character matrix, "n" a numeric or logical matrix, "o" anything else.
    const QByteArray info =
        "if exist('" + name + "', 'var') == 1\n"
        "  printf('%s\\n%d\\n%d\\n%d\\n', class(" + name + "), rows(" + name + "), columns(" + name
        + "), iscomplex(" + name + "));\n"
          "  if ischar(" + name + ") && ndims(" + name + ") == 2\n"
          "    printf('c\\n');\n"
          "  elseif (isnumeric(" + name + ") || islogical(" + name + ")) && ndims(" + name + ") == 2\n"
          "    printf('n\\n');\n"
          "  else\n"
          "    printf('o\\n');\n"
          "  end\n"
          "end\n";
    m_octave->run(info, [self, client, name, none](const OctaveSession::Result &result) {
        if (!self)
            return;
        const QList<QByteArray> lines = result.out.split('\n');
        bool rowsOk = false;
        bool columnsOk = false;
        const qint64 rows = lines.value(1).toLongLong(&rowsOk);
        const qint64 columns = lines.value(2).toLongLong(&columnsOk);
        // A 2x3 real matrix prints "double", "2", "3", "0" and "n", which split into six pieces
        // with the empty one after the last newline. A missing variable prints nothing and gives a
        // single piece, so it ends here with the reply for no variable.
        if (!result.ok || lines.size() < 5 || !rowsOk || !columnsOk || rows < 0 || columns < 0) {
            if (!result.ok)
                send(client, "raw_err", {}, failureText(result));
            send(client, "oct_var", none);
            self->done();
            return;
        }
        const bool complex = lines.value(3) == "1";
        const QByteArray kind = lines.value(4);
        Params params{{"name", name},
                      {"class", lines.value(0)},
                      {"dimension", QByteArray::number(rows) + 'x' + QByteArray::number(columns)},
                      {"isComplex", complex ? "1" : "0"}};
        // Cell arrays, structs and arrays of more than two dimensions, for example, are described
        // by class and size alone.
        if (kind == "o") {
            send(client, "oct_var", params, "\n\n");
            self->done();
            return;
        }
        // Checked before any value is printed. The limit is 8388608 cells: 2000x4000 passes,
        // 3000x3000 does not.
        if (rows * columns > maxValueCells) {
            send(client, "raw_err", {},
                 "Octave server: " + name + " has more cells than a table can take.\n");
            send(client, "oct_var", params, "\n\n");
            self->done();
            return;
        }
        QByteArray code;
        if (kind == "c") {
            code = "printf('%s\\n', cellstr(" + name + "){:});\n";
        } else {
            // Row by row (Octave keeps columns together, hence the transpose), at full precision.
            code = "printf('%.17g\\n', real(full(double(" + name + "))).');\n";
            // The line "i" separates the two parts, and the imaginary values follow in the same
            // row order as the real ones.
            if (complex)
                code += "printf('i\\n'); printf('%.17g\\n', imag(full(double(" + name + "))).');\n";
        }
        self->m_octave->run(code, [self, client, params, kind, rows, columns,
                                   complex](const OctaveSession::Result &value) {
            if (!self)
                return;
            // The first run succeeded, so class and size are still reported, without values.
            if (!value.ok) {
                send(client, "raw_err", {}, failureText(value));
                send(client, "oct_var", params, "\n\n");
                self->done();
                return;
            }
            if (kind == "c") {
                send(client, "oct_var", params, '\n' + value.out);
                self->done();
                return;
            }
            // Only a line that is exactly "i" matches, and split + 3 skips it. For a 1x2 matrix,
            // "1\n2\ni\n-3\n4\n" splits at 3 into "1\n2" and "-3\n4\n", which become the cells
            // "1-3i" and "2+4i".
            const int split = value.out.indexOf("\ni\n");
            const QList<QByteArray> real = cells(complex && split >= 0 ? value.out.left(split) : value.out);
            const QList<QByteArray> imaginary =
                complex && split >= 0 ? cells(value.out.mid(split + 3)) : QList<QByteArray>();
            QList<QByteArray> lines;
            for (qint64 r = 0; r < rows; ++r) {
                QList<QByteArray> row;
                for (qint64 c = 0; c < columns; ++c) {
                    // The values came row by row: in a 2x3 matrix, row 1, column 0 is value 3.
                    // value() gives an empty cell where Octave printed fewer than expected.
                    const int at = int(r * columns + c);
                    QByteArray cell = real.value(at);
                    if (complex) {
                        const QByteArray im = imaginary.value(at);
                        // A negative part brings its own sign, so a plus is added only to the
                        // others.
                        cell += (im.startsWith('-') ? QByteArray() : QByteArray("+")) + im + 'i';
                    }
                    row.append(cell);
                }
                lines.append(row.join(' '));
            }
            // One line per row, cells separated by spaces, after a leading newline: a 2x2 matrix
            // gives "\n1 2\n3 4\n".
            send(client, "oct_var", params, '\n' + lines.join('\n') + '\n');
            self->done();
        });
    });
}
