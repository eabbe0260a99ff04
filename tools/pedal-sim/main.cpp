// loopdesk-pedal-sim: the pedal side of the protocol on a pseudo-terminal, for tests, benchmarks
// and running Loopdesk without hardware. See the README for its options and commands.

#include "link/usbidentity.h"
#include "simcodec.h"
#include "simfaults.h"
#include "simpedal.h"
#include "simseed.h"
#include "simstorage.h"
#include "simsysfs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = sim::Clock;
using sim::Chunk;

// Set by the SIGINT and SIGTERM handler and by the quit command; run checks it once per poll
// round, so a stop takes effect after the current round finishes.
volatile std::sig_atomic_t g_stop = 0;

// Plays the pedal's end of the serial link. It reads requests from the master side of a
// pseudo-terminal, hands them to sim::Pedal, and writes the replies back on a timed queue shaped
// by the fault settings. It also takes text commands from stdin and from an optional Unix socket.
// plug must succeed before run does anything on the device.
class Simulator {
public:
    Simulator(sim::Storage& storage, sim::Pedal& pedal)
        : m_storage(storage)
        , m_pedal(pedal)
    {
    }
    // unplug also removes the sysfs entries, so a fake tree does not list a pedal that no longer
    // exists.
    ~Simulator()
    {
        unplug();
        for (const auto& client : m_controlClients)
            ::close(client.first);
        // The socket file is unlinked only if listen got as far as creating a socket.
        if (m_listen >= 0) {
            ::close(m_listen);
            ::unlink(QFile::encodeName(m_strControlPath).constData());
        }
    }

    // Public so that main can fill it from options; command and onBytes change it at run time, and
    // some faults clear themselves after firing once.
    sim::Faults faults;
    QString strSysfsRoot;
    bool bDecoy = false;
    QString strTtyName = QStringLiteral("ttyACM1");
    // Counts every request passed to the pedal, including ones whose answer is then dropped;
    // status reports it.
    int iAnswered = 0;
    bool bQuitOnEof = false;
    // Benchmark floor: bytes from the client are written straight back, nothing is decoded.
    bool bEcho = false;

