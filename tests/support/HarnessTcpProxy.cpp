/*
 * Forwards TCP from an ephemeral loopback port to one target. One acceptor thread polls the
 * listener, connects each accepted client to the target and starts a Pump thread for the pair. Cut
 * sets cut_, which makes new clients be closed at once, and bumps generation_, which ends every
 * pump started before it. A watch armed by CutOnceCommitted is shared by all pumps under
 * watchMutex_. The destructor stops the acceptor, closes the listener and then joins the pumps.
 */
#include "tests/support/HarnessTcpProxy.h"

#include <array>
#include <type_traits>

#include <SocketApi.h>  // this system's sockets (tests/support/<system>)

namespace {
// Every poll times out after this, so threads see stopping_ or a new generation within about 20
// ms.
constexpr int kPollMs = 20;

// host is read as a dotted IPv4 address by inet_pton.
SocketHandle ConnectTo(const std::string& host, std::uint16_t port) {
    const SocketHandle fd = OpenTcpSocket();
    if (fd == kNoSocket)
        return kNoSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket(fd);
        return kNoSocket;
    }
    return fd;
}

// Moves what is readable on from to to, a copy into moved when given; false when from has ended
// or to failed.
bool Forward(SocketHandle from, SocketHandle to, std::string* moved = nullptr) {
    // One recv of at most 16384 bytes per call, so moved holds only the last chunk read, not the
    // whole stream.
    std::array<char, 16384> buffer;
    const auto n = recv(from, buffer.data(), static_cast<int>(buffer.size()), 0);
    if (n <= 0)
        return false;
    if (moved != nullptr)
        moved->assign(buffer.data(), static_cast<std::size_t>(n));
    // sent takes n's own type without its const, so it compares with n whatever the system's recv
    // returns.
    std::remove_const_t<decltype(n)> sent = 0;
    // send may take fewer bytes than offered, so it is repeated until the whole chunk has gone.
    while (sent < n) {
        const auto m = send(to, buffer.data() + sent, static_cast<int>(n - sent), kSendFlags);
        if (m <= 0)
            return false;
        sent += m;
    }
    return true;
}
}  // namespace

HarnessTcpProxy::HarnessTcpProxy(std::string targetHost, std::uint16_t targetPort)
    : targetHost_(std::move(targetHost)), targetPort_(targetPort) {
    const SocketHandle listener = OpenTcpSocket();
    listener_ = static_cast<std::intptr_t>(listener);
    const int yes = 1;
    // The zeroed address leaves port 0, so the system picks a free port, which getsockname then
    // reads back into port_.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 64);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HarnessTcpProxy::~HarnessTcpProxy() {
    stopping_ = true;
    // The acceptor is joined before pumps_ is walked, so no pump is added while the list is
    // joined.
    acceptor_.join();
    CloseSocket(static_cast<SocketHandle>(listener_));
    std::lock_guard lock(mutex_);
    for (std::thread& pump : pumps_)
        pump.join();
}

void HarnessTcpProxy::Cut() {
    cut_ = true;
    // cut_ alone would only refuse new clients; the generation bump also ends the pumps of open
    // connections.
    ++generation_;
}

void HarnessTcpProxy::Restore() {
    {
        std::lock_guard lock(watchMutex_);
        // The unfired watch is dropped before connections are allowed again, so it cannot strike a
        // connection made after restoring.
        committed_ = nullptr;
    }
    cut_ = false;
}

void HarnessTcpProxy::CutOnceCommitted(std::string statementText, std::function<bool()> committed) {
    std::lock_guard lock(watchMutex_);
    statementText_ = std::move(statementText);
    committed_ = std::move(committed);
}

bool HarnessTcpProxy::WatchesFor(const std::string& request) {
    std::lock_guard lock(watchMutex_);
    // A substring test against the chunk just read; false while no watch is armed.
    return committed_ && request.find(statementText_) != std::string::npos;
}

bool HarnessTcpProxy::ReplyWouldFollowCommit() {
    std::lock_guard lock(watchMutex_);
    // committed runs here, on a pump thread and under watchMutex_. It is cleared after the first
    // true, so only one reply in the proxy's lifetime is swallowed per watch.
    if (!committed_ || !committed_())
        return false;
    committed_ = nullptr;  // once
    return true;
}

void HarnessTcpProxy::AcceptLoop() {
    while (!stopping_) {
        pollfd waiting{static_cast<SocketHandle>(listener_), POLLIN, 0};
        if (PollSockets(&waiting, 1, kPollMs) <= 0)
            continue;
        const SocketHandle client = AcceptSocket(static_cast<SocketHandle>(listener_));
        if (client == kNoSocket)
            continue;
        // While cut, no connection to the target is made, and the client is accepted only to be
        // closed.
        const SocketHandle server = cut_ ? kNoSocket : ConnectTo(targetHost_, targetPort_);
        if (server == kNoSocket) {
            CloseSocket(client);
            continue;
        }
        std::lock_guard lock(mutex_);
        pumps_.emplace_back([this, client, server] {
            Pump(static_cast<std::intptr_t>(client), static_cast<std::intptr_t>(server));
        });
    }
}

void HarnessTcpProxy::Pump(std::intptr_t clientSocket, std::intptr_t serverSocket) {
    const auto client = static_cast<SocketHandle>(clientSocket);
    const auto server = static_cast<SocketHandle>(serverSocket);
    // The generation at the start; a Cut after this ends the loop at its next check.
    const std::uint64_t generation = generation_;
    std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    bool sentWatchedStatement = false;
    std::string request;
    while (!stopping_ && generation_ == generation) {
        if (PollSockets(ends.data(), ends.size(), kPollMs) <= 0)
            continue;
        if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!Forward(client, server, &request))
                break;
            // The flag stays set for the rest of the connection once any chunk held the statement.
            sentWatchedStatement = sentWatchedStatement || WatchesFor(request);
        }
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            // The reply is left unread: the client never sees it.
            if (sentWatchedStatement && ReplyWouldFollowCommit()) {
                // Cut also ends every other open connection, so the program sees the network go
                // rather than one socket close.
                Cut();
                break;
            }
            if (!Forward(server, client))
                break;
        }
    }
    CloseSocket(client);
    CloseSocket(server);
}
