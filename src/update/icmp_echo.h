#pragma once

// One ICMP echo request to the update server before its files are fetched, on Qt's event loop.
//
// Linux lets a program send an echo through an ICMP datagram socket when its group is inside
// net.ipv4.ping_group_range (Debian's default "1 0" admits no group), or through a raw socket with CAP_NET_RAW.
// A program that may do neither cannot ask the host at all: that is not a missing reply, so the step is
// skipped (NotPermitted) rather than ending every check.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qrl::update {

enum class EchoStatus : std::uint8_t
{
    Reply,        // the host answered
    NoReply,      // nothing came back in time, or the host cannot be reached
    NotPermitted, // this program may not send an echo here: the step is skipped
};

struct EchoOutcome
{
    EchoStatus status = EchoStatus::NoReply;
    std::string detail; // for the user: how it went ("reply from 127.0.0.1", the error of the socket)
};

inline constexpr int kEchoTimeoutMs = 3000;

class EchoProbe
{
public:
    virtual ~EchoProbe() = default;
    // Sends one echo request (no payload) to an IPv4 address (host byte order) and calls done once, later on the
    // event loop, unless the probe is destroyed or sends again first.
    virtual void Send(std::uint32_t ipv4, int timeoutMs, std::function<void(EchoOutcome)> done) = 0;
    // Forgets the echo under way: its done is not called.
    virtual void Cancel() = 0;
};

// Opens a non-blocking ICMP socket of a type (SOCK_DGRAM, then SOCK_RAW): the descriptor, or -1 with errno set.
using IcmpSocketOpener = std::function<int(int type)>;
int OpenIcmpSocket(int type);

// The probe of the program: a datagram socket when the system allows one, else a raw socket.
std::unique_ptr<EchoProbe> MakeIcmpEchoProbe(IcmpSocketOpener opener = OpenIcmpSocket);

// The ICMP checksum (one's complement of the one's-complement sum of 16-bit words).
std::uint16_t IcmpChecksum(const std::uint8_t* data, std::size_t size);

} // namespace qrl::update