    bool plug()
    {
        // If posix_openpt succeeds but grantpt or unlockpt fails, m_master stays set, so plugged()
        // reports true even though plug returned false.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return false;
        // ptsname gives a path such as /dev/pts/3; pedalDevice cuts the first five characters from
        // it.
        m_strPath = QString::fromLocal8Bit(::ptsname(m_master));
        // Holding the client side open ourselves keeps the master readable while no client is
        // connected. Raw mode is set once, here, before any client opens the device.
        m_slave = ::open(qPrintable(m_strPath), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return false;
        termios tio {};
        // If tcgetattr fails, the terminal keeps its default line discipline and no error is
        // reported.
        if (::tcgetattr(m_slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_slave, TCSANOW, &tio);
        }
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // A client opening the port is what raising DTR is to the pedal: it starts a fresh
        // request (a client killed in the middle of writing one leaves its start behind).
        if (m_opens < 0)
            m_opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The watch is added after our own open of the client side, so that open is not taken for
        // a client.
        if (m_opens >= 0)
            m_openWatch = ::inotify_add_watch(m_opens, qPrintable(m_strPath), IN_OPEN);
        writeSysfs();
        return true;
    }

    // A new client opened the port since the last look: a request left unfinished is dropped.
    void noticeOpens()
    {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        // Drains every queued event; a single open anywhere in the batch is enough, because what
        // matters is whether any client opened, not how many did.
        while (m_opens >= 0 && ::read(m_opens, events, sizeof events) > 0)
            opened = true;
        // When a client opens the port and no partial request is buffered, nothing needs dropping.
        if (opened && !m_in.isEmpty()) {
            std::fprintf(stderr,
                "pedal-sim: port opened again, dropping %lld bytes of an unfinished request\n",
                qlonglong(m_in.size()));
            m_in.clear();
        }
    }

    // Safe to call when already unplugged. Both sysfs entries are removed even if no decoy was
    // written.
    void unplug()
    {
        if (!strSysfsRoot.isEmpty()) {
            sim::removeSysfsDevice(strSysfsRoot, pedalDevice());
            sim::removeSysfsDevice(strSysfsRoot, decoyDevice());
        }
        if (m_openWatch >= 0)
            ::inotify_rm_watch(m_opens, m_openWatch);
        m_openWatch = -1;
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
        // Pending input and queued answers are dropped so that nothing from the old port reaches a
        // client of the next one.
        m_in.clear();
        m_out.clear();
    }

    bool plugged() const { return m_master >= 0; }
    const QString& path() const { return m_strPath; }

    void writeSysfs()
    {
        // Nothing is written while unplugged, so a later sysfs command does not list a device that
        // has no terminal behind it.
        if (strSysfsRoot.isEmpty() || !plugged())
            return;
        sim::writeSysfsDevice(strSysfsRoot, pedalDevice());
        if (bDecoy)
            sim::writeSysfsDevice(strSysfsRoot, decoyDevice());
    }

    int run();
    // Accepts control commands on a Unix socket as well as on standard input.
    bool listen(const QString& strPath);

private:
    void answerLines(QByteArray& pending, int iReplyFd);
    sim::SysfsDevice pedalDevice() const
    {
        // The second field comes from the pty path without its first five characters, e.g.
        // /dev/pts/3 becomes pts/3.
        return {strTtyName, m_strPath.mid(5), tarvousb::kVendorId, tarvousb::kProductId, 2};
    }
    static sim::SysfsDevice decoyDevice()
    {
        // Another maker's adapter, named so that it is listed before the pedal.
        return {QStringLiteral("ttyACM0"), QStringLiteral("ttyACM0"), 0x0403, 0x6001, 1};
    }

    void onBytes(const char* p, qsizetype n);
    void queue(const QByteArray& message, int iExtraDelayMs = 0);
    void flushDue();
    QString command(const QString& line);
    int pollTimeoutMs() const;

    sim::Storage& m_storage;
    sim::Pedal& m_pedal;
    int m_master = -1;
    int m_slave = -1;
    int m_opens = -1; // inotify: clients opening the port
    int m_openWatch = -1;
    QString m_strPath;
    QByteArray m_in;
    // Chunks are kept in write order; each carries the time from which it may be written.
    std::deque<Chunk> m_out;
    quint32 m_iEvent = 0;
    int m_listen = -1;
    QString m_strControlPath;
    std::vector<std::pair<int, QByteArray>> m_controlClients;
};

// Every chunk gets the global delay from faults plus any per-call extra; queueMessage uses faults
// to decide how the message is split.
void Simulator::queue(const QByteArray& message, int iExtraDelayMs)
{
    sim::queueMessage(
        m_out, faults, message, Clock::now() + std::chrono::milliseconds(faults.iDelayMs + iExtraDelayMs));
}

// Requests arrive as a 2-byte id, a 4-byte length, then a 4-byte serial and the payload. The
// length covers the serial and the payload, so a request takes 6 + length bytes. For example,
// length 12 means an 8-byte payload and 18 bytes consumed.
void Simulator::onBytes(const char* p, qsizetype n)
{
    m_in.append(p, n);
    while (m_in.size() >= sim::kRequestHeader) {
        sim::Reader header(m_in);
        const quint16 id = header.u16();
        const quint32 length = header.u32();
        const quint32 serial = header.u32();
        // A length below 4 cannot hold the serial, and one above the maximum can never be buffered
        // in full. Either way resynchronising is impossible, so the whole buffer goes.
        if (length < 4 || length > sim::kMaxRequestLength) {
            std::fprintf(
                stderr, "pedal-sim: invalid request header, dropping %lld bytes\n", qlonglong(m_in.size()));
            m_in.clear();
            return;
        }
        // The request is incomplete; the rest arrives in a later read and is appended to m_in.
        if (m_in.size() < 6 + qsizetype(length))
            return;
        const QByteArray payload = m_in.mid(sim::kRequestHeader, length - 4);
        m_in.remove(0, 6 + length);
        // The request is consumed but never answered, and it is not counted in iAnswered.
        if (id == sim::WhoAmI && faults.bNoWhoAmI)
            continue;
        bool bBlink = false;
        // iAtCount counts down on each request whose content path ends in the suffix; the action
        // fires on the one that brings it to zero. Clearing the suffix makes it fire only once.
        if (!faults.strAtSuffix.isEmpty() && m_pedal.contentPath(id, payload).endsWith(faults.strAtSuffix)
            && --faults.iAtCount <= 0) {
            const QString at = faults.strAtCommand;
            faults.strAtSuffix.clear();
            if (at == QLatin1String("unplug")) {
                // Gone before this request is answered; nothing after it arrives either.
                unplug();
                return;
            }
            if (at == QLatin1String("card blink")) {
                // The card is out for this one request only, as when it moves in its slot.
                bBlink = m_storage.cardPresent();
                m_storage.setCardPresent(false);
            } else {
                // Any other text runs as if it had been typed as a command; its answer is
                // discarded.
                command(at);
            }
        }
        const sim::Pedal::Reply reply = m_pedal.handle(id, serial, payload);
        if (bBlink)
            m_storage.setCardPresent(true);
        ++iAnswered;
        // The request is still handled, so any changes it makes to storage stay; only its output
        // is withheld, including async notices and follow-up messages. With iDropAt 3, the third
        // answered request since the setting goes silent, and then the fault turns off.
        if (faults.iDropAt > 0 && ++faults.iSinceDrop == faults.iDropAt) {
            faults.iDropAt = 0;
            continue;
        }
        // Applies once, to the next request with that id.
        if (faults.iDropAnswerTo == int(id)) {
            faults.iDropAnswerTo = -1;
            continue;
        }
        int iExtraDelayMs = 0;
        // The extra delay is given only to the main response. Notices and garbage queued before it
        // keep the base delay, and chunks are written in queue order, so they still wait behind
        // it.
        if (faults.iLateTo == int(id)) {
            faults.iLateTo = -1;
            iExtraDelayMs = faults.iLateMs;
        }
        if (faults.bAsync) {
            // Each answer gets a fresh event number, and the property value mirrors whether a card
            // is present at this moment.
            queue(sim::Writer(sim::Event).u32(1).u64(++m_iEvent).finish());
            queue(
                sim::Writer(sim::PropertyChanged).u8(0).u16(5).u32(m_storage.cardPresent() ? 1 : 0).finish());
        }
        if (faults.bGarbage)
            queue(QByteArray::fromHex("0790 00000000")); // identifier above the valid range
        queue(reply.response, iExtraDelayMs);
        if (faults.bTwice)
            queue(reply.response);
        if (faults.iFlood > 0) {
            // Answers to a serial number no request has, written after the real one.
            QByteArray stray = sim::Writer(sim::Success).u32(0xFFFFFFF0U).finish();
            QByteArray flood;
            flood.reserve(stray.size() * faults.iFlood);
            for (int i = 0; i < faults.iFlood; ++i)
                flood.append(stray);
            faults.iFlood = 0;
            queue(flood);
        }
        // Follow-up messages from the pedal always come after the response, with the base delay.
        for (const QByteArray& after : reply.after)
            queue(after);
    }
}

// Only the front chunk is checked, so a chunk that is due waits behind an earlier one that is not.
// This keeps the byte order the queue defines.
void Simulator::flushDue()
{
    const Clock::time_point now = Clock::now();
    while (plugged() && !m_out.empty() && m_out.front().due <= now) {
        Chunk& c = m_out.front();
        const ssize_t w = ::write(m_master, c.bytes.constData(), size_t(c.bytes.size()));
        // EAGAIN from the non-blocking master. Because the queue is not empty, run sets POLLOUT
        // and comes back when there is room.
        if (w < 0)
            return; // full: poll for room
        c.bytes.remove(0, w);
        // A partial write keeps the rest at the front, so no later chunk can overtake it.
        if (!c.bytes.isEmpty())
            return;
        m_out.pop_front();
    }
}

int Simulator::pollTimeoutMs() const
{
    // With nothing queued, poll still wakes every 200 ms to check g_stop and the signal flag set
    // by EINTR.
    if (m_out.empty())
        return 200;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(m_out.front().due - Clock::now());
    // Rounds up to whole milliseconds so poll does not wake before the chunk is due; for example,
    // 1200 µs left gives 2 ms. An overdue chunk gives 0.
    return wait.count() <= 0 ? 0 : int((wait.count() + 999) / 1000);
}

QString Simulator::command(const QString& line)
{
    // Splitting on single spaces and skipping empty parts makes runs of spaces harmless; a blank
    // line yields no answer at all.
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return {};
    const QString cmd = w.first().toLower();
    const QString arg = w.size() > 1 ? w.at(1) : QString();
    // A bare command or "on" or "1" means on; any other argument, such as "off", means off.
    auto onOff = [&arg](bool& b) {
        b = arg.isEmpty() || arg == QLatin1String("on") || arg == QLatin1String("1");
        return QStringLiteral("ok");
    };
    // Fault commands are tried first, so a word that sim::setFault accepts never reaches the
    // commands below.
    if (const std::optional<QString> answer = sim::setFault(faults, w))
        return *answer;
    if (cmd == QLatin1String("stale")) {
        // What a client killed in the middle of an answer leaves on the line: the start of a
        // read answer whose announced body never comes whole.
        const int bytes = qBound(1, arg.isEmpty() ? 200 : arg.toInt(), 4000);
        QByteArray answer = sim::Writer(sim::ReadAnswer)
                                .u32(0xFFFFFFF1U)
                                .u64(1)
                                .u32(sim::kMaxBlock)
                                .raw(QByteArray(sim::kMaxBlock, '\x5a'))
                                .finish();
        queue(answer.left(bytes));
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("corrupt")) {
        m_pedal.iCorruptWrites = arg.isEmpty() ? 1 : qMax(0, arg.toInt());
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("nomem")) {
        m_pedal.iNoMemoryWrites = arg.isEmpty() ? 1 : qMax(0, arg.toInt());
        return QStringLiteral("ok");
    }
    // The first argument picks the card base if it is "card" and the internal base otherwise; "-"
    // as the value clears it.
    if (cmd == QLatin1String("base") && w.size() >= 3) {
        const QString text = w.at(2) == QLatin1String("-") ? QString() : w.at(2);
        (arg == QLatin1String("card") ? m_pedal.strCardBase : m_pedal.strInternalBase) = text;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("trace")) {
        m_pedal.strTracePath = arg == QLatin1String("off") ? QString() : arg;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("echo"))
        return onOff(bEcho);
    if (cmd == QLatin1String("hostile"))
        return onOff(m_pedal.bHostileNames);
    if (cmd == QLatin1String("inflate")) {
        // Negative or unparsable sizes become 0.
        m_pedal.iInflateOpenSize = qMax(0LL, arg.toLongLong());
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("fail")) {
        bool ok = false;
        // Base 0 accepts both decimal and 0x-prefixed hex. Unparsable text gives -1, which turns
        // the failure off.
        const int id = arg.toInt(&ok, 0);
        m_pedal.iFailRequestId = ok ? id : -1;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("fail-prop")) {
        bool ok = false;
        const int key = arg.toInt(&ok, 0);
        m_pedal.iFailProperty = ok ? key : -1;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("channels")) {
        m_pedal.setChannels(arg.toInt());
        return QStringLiteral("ok");
    }
    // Resets the fault settings and the pedal's failure switches only. Echo mode, card presence,
    // trace path, name, bases and channels keep their current values.
    if (cmd == QLatin1String("clear")) {
        faults = sim::Faults();
        m_pedal.bHostileNames = false;
        m_pedal.iInflateOpenSize = 0;
        m_pedal.iFailRequestId = -1;
        m_pedal.iCorruptWrites = 0;
        m_pedal.iNoMemoryWrites = 0;
        m_pedal.iFailProperty = -1;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("card")) {
        // "card" alone inserts the card, and "card off" removes it.
        bool b = true;
        onOff(b);
        m_storage.setCardPresent(b);
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("name")) {
        // Keeps everything after the command word, spaces included, so a name may contain several
        // words.
        m_pedal.deviceName = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
        return QStringLiteral("ok");
    }
    // "card" or "external" selects the card folder, and anything else the internal one. The count
    // is clamped to the model's slots, and the length defaults to 0.5 s. The answer reports how
    // many slots seedSlots reports as seeded.
    if (cmd == QLatin1String("seed") && w.size() >= 3) {
        const bool bCard = arg == QLatin1String("card") || arg == QLatin1String("external");
        const QString folder = bCard ? m_storage.cardFolder() : m_storage.internalFolder();
        const int n = qBound(0, w.at(2).toInt(), m_pedal.model().slots);
        const double seconds = w.size() > 3 ? w.at(3).toDouble() : 0.5;
        const int done = sim::seedSlots(folder, n, m_pedal.model().name, m_pedal.model().channels, seconds);
        return QStringLiteral("ok %1").arg(done);
    }
    if (cmd == QLatin1String("sysfs")) {
        // The pedal entry is removed from the old root, and then the entries are written under the
        // new one. An empty argument only removes them.
        if (!strSysfsRoot.isEmpty())
            sim::removeSysfsDevice(strSysfsRoot, pedalDevice());
        strSysfsRoot = arg;
        writeSysfs();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("decoy")) {
        bDecoy = true;
        writeSysfs();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("unplug")) {
        unplug();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("replug")) {
        unplug();
        // The new terminal may have a different path, so the answer gives it.
        return plug() ? QStringLiteral("ok ") + m_strPath
                      : QStringLiteral("error cannot open a pseudo-terminal");
    }
    if (cmd == QLatin1String("status")) {
        return QStringLiteral("ok answered=%1 open-files=%2 loop-update=%3 plugged=%4 path=%5")
            .arg(iAnswered)
            .arg(m_storage.openCount())
            .arg(m_pedal.loopUpdateDepth)
            .arg(plugged() ? 1 : 0)
            .arg(m_strPath);
    }
    if (cmd == QLatin1String("quit")) {
        g_stop = 1;
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown command: ") + cmd;
}

bool Simulator::listen(const QString& strPath)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(strPath);
    // The path plus its terminating NUL must fit in sun_path; the struct is zeroed, so the NUL is
    // already there.
    if (path.size() >= qsizetype(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ::unlink(path.constData());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listen, 4) != 0)
        return false;
    m_strControlPath = strPath;
    return true;
}

// Answers every complete line in pending and leaves a trailing partial line for the next read. A
// command with an empty answer sends no reply.
void Simulator::answerLines(QByteArray& pending, int iReplyFd)
{
    qsizetype nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
        pending.remove(0, nl + 1);
        const QByteArray answer = command(line).toUtf8();
        if (answer.isEmpty())
            continue;
        if (iReplyFd == STDOUT_FILENO) {
            std::printf("%s\n", answer.constData());
            std::fflush(stdout);
        } else {
            const QByteArray out = answer + '\n';
            // A failed write to a control client is ignored; SIGPIPE is ignored in main, so a
            // client that has gone away cannot end the process.
            [[maybe_unused]] const ssize_t w = ::write(iReplyFd, out.constData(), size_t(out.size()));
        }
    }
}

