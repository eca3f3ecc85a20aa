#pragma once

// The simulated modem's search for network operators: started by the PC, finished after a delay, its
// result read page by page, one operator per page.

#include "util/bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrl::sim {

struct NetworkOperator
{
    std::uint8_t status = 1;     // 1 available, 2 current, 3 forbidden
    std::string name;            // at most 20 characters
    std::string identifier;      // numeric operator code, at most 7 characters
    std::uint8_t level = 0;      // 0..63
    std::uint8_t technology = 0; // as +COPS reports it: 0 GSM, 2 UTRAN, 7 E-UTRAN
};

// The operators the demo modem finds.
std::vector<NetworkOperator> DefaultOperators();

class OperatorScan
{
public:
    static constexpr std::uint8_t kPageCount = 8;

    OperatorScan();

    // At most eight operators are kept (one per page).
    void SetOperators(std::vector<NetworkOperator> operators);
    const std::vector<NetworkOperator>& Operators() const { return operators_; }

    void Start(std::int64_t nowMs, int delayMs);
    bool Running(std::int64_t nowMs) const { return finishesAt_ && nowMs < *finishesAt_; }
    bool HasResult(std::int64_t nowMs) const { return finishesAt_ && nowMs >= *finishesAt_; }

    // The answer payload for one page: the page's operator once a scan has finished; while a scan runs,
    // an empty page marked "not ready"; before any scan, and past the last operator, an empty page.
    tduomenys Page(std::uint8_t page, std::int64_t nowMs) const;

private:
    std::vector<NetworkOperator> operators_;
    std::optional<std::int64_t> finishesAt_;
};

} // namespace qrl::sim
