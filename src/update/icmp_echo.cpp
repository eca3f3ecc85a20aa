#include "update/icmp_echo.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace qrl::update {
namespace {

constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;
constexpr std::size_t kIcmpHeaderBytes = 8;
constexpr std::size_t kReplyBufferBytes = 128;

std::string AddressText(std::uint32_t ipv4)
{
    return QHostAddress(ipv4).toString().toStdString();
}

std::uint16_t Word(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// A permission refusal: the socket, or the sending, is not allowed for this program.
bool IsRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT ||
           error == ESOCKTNOSUPPORT;
}

class IcmpEchoProbe final : public EchoProbe
{
public:
    explicit IcmpEchoProbe(IcmpSocketOpener opener) : opener_(std::move(opener))
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &context_, [this] { ReadReplies(); });
    }
    ~IcmpEchoProbe() override { Close(); }

    void Send(std::uint32_t ipv4, int timeoutMs, std::function<void(EchoOutcome)> done) override
    {
        Close();
        done_ = std::move(done);
        target_ = ipv4;
        ++sequence_;
        if (!OpenSocket())
            return;
        if (!SendRequest())
            return;
        notifier_.setSocket(fd_);
        notifier_.setEnabled(true);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
            Finish({EchoStatus::NoReply, "no echo reply from " + AddressText(target_) + " within " +
                                             std::to_string(timer_.interval()) + " ms"});
        });
        timer_.start(timeoutMs);
    }

    void Cancel() override
    {
        Close();
        done_ = nullptr;
        ++sequence_; // an outcome posted meanwhile is dropped
    }

private:
    // A datagram socket first (the kernel matches the replies to it), a raw socket when only that is allowed.
    bool OpenSocket()
    {
        fd_ = opener_(SOCK_DGRAM);
        const int datagramError = fd_ < 0 ? errno : 0;
        if (fd_ < 0) {
            fd_ = opener_(SOCK_RAW);
            raw_ = fd_ >= 0;
        }
        if (fd_ >= 0)
            return true;
        const int rawError = errno;
        const EchoStatus status =
            IsRefusal(datagramError) && IsRefusal(rawError) ? EchoStatus::NotPermitted : EchoStatus::NoReply;
        FinishLater({status, std::string("no ICMP socket (datagram: ") + std::strerror(datagramError) +
                                 "; raw: " + std::strerror(rawError) + ")"});
        return false;
    }

    bool SendRequest()
    {
        std::array<std::uint8_t, kIcmpHeaderBytes> packet{};
        packet[0] = kEchoRequest;
        // The datagram socket puts its own identifier in; the raw one keeps this (the replies carry it back).
        const auto id = static_cast<std::uint16_t>(::getpid());
        packet[4] = static_cast<std::uint8_t>(id >> 8);
        packet[5] = static_cast<std::uint8_t>(id);
        packet[6] = static_cast<std::uint8_t>(sequence_ >> 8);
        packet[7] = static_cast<std::uint8_t>(sequence_);
        const std::uint16_t sum = IcmpChecksum(packet.data(), packet.size());
        packet[2] = static_cast<std::uint8_t>(sum >> 8);
        packet[3] = static_cast<std::uint8_t>(sum);
        identifier_ = id;

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(target_);
        if (::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0)
            return true;
        const int error = errno;
        FinishLater({IsRefusal(error) ? EchoStatus::NotPermitted : EchoStatus::NoReply,
                     "echo request to " + AddressText(target_) + " not sent: " + std::strerror(error)});
        return false;
    }

    void ReadReplies()
    {
        std::array<std::uint8_t, kReplyBufferBytes> buffer{};
        for (;;) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n =
                ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (n < 0)
                return; // nothing more now (EAGAIN), or an error the time-out will report
            if (ntohl(from.sin_addr.s_addr) == target_ && IsOurReply(buffer.data(), static_cast<std::size_t>(n))) {
                Finish({EchoStatus::Reply, "echo reply from " + AddressText(target_)});
                return;
            }
        }
    }

    // A raw socket sees every ICMP message of the host (our own request too, on loopback), with the IP header.
    bool IsOurReply(const std::uint8_t* data, std::size_t size) const
    {
        std::size_t offset = 0;
        if (raw_) {
            if (size < 20)
                return false;
            offset = static_cast<std::size_t>(data[0] & 0x0F) * 4;
        }
        if (size < offset + kIcmpHeaderBytes)
            return false;
        const std::uint8_t* icmp = data + offset;
        if (icmp[0] != kEchoReply || Word(icmp + 6) != sequence_)
            return false;
        return !raw_ || Word(icmp + 4) == identifier_;
    }

    void Finish(EchoOutcome outcome)
    {
        auto done = std::move(done_);
        Close();
        if (done)
            done(std::move(outcome));
    }

    // The caller of Send sees the outcome only once Send has returned, as with a real reply.
    void FinishLater(EchoOutcome outcome)
    {
        QTimer::singleShot(0, &context_, [this, sent = sequence_, outcome = std::move(outcome)]() mutable {
            if (sent == sequence_)
                Finish(std::move(outcome));
        });
    }

    void Close()
    {
        timer_.stop();
        QObject::disconnect(&timer_, nullptr, &context_, nullptr);
        // Close may run inside the notifier's own signal: it is only switched off, never deleted there.
        notifier_.setEnabled(false);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        raw_ = false;
    }

    IcmpSocketOpener opener_;
    QObject context_; // the receiver of every connection: they end with the probe
    QTimer timer_;
    QSocketNotifier notifier_{QSocketNotifier::Read};
    std::function<void(EchoOutcome)> done_;
    std::uint32_t target_ = 0;
    std::uint16_t identifier_ = 0;
    std::uint16_t sequence_ = 0;
    int fd_ = -1;
    bool raw_ = false;
};

} // namespace

int OpenIcmpSocket(int type)
{
    return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

std::unique_ptr<EchoProbe> MakeIcmpEchoProbe(IcmpSocketOpener opener)
{
    return std::make_unique<IcmpEchoProbe>(std::move(opener));
}

std::uint16_t IcmpChecksum(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += Word(data + i);
    if (size % 2)
        sum += static_cast<std::uint32_t>(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

} // namespace qrl::update