// Returns 1 only when poll fails for a reason other than a signal, and 0 when stopped by g_stop or
// by end of input with --quit-on-eof.
int Simulator::run()
{
    QByteArray stdinLine;
    bool bStdinOpen = true;
    char buf[65536];
    while (!g_stop) {
        // Order: stdin, the device, the control socket, then its connections.
        std::vector<pollfd> fds;
        // poll skips entries whose descriptor is negative, so closed or unplugged inputs keep
        // their fixed index without being watched.
        fds.push_back({bStdinOpen ? STDIN_FILENO : -1, POLLIN, 0});
        // POLLOUT is requested only when something is queued, otherwise poll would keep waking up
        // for a writable master.
        fds.push_back({plugged() ? m_master : -1, short(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0});
        fds.push_back({m_listen, POLLIN, 0});
        for (const auto& client : m_controlClients)
            fds.push_back({client.first, POLLIN, 0});
        const int r = ::poll(fds.data(), nfds_t(fds.size()), pollTimeoutMs());
        if (r < 0 && errno != EINTR)
            return 1;
        // POLLHUP is included so that an end of input is read as 0 and noticed, instead of poll
        // reporting it forever.
        if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                // With --quit-on-eof a fixture that dies takes the simulator with it.
                bStdinOpen = false;
                if (bQuitOnEof)
                    break;
            } else {
                stdinLine.append(buf, n);
                answerLines(stdinLine, STDOUT_FILENO);
            }
        }
        // Checking plugged() first matters because a command read from stdin in this same round
        // may have unplugged the device.
        if (plugged() && r > 0 && (fds[1].revents & POLLIN)) {
            // An open is noted before the opener can write: looked at first, it never drops
            // the new client's own bytes.
            noticeOpens();
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            // Echo mode bypasses the decoder and the fault queue; the bytes are due at once.
            if (n > 0 && bEcho)
                m_out.push_back({QByteArray(buf, n), Clock::now()});
            else if (n > 0)
                onBytes(buf, n);
        }
        if (r > 0 && m_listen >= 0 && (fds[2].revents & POLLIN)) {
            // The new client is added to the list after fds was built, so it is first polled in
            // the next round.
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0)
                m_controlClients.emplace_back(c, QByteArray());
        }
        for (size_t i = 3; r > 0 && i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            // The client is looked up by descriptor because m_controlClients can shrink while this
            // loop runs, which shifts the positions of later clients.
            auto it = std::find_if(m_controlClients.begin(), m_controlClients.end(),
                [fd = fds[i].fd](const auto& c) { return c.first == fd; });
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                m_controlClients.erase(it);
                continue;
            }
            it->second.append(buf, n);
            answerLines(it->second, it->first);
        }
        // Runs every round, whether poll timed out or returned events, so due chunks go out even
        // if nothing was read.
        flushDue();
    }
    return 0;
}

