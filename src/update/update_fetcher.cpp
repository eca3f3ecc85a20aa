/*
 * Runs one update check as a chain of event-loop callbacks. Start builds a Work, and Begin fetches
 * the description; each file passes through a host look-up, one echo and an HTTP GET. Got or Fail
 * then hands the file to the stored fetched callback, which leads on to DescriptionFetched or
 * ChangelogFetched. Nothing waits: each step starts the next from a callback, and result gathers
 * problems and notes along the way. End passes result to done through the event loop, and
 * destroying the Work stops the probe, the look-up and the request.
 */
#include "update/update_fetcher.h"

#include <optional>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace qrl::update {
namespace {

// One file: its body, or why there is none.
struct FetchedText
{
    std::optional<std::string> body;
    std::string problem;
};

// Qt lists the look-up's addresses; the first IPv4 one is returned as the number toIPv4Address
// gives. The result is nullopt when the look-up found only IPv6 addresses or none at all.
std::optional<std::uint32_t> FirstIpv4(const QHostInfo& info)
{
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toIPv4Address();
    return std::nullopt;
}

} // namespace

// A running check. Every connection has `context` as receiver, so nothing of it is called once it is gone.
struct UpdateFetcher::Work
{
    // The probe is held by reference: the UpdateFetcher owns it and declares probe_ before work_,
    // so the probe outlives every Work.
    Work(EchoProbe& probe, FetchTimeouts timeouts, UpdateAddresses addresses,
         std::function<void(UpdateCheckResult)> done)
        : probe(probe), timeouts(timeouts), addresses(std::move(addresses)), done(std::move(done))
    {
        lookupTimer.setSingleShot(true);
    }
    // Abandons a check part-way. The reply is disconnected before abort so that the finished
    // signal abort emits reaches no lambda of this Work; deleteLater leaves the reply's deletion
    // to the event loop.
    ~Work()
    {
        probe.Cancel();
        if (lookupId >= 0)
            QHostInfo::abortHostLookup(lookupId);
        if (reply) {
            QObject::disconnect(reply, nullptr, &context, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }

    void Begin()
    {
        // An empty address means no server is set: the check ends with that problem and nothing is
        // sent.
        if (addresses.description.empty()) {
            result.descriptionProblem = "no update server is set";
            End();
            return;
        }
        Fetch(addresses.description, kDescriptionLimits.maxBytes,
              [this](FetchedText text) { DescriptionFetched(text); });
    }

    void DescriptionFetched(const FetchedText& text)
    {
        if (!text.body) {
            result.descriptionProblem = text.problem;
            End();
            return;
        }
        const DescriptionRead read = ReadUpdateDescription(*text.body);
        if (!read.refusal.empty())
            result.descriptionProblem = "the update description was refused: " + read.refusal;
        else if (!read.description.found)
            result.descriptionProblem = "the update description holds no update key";
        // Only a description with at least one recognised key is stored and leads on to the
        // changelog.
        if (!read.description.found) {
            End();
            return;
        }
        result.description = read.description;
        if (addresses.changelog.empty()) {
            End();
            return;
        }
        Fetch(addresses.changelog, kChangelogLimits.maxBytes, [this](FetchedText text) { ChangelogFetched(text); });
    }

    void ChangelogFetched(const FetchedText& text)
    {
        if (!text.body) {
            result.changelogProblem = text.problem;
        } else {
            ServerText changelog = ReadChangelogText(*text.body);
            if (changelog.Taken())
                result.changelog = std::move(changelog.lines);
            else
                result.changelogProblem = "the changelog was refused: " + changelog.refusal;
        }
        End();
    }

    // The owner hears of the end from the event loop, where it may start the next check or destroy the fetcher
    // (and this work with its network manager) without pulling anything from under a running signal.
    void End()
    {
        running = false;
        // context is the receiver, so a Work destroyed before the event loop gets here drops the
        // call and done never runs. done and result are moved into locals first, so the callback
        // may destroy this Work without touching freed members.
        QTimer::singleShot(0, &context, [this] {
            auto finished = std::move(done);
            UpdateCheckResult ended = std::move(result);
            finished(std::move(ended));
        });
    }

    // ---- One file: look-up, echo, GET.

    void Fetch(const std::string& address, std::size_t maxBytes, std::function<void(FetchedText)> next)
    {
        // url, limit and fetched are per-file state shared by the look-up, echo and GET callbacks.
        // The changelog's Fetch reuses them after the description has ended.
        url = QUrl(QString::fromStdString(address));
        limit = maxBytes;
        fetched = std::move(next);
        const QString host = url.host();
        if (!url.isValid() || host.isEmpty()) {
            Fail("'" + address + "' names no host");
            return;
        }
        // The timer and the look-up stop each other. The look-up's callback also drops this
        // connection, so the changelog's Fetch connects one fresh timeout handler instead of
        // adding a second.
        QObject::connect(&lookupTimer, &QTimer::timeout, &context, [this, host] {
            QHostInfo::abortHostLookup(lookupId);
            lookupId = -1;
            Fail("looking up " + host.toStdString() + " took longer than " + std::to_string(timeouts.lookupMs) + " ms");
        });
        lookupTimer.start(timeouts.lookupMs);
        // lookupId is kept so the timer and the destructor can abort a pending look-up; each
        // callback resets it to -1.
        lookupId = QHostInfo::lookupHost(host, &context, [this, host](const QHostInfo& info) {
            lookupId = -1;
            lookupTimer.stop();
            QObject::disconnect(&lookupTimer, nullptr, &context, nullptr);
            const std::optional<std::uint32_t> ipv4 = FirstIpv4(info);
            if (!ipv4) {
                Fail("cannot look up " + host.toStdString() +
                     " (an IPv4 address): " + info.errorString().toStdString());
                return;
            }
            Echo(*ipv4);
        });
    }

    void Echo(std::uint32_t ipv4)
    {
        probe.Send(ipv4, timeouts.echoMs, [this](EchoOutcome outcome) {
            // A reply and an echo this program may not send both add a note and go on to the GET;
            // only NoReply ends the file, returning before Get.
            switch (outcome.status) {
            case EchoStatus::Reply:
                result.notes.push_back(outcome.detail);
                break;
            case EchoStatus::NotPermitted:
                result.notes.push_back("echo skipped: this program may not send ICMP echo here, " + outcome.detail);
                break;
            case EchoStatus::NoReply:
                Fail(outcome.detail);
                return;
            }
            Get();
        });
    }

    void Get()
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(timeouts.transferMs);
        // Redirects are followed at most three times, and never from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(3);
        // body and tooLarge are reset for each request so the description's state does not carry
        // into the changelog.
        body.clear();
        tooLarge = false;
        reply = network.get(request);
        // A Content-Length above the limit stops the transfer before the body is read; a server
        // without the header is caught by the size check in readyRead. Example: with the
        // description's limit of 16384, a Content-Length of 20000 aborts at once.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [this] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > static_cast<long long>(limit))
                GiveUpTooLarge();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &context, [this] {
            const QByteArray chunk = reply->readAll();
            body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
            if (body.size() > limit)
                GiveUpTooLarge();
        });
        QObject::connect(reply, &QNetworkReply::finished, &context, [this] { Got(); });
    }

