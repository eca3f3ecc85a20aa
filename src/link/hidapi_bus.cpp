/*
 * Implements the device bus for real modules on top of hidapi, udev and Qt. Enumeration copies the
 * module entries into HidDeviceInfo values, and Rescan compares each new list with known_ to raise
 * removal and list-change notifications. Open takes a flock on the node, opens the handle and
 * starts a reader thread. The reader posts each report or failure to context_, tagged with the
 * session it was started for. Open and Close both bump session_, so posts from an earlier device
 * are ignored on arrival. The hidapi library is reference-counted across every bus in the process.
 */
#include "link/hidapi_bus.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <hidapi.h>
#include <libudev.h>
#include <mutex>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QString>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrl {
namespace {

// A pause after a udev event before enumerating: the hidraw node and its strings appear a moment
// after the kernel announces the device.
constexpr int kRescanDelayMs = 200;

// hid_init and hid_exit are process-wide; the last bus to go releases the library.
std::mutex gLibraryMutex;
// Number of live buses; read and changed only under gLibraryMutex.
int gLibraryUsers = 0;

void AcquireLibrary()
{
    std::lock_guard lock(gLibraryMutex);
    // Post-increment: only the move from 0 to 1 initialises, so with two buses the second only
    // counts, and hid_exit runs when the last one releases.
    if (gLibraryUsers++ == 0) {
        hid_init();
    }
}

void ReleaseLibrary()
{
    std::lock_guard lock(gLibraryMutex);
    if (--gLibraryUsers == 0) {
        hid_exit();
    }
}

// A null string becomes an empty one.
std::string ToUtf8(const wchar_t* text)
{
    return text == nullptr ? std::string() : QString::fromWCharArray(text).toStdString();
}

// Every field must match, so a device whose strings change between scans counts as vanished and as
// new.
bool SameDevice(const HidDeviceInfo& a, const HidDeviceInfo& b)
{
    return a.path == b.path && a.vendorId == b.vendorId && a.productId == b.productId &&
           a.releaseNumber == b.releaseNumber && a.product == b.product && a.serial == b.serial;
}

bool Contains(const std::vector<HidDeviceInfo>& list, const HidDeviceInfo& device)
{
    return std::any_of(list.begin(), list.end(), [&](const HidDeviceInfo& d) { return SameDevice(d, device); });
}

enum class NodeLock
{
    Locked,
    NotLockable, // not a file we can open: hidapi alone decides whether the device can be used
    Busy,        // another process (or bus) has the module
};

// Takes an advisory exclusive lock on a device node; fd receives the descriptor that holds it.
NodeLock LockNode(const std::string& path, int& fd)
{
    // Reset first, so the caller sees -1 for every result but Locked.
    fd = -1;
    struct stat st
    {
    };
    // Relative paths and nodes that are neither character devices nor regular files are not
    // locked; Open then relies on hid_open_path alone.
    if (path.empty() || path.front() != '/' || ::stat(path.c_str(), &st) != 0 ||
        !(S_ISCHR(st.st_mode) || S_ISREG(st.st_mode))) {
        return NodeLock::NotLockable;
    }
    // This descriptor only holds the lock; hidapi opens the node separately.
    const int node = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (node < 0) {
        return NodeLock::NotLockable;
    }
    if (::flock(node, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it; only EWOULDBLOCK means another
        // holder, any other failure is NotLockable.
        const bool busy = errno == EWOULDBLOCK;
        ::close(node);
        return busy ? NodeLock::Busy : NodeLock::NotLockable;
    }
    fd = node;
    return NodeLock::Locked;
}

} // namespace

HidapiBus::HidapiBus() : HidapiBus(Options{}) {}

HidapiBus::HidapiBus(Options options) : options_(options)
{
    AcquireLibrary();

    pollTimer_.setInterval(options_.pollIntervalMs);
    // Connected through context_, so the slot runs on its thread and the connection ends when
    // context_ is destroyed.
    QObject::connect(&pollTimer_, &QTimer::timeout, &context_, [this] { Rescan(); });
    rescanSoon_.setSingleShot(true);
    rescanSoon_.setInterval(kRescanDelayMs);
    QObject::connect(&rescanSoon_, &QTimer::timeout, &context_, [this] { Rescan(); });

    // The link hears about the devices once the event loop runs, as it would after a plug.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            // known_ is seeded before the poll timer starts, so the first periodic Rescan compares
            // against this list.
            known_ = Enumerate();
            pollTimer_.start();
            if (onDeviceListChanged) {
                onDeviceListChanged();
            }
        },
        Qt::QueuedConnection);

    if (options_.watchUdev) {
        StartUdevMonitor();
    }
}

HidapiBus::~HidapiBus()
{
    // Close joins the reader before the handle is freed and before ReleaseLibrary may call
    // hid_exit.
    Close();
    StopUdevMonitor();
    ReleaseLibrary();
}

std::vector<HidDeviceInfo> HidapiBus::Enumerate()
{
    std::vector<HidDeviceInfo> devices;
    // A null list (no modules) makes the loop run zero times.
    hid_device_info* list = hid_enumerate(kModuleVendorId, kModuleProductId);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.releaseNumber = d->release_number;
        info.product = ToUtf8(d->product_string);
        info.serial = ToUtf8(d->serial_number);
        info.path = d->path != nullptr ? d->path : "";
        devices.push_back(std::move(info));
    }
    // Freed only after the loop, because the path and strings point into the list.
    hid_free_enumeration(list);
    return devices;
}

