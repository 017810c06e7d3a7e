/*
 * Tests whether the system bus speaks within a deadline, without going through Qt or the D-Bus
 * library. It takes the first address from the environment or the default socket, connects a Unix
 * socket of its own, sends the opening of the authentication handshake and waits for any byte
 * back. False means the connection was accepted but brought no reply; an address or socket that
 * cannot be tried here, or a failed connect, counts as true and is left to D-Bus. The probe's
 * socket is closed before the result returns.
 */
#include "SystemBusProbe_qt.h"
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The value of key=... in one address ("unix:path=/x,guid=..."), unescaped.
bool AddressValue(const std::string& address, const std::string& key, std::string& value) {
    std::string::size_type at = address.find(':');
    if (at == std::string::npos) return false;
    std::string rest = address.substr(at + 1);
    // With key "path", "unix:path=/a%20b,guid=1" gives "/a b". Without the key, value stays
    // untouched and the result is false.
    for (std::string::size_type start = 0; start <= rest.size();) {
        std::string::size_type end = rest.find(',', start);
        if (end == std::string::npos) end = rest.size();
        std::string pair = rest.substr(start, end - start);
        // Comparing the "=" too keeps a longer key that merely begins with this one from matching.
        if (pair.compare(0, key.size() + 1, key + "=") == 0) {
            std::string raw = pair.substr(key.size() + 1);
            value.clear();
            for (std::string::size_type i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    value += static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

namespace qtbackend {

bool SystemBusAnswers(int milliseconds) {
    const char* variable = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string addresses = variable && *variable ? variable : "unix:path=/var/run/dbus/system_bus_socket";
    // The first address is the one D-Bus tries first.
    std::string address = addresses.substr(0, addresses.find(';'));
    if (address.compare(0, 5, "unix:") != 0) return true;
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    std::string path;
    socklen_t length = 0;
    if (AddressValue(address, "path", path) && path.size() < sizeof place.sun_path) {
        std::memcpy(place.sun_path, path.data(), path.size());
        // The structure was zeroed and the path is shorter than the array, so the extra byte
        // counted is its terminating zero.
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    } else if (AddressValue(address, "abstract", path) && path.size() + 1 < sizeof place.sun_path) {
        std::memcpy(place.sun_path + 1, path.data(), path.size());
        // An abstract name starts after a zero byte and has no terminator: every byte counted
        // belongs to the name, so the length must end exactly with it.
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    } else {
        return true;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    bool answered = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&place), length) == 0) {
        // The credentials byte and the first line of the handshake: any
        // bus says something back (OK, or the ways it takes instead).
        std::string uid = std::to_string(::geteuid()), hex;
        const char* digits = "0123456789abcdef";
        // The uid's decimal digits go out as hex of their ASCII codes: 1000 becomes "31303030".
        for (unsigned char c : uid) hex += std::string{digits[c >> 4], digits[c & 15]};
        std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
        // MSG_NOSIGNAL turns a peer that has already hung up into a failed send instead of a
        // SIGPIPE that could end the process.
        if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size())) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            for (;;) {
                // Measured afresh against the fixed deadline, so polls interrupted by signals do
                // not extend the total wait.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                pollfd wait{fd, POLLIN, 0};
                int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
                if (ready < 0 && errno == EINTR) continue;
                if (ready > 0) {
                    char reply[64];
                    // A closed connection makes the socket readable too, but recv then gives 0,
                    // which is no answer.
                    answered = ::recv(fd, reply, sizeof reply, 0) > 0;
                }
                break;
            }
        }
    } else {
        answered = true;  // refused or missing: D-Bus fails at once too
    }
    ::close(fd);
    return answered;
}

}  // namespace qtbackend