// Only sets the flag; the loop notices it after poll returns, which a signal makes happen early
// with EINTR.
void onSignal(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loopdesk-pedal-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated Tarvo pedal on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption model(QStringLiteral("model"),
        QStringLiteral("Model: ") + sim::modelNames().join(QStringLiteral(", ")), QStringLiteral("name"),
        QStringLiteral("Tarvo Kiro ZR"));
    const QCommandLineOption root(QStringLiteral("root"),
        QStringLiteral("Folder for the memories (default: a temporary folder)."), QStringLiteral("dir"));
    const QCommandLineOption internal(
        QStringLiteral("internal"), QStringLiteral("Folder of the internal memory."), QStringLiteral("dir"));
    const QCommandLineOption card(
        QStringLiteral("card"), QStringLiteral("Folder of the memory card."), QStringLiteral("dir"));
    const QCommandLineOption noCard(
        QStringLiteral("no-card"), QStringLiteral("Start without a memory card."));
    const QCommandLineOption internalKiB(
        QStringLiteral("internal-kib"), QStringLiteral("Internal capacity in KiB."), QStringLiteral("n"));
    const QCommandLineOption cardKiB(
        QStringLiteral("card-kib"), QStringLiteral("Card capacity in KiB."), QStringLiteral("n"));
    const QCommandLineOption seedInternal(
        QStringLiteral("seed-internal"), QStringLiteral("Seed n internal slots."), QStringLiteral("n"));
    const QCommandLineOption seedCard(
        QStringLiteral("seed-card"), QStringLiteral("Seed n card slots."), QStringLiteral("n"));
    const QCommandLineOption seconds(QStringLiteral("seed-seconds"),
        QStringLiteral("Length of seeded audio."), QStringLiteral("s"), QStringLiteral("0.5"));
    const QCommandLineOption sysfs(
        QStringLiteral("sysfs"), QStringLiteral("Write a fake sysfs tree here."), QStringLiteral("dir"));
    const QCommandLineOption decoy(
        QStringLiteral("decoy"), QStringLiteral("Also list a serial device of another maker."));
    const QCommandLineOption tty(QStringLiteral("tty-name"),
        QStringLiteral("Terminal name in the sysfs tree."), QStringLiteral("name"),
        QStringLiteral("ttyACM1"));
    const QCommandLineOption delay(
        QStringLiteral("delay"), QStringLiteral("Delay every response by ms."), QStringLiteral("ms"));
    const QCommandLineOption noWho(QStringLiteral("no-whoami"), QStringLiteral("Never answer who-am-I."));
    const QCommandLineOption drop(
        QStringLiteral("drop"), QStringLiteral("Drop the k-th response."), QStringLiteral("k"));
    const QCommandLineOption twice(QStringLiteral("twice"), QStringLiteral("Answer every request twice."));
    const QCommandLineOption trickle(
        QStringLiteral("trickle"), QStringLiteral("Write responses one byte at a time."));
    const QCommandLineOption chunk(QStringLiteral("chunk"),
        QStringLiteral("Write responses in pieces of n bytes (a slow line)."), QStringLiteral("n"));
    const QCommandLineOption chunkDelay(QStringLiteral("chunk-delay-ms"),
        QStringLiteral("Pause between the pieces of --chunk."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption garbage(
        QStringLiteral("garbage"), QStringLiteral("Send an invalid header before each response."));
    const QCommandLineOption async(
        QStringLiteral("async"), QStringLiteral("Send notifications before each response."));
    const QCommandLineOption control(QStringLiteral("control"),
        QStringLiteral("Also take commands on this Unix socket."), QStringLiteral("path"));
    const QCommandLineOption traceFile(QStringLiteral("trace"),
        QStringLiteral("Append loop-update commands and file changes to this file."), QStringLiteral("file"));
    const QCommandLineOption quitOnEof(
        QStringLiteral("quit-on-eof"), QStringLiteral("Exit when standard input ends."));
    parser.addOptions({control, traceFile, quitOnEof, model, root, internal, card, noCard, internalKiB,
        cardKiB, seedInternal, seedCard, seconds, sysfs, decoy, tty, delay, noWho, drop, twice, trickle,
        chunk, chunkDelay, garbage, async});
    parser.process(app);

    const sim::Model* pModel = sim::findModel(parser.value(model));
    if (!pModel) {
        std::fprintf(stderr, "unknown model \"%s\"; known: %s\n", qPrintable(parser.value(model)),
            qPrintable(sim::modelNames().join(QStringLiteral(", "))));
        // Exit code 2 marks bad usage, while 1 means the socket or terminal could not be set up.
        return 2;
    }
    // A temporary root is removed when main returns, and seeded memories with it; --root keeps
    // them.
    QTemporaryDir tempRoot;
    const QString base = parser.isSet(root) ? parser.value(root) : tempRoot.path();
    sim::Storage storage(parser.isSet(internal) ? parser.value(internal) : base + QStringLiteral("/internal"),
        parser.isSet(card) ? parser.value(card) : base + QStringLiteral("/card"),
        base + QStringLiteral("/system"));
    storage.setCardPresent(!parser.isSet(noCard));
    sim::Pedal pedal(storage, *pModel);
    pedal.strTracePath = parser.value(traceFile);
    if (parser.isSet(internalKiB))
        pedal.internalCapacityKiB = parser.value(internalKiB).toLongLong();
    if (parser.isSet(cardKiB))
        pedal.cardCapacityKiB = parser.value(cardKiB).toLongLong();
    const double fSeconds = parser.value(seconds).toDouble();
    if (parser.isSet(seedInternal))
        sim::seedSlots(storage.internalFolder(), qBound(0, parser.value(seedInternal).toInt(), pModel->slots),
            pModel->name, pModel->channels, fSeconds);
    if (parser.isSet(seedCard))
        sim::seedSlots(storage.cardFolder(), qBound(0, parser.value(seedCard).toInt(), pModel->slots),
            pModel->name, pModel->channels, fSeconds);

    Simulator simulator(storage, pedal);
    simulator.strSysfsRoot = parser.value(sysfs);
    simulator.bDecoy = parser.isSet(decoy);
    simulator.bQuitOnEof = parser.isSet(quitOnEof);
    simulator.strTtyName = parser.value(tty);
    // Unset numeric options read as 0, which means no delay and, for --drop, no dropped response.
    simulator.faults.iDelayMs = parser.value(delay).toInt();
    simulator.faults.bNoWhoAmI = parser.isSet(noWho);
    simulator.faults.iDropAt = parser.value(drop).toInt();
    simulator.faults.bTwice = parser.isSet(twice);
    if (parser.isSet(trickle))
        sim::setFault(simulator.faults, {QStringLiteral("trickle")});
    if (parser.isSet(chunk))
        simulator.faults.setPieces(parser.value(chunk).toInt(), parser.value(chunkDelay).toInt() * 1000);
    simulator.faults.bGarbage = parser.isSet(garbage);
    simulator.faults.bAsync = parser.isSet(async);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // Started in the background of a terminal: reading stdin then fails instead of stopping us.
    std::signal(SIGTTIN, SIG_IGN);
    // The control socket is set up before the terminal, so a failed listen exits before any sysfs
    // entries are written.
    if (parser.isSet(control) && !simulator.listen(parser.value(control))) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(parser.value(control)));
        return 1;
    }
    if (!simulator.plug()) {
        std::fprintf(stderr, "cannot open a pseudo-terminal\n");
        return 1;
    }
    // The terminal path is the first line on stdout, so a fixture can read it before sending any
    // commands.
    std::printf("%s\n", qPrintable(simulator.path()));
    std::fflush(stdout);
    return simulator.run();
}