bool HidapiBus::Open(const HidDeviceInfo& device)
{
    // At most one open device; a second Open returns false without touching the first.
    if (device_ != nullptr || device.path.empty()) {
        return false;
    }
    int lockFd = -1;
    // Only Busy refuses; NotLockable goes on with lockFd still -1.
    if (LockNode(device.path, lockFd) == NodeLock::Busy) {
        return false;
    }
    hid_device* handle = hid_open_path(device.path.c_str());
    if (handle == nullptr) {
        if (lockFd >= 0) {
            ::close(lockFd);
        }
        return false;
    }
    device_ = handle;
    lockFd_ = lockFd;
    // The reader captures this value; posts carrying an older one are dropped.
    ++session_;
    // Close left the flag true; it must be cleared before the new thread starts, or the reader
    // would stop at once.
    stopReader_ = false;
    reader_ = std::thread([this, handle, session = session_] { ReadLoop(handle, session); });
    return true;
}

void HidapiBus::Close()
{
    if (device_ == nullptr) {
        return;
    }
    ++session_; // reports of this device still on their way to the main thread are dropped
    stopReader_ = true;
    if (reader_.joinable()) {
        reader_.join();
    }
    // The handle is closed after the join, so the reader never uses a closed handle.
    hid_close(device_);
    device_ = nullptr;
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

bool HidapiBus::Write(const OutputReport& report)
{
    if (device_ == nullptr) {
        return false;
    }
    // All 65 bytes are written, report ID 0 included.
    return hid_write(device_, report.data(), report.size()) >= 0;
}

void HidapiBus::ReadLoop(hid_device_* device, std::uint64_t session)
{
    std::array<unsigned char, kInputReportSize> buffer{};
    while (!stopReader_.load()) {
        // 0 means the timeout ran out; the loop then checks stopReader_ again, which bounds how
        // long Close waits.
        const int n = hid_read_timeout(device, buffer.data(), buffer.size(), options_.readTimeoutMs);
        if (n < 0) {
            // The thread ends itself; it stays joinable until Close, called from OnReaderFailed,
            // joins it.
            QMetaObject::invokeMethod(
                &context_, [this, session] { OnReaderFailed(session); }, Qt::QueuedConnection);
            return;
        }
        if (n == 0) {
            continue;
        }
        // A short report is padded with zeros, as the fixed-size reports of the module expect.
        InputReport report{};
        // For n = 10, bytes 10 to 63 stay zero.
        std::copy_n(buffer.begin(), std::min<std::size_t>(static_cast<std::size_t>(n), report.size()), report.begin());
        QMetaObject::invokeMethod(
            &context_, [this, session, report] { OnReaderReport(session, report); }, Qt::QueuedConnection);
    }
}

void HidapiBus::OnReaderReport(std::uint64_t session, const InputReport& report)
{
    // A report whose session differs came from a device closed since.
    if (session == session_ && onReport) {
        onReport(report);
    }
}

void HidapiBus::OnReaderFailed(std::uint64_t session)
{
    // Ignores a failure from an earlier session, or one arriving after the device was already
    // closed.
    if (session != session_ || device_ == nullptr) {
        return;
    }
    // hidraw fails every read once the module is unplugged: the handle is of no further use.
    Close();
    if (onOpenDeviceLost) {
        onOpenDeviceLost();
    }
}

void HidapiBus::Rescan()
{
    std::vector<HidDeviceInfo> current = Enumerate();
    std::vector<HidDeviceInfo> vanished;
    for (const HidDeviceInfo& d : known_) {
        if (!Contains(current, d)) {
            vanished.push_back(d);
        }
    }
    // The list changed if anything vanished or any current entry is missing from the old list.
    const bool changed = !vanished.empty() || std::any_of(current.begin(), current.end(),
                                                          [this](const auto& d) { return !Contains(known_, d); });
    known_ = std::move(current);

    // Removals are raised after known_ is updated and before the list-change notification.
    for (const HidDeviceInfo& d : vanished) {
        if (onDeviceRemoved) {
            onDeviceRemoved(d);
        }
    }
    if (changed && onDeviceListChanged) {
        onDeviceListChanged();
    }
}

void HidapiBus::StartUdevMonitor()
{
    udev_ = udev_new();
    if (udev_ == nullptr) {
        return;
    }
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    // Only hidraw events are received; any setup failure undoes the partial setup.
    if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        StopUdevMonitor(); // the periodic enumeration still notices every change
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] {
        // Drains every pending event without looking at it; restarting the single-shot timer
        // merges a burst of events into one rescan 200 ms after the last.
        while (udev_device* event = udev_monitor_receive_device(monitor_)) {
            udev_device_unref(event);
        }
        rescanSoon_.start();
    });
}

void HidapiBus::StopUdevMonitor()
{
    // The notifier goes first so it never watches the descriptor of a freed monitor; the null
    // checks allow a partial start.
    notifier_.reset();
    if (monitor_ != nullptr) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (udev_ != nullptr) {
        udev_unref(udev_);
        udev_ = nullptr;
    }
}

} // namespace qrl
