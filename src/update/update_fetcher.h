#pragma once

// The network side of an update check, on Qt's event loop (nothing here waits): for the description and then
// the changelog, the host is looked up (an IPv4 address), asked with one ICMP echo, and the file fetched with an
// HTTP GET. A failed look-up, a missing echo reply or a failed request ends that file without a result; a
// missing description ends the check (the changelog is then not fetched). An echo this program may not send is
// skipped, and the fetch goes on.

#include "update/icmp_echo.h"
#include "update/update_description.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QNetworkReply;

namespace qrl::update {

struct FetchTimeouts
{
    int lookupMs = 10000; // the host name look-up
    int echoMs = kEchoTimeoutMs;
    int transferMs = 10000; // an HTTP request without progress for this long is given up
};

// What a check brought back.
struct UpdateCheckResult
{
    UpdateDescription description;      // description.found: the server gave a valid description
    std::vector<std::string> changelog; // empty when the changelog is missing, empty or refused
    std::string descriptionProblem;     // why there is no description (empty when there is one)
    std::string changelogProblem;       // why the changelog is missing (empty when it came or was not fetched)
    std::vector<std::string> notes;     // the steps taken, for qrl-tool ("echo reply from ...")
};

class UpdateFetcher
{
public:
    explicit UpdateFetcher(std::unique_ptr<EchoProbe> probe = MakeIcmpEchoProbe(), FetchTimeouts timeouts = {});
    ~UpdateFetcher();
    UpdateFetcher(const UpdateFetcher&) = delete;
    UpdateFetcher& operator=(const UpdateFetcher&) = delete;

    // Starts a check; done is called once on the event loop when it ends (a check still running is abandoned
    // without a call, as it is when the fetcher goes). An empty description address ends the check at once.
    void Start(const UpdateAddresses& addresses, std::function<void(UpdateCheckResult)> done);
    bool Running() const;

private:
    struct Work;
    std::unique_ptr<EchoProbe> probe_;
    FetchTimeouts timeouts_;
    std::unique_ptr<Work> work_;
};

} // namespace qrl::update