    // Both the header check and readyRead may call this, hence the guard; the abort makes finished
    // run Got, which reports the size.
    void GiveUpTooLarge()
    {
        if (tooLarge)
            return;
        tooLarge = true;
        reply->abort(); // finished follows
    }

    // reply is cleared first so the destructor does not abort a finished reply. Size is checked
    // before status and error, so an oversized file is reported as too large and not as the
    // abort's error.
    void Got()
    {
        QNetworkReply* done = reply;
        reply = nullptr;
        done->deleteLater();
        QObject::disconnect(done, nullptr, &context, nullptr);
        const std::string address = url.toString().toStdString();
        if (tooLarge) {
            Fail(address + " is larger than " + std::to_string(limit) + " bytes");
            return;
        }
        const QVariant status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A status outside 200–299, e.g. 404, is reported with the server's reason phrase; a reply
        // without a status falls through to the error check.
        if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
            Fail(address + ": the server answered " + std::to_string(status.toInt()) + ' ' +
                 done->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString());
            return;
        }
        if (done->error() != QNetworkReply::NoError) {
            Fail(address + ": " + done->errorString().toStdString());
            return;
        }
        // Bytes still buffered after the last readyRead are added before the body is handed on.
        const QByteArray rest = done->readAll();
        body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        result.notes.push_back("fetched " + address + " (" + std::to_string(body.size()) + " bytes)");
        // fetched is moved out before the call because the next step may start another Fetch,
        // which stores a new callback in it.
        auto next = std::move(fetched);
        next({std::move(body), {}});
    }

    void Fail(std::string problem)
    {
        auto next = std::move(fetched);
        next({std::nullopt, std::move(problem)});
    }

    EchoProbe& probe;
    FetchTimeouts timeouts;
    UpdateAddresses addresses;
    std::function<void(UpdateCheckResult)> done;
    UpdateCheckResult result;
    // Set false only by End; UpdateFetcher::Running reads it.
    bool running = true;

    QObject context;
    QNetworkAccessManager network;
    QTimer lookupTimer;
    int lookupId = -1;
    QUrl url;
    std::size_t limit = 0;
    std::function<void(FetchedText)> fetched;
    QNetworkReply* reply = nullptr;
    std::string body;
    bool tooLarge = false;
};

UpdateFetcher::UpdateFetcher(std::unique_ptr<EchoProbe> probe, FetchTimeouts timeouts)
    : probe_(std::move(probe)), timeouts_(timeouts)
{
}

UpdateFetcher::~UpdateFetcher() = default;

void UpdateFetcher::Start(const UpdateAddresses& addresses, std::function<void(UpdateCheckResult)> done)
{
    // The old Work is destroyed before the new one is made, which abandons its check without
    // calling its done.
    work_.reset();
    work_ = std::make_unique<Work>(*probe_, timeouts_, addresses, std::move(done));
    work_->Begin();
}

bool UpdateFetcher::Running() const
{
    return work_ && work_->running;
}

} // namespace qrl::update
