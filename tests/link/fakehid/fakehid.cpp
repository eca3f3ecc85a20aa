/*
 * Implements the hidapi C functions over in-process virtual modules, with one module thread and
 * one locked registry. The module thread runs every module call and timer from a queue ordered by
 * due time. The registry holds the plugged devices and each open handle's report queue. Plug
 * builds a module on that thread and wires its sendReport to Deliver, which copies each report
 * into every open handle of the device; hid_read_timeout waits on the registry's condition
 * variable to pop them. hid_write and the open and close hooks schedule module calls under the
 * device's Domain, and Unplug clears that Domain so calls already queued for a destroyed module
 * are skipped.
 */
#include "fakehid.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <future>
#include <hidapi.h>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qrl::fakehid {

using Clock = std::chrono::steady_clock;

// Everything one module scheduled; cleared when the module goes, so nothing runs on a destroyed module.
struct Domain
{
    // Cleared by Unplug's destroy step on the module thread. Run reads it before each scheduled
    // call, so calls queued before the unplug are dropped instead of run.
    std::atomic<bool> alive{true};
};

// The thread the modules live on: a queue of calls ordered by due time, then by arrival.
class ModuleThread
{
public:
    // NowMs counts milliseconds from this construction, so the first call of Modules() fixes time
    // zero for every module clock.
    ModuleThread() : start_(Clock::now()), thread_([this] { Run(); }) {}

    std::int64_t NowMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }

    bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    // Negative delays are clamped to zero. The key pairs the due time with a rising sequence
    // number, so two calls due at the same instant run in the order they were scheduled and never
    // share a map key. The notify comes after the lock is dropped, so the woken thread can take
    // the lock at once.
    void Schedule(int ms, std::shared_ptr<Domain> domain, std::function<void()> fn)
    {
        {
            std::lock_guard lock(mutex_);
            const Clock::time_point due = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
            queue_.emplace(std::make_pair(due, nextSeq_++), Entry{std::move(domain), std::move(fn)});
        }
        wake_.notify_one();
    }

    // On the module thread fn runs inline, because queuing it and then waiting would block the
    // thread on its own future. Elsewhere fn is queued with no domain, so it runs even for
    // unplugged modules, and the caller blocks until it ends. An exception from fn travels through
    // the promise and is rethrown here. The lambda captures fn and done by reference, which holds
    // because this frame waits for the call.
    void RunSync(const std::function<void()>& fn)
    {
        if (OnThread()) {
            fn();
            return;
        }
        std::promise<void> done;
        Schedule(0, nullptr, [&] {
            try {
                fn();
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        done.get_future().get();
    }

private:
    struct Entry
    {
        std::shared_ptr<Domain> domain; // none: a call of the library itself
        std::function<void()> fn;
    };

    // Sleeps while the queue is empty or until the earliest due time, and re-checks after every
    // wake, since a new, earlier call may have arrived or the wake may be spurious. The due entry
    // is moved out and erased before the lock is released, so fn may itself call Schedule without
    // deadlocking.
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto first = queue_.begin();
            if (first->first.first > Clock::now()) {
                wake_.wait_until(lock, first->first.first);
                continue;
            }
            Entry entry = std::move(first->second);
            queue_.erase(first);
            lock.unlock();
            // A call whose domain was marked dead is dropped; calls with no domain always run.
            if (!entry.domain || entry.domain->alive) {
                entry.fn();
            }
            entry = {}; // captures die outside the lock
            lock.lock();
        }
    }

    const Clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Ordered by (due time, sequence), so begin() is always the next call to run.
    std::map<std::pair<Clock::time_point, std::uint64_t>, Entry> queue_;
    std::uint64_t nextSeq_ = 0;
    std::thread thread_; // last: starts once the queue exists
};

// Never destroyed: the thread may still be parked in its queue when the process ends.
ModuleThread& Modules()
{
    static ModuleThread* thread = new ModuleThread;
    return *thread;
}

// A one-shot timer that fires on the module thread. Every Start or Stop bumps the generation, and
// a queued firing calls onTimeout only if the generation still matches the one it captured, so a
// restart cancels the earlier firing without removing it from the queue. Example: Start(100) sets
// generation 1 and Start(50) sets 2; at 50 ms the second firing matches and runs, and at 100 ms
// the first finds 2, not 1, and returns.
class ModuleTimer final : public Timer
{
public:
    ModuleTimer(std::shared_ptr<Domain> domain, std::function<void()> onTimeout)
        : domain_(std::move(domain)), state_(std::make_shared<State>())
    {
        state_->onTimeout = std::move(onTimeout);
    }
    // Stopping bumps the generation, so a firing still queued after this object is gone finds the
    // State alive through its shared_ptr and returns without calling onTimeout.
    ~ModuleTimer() override { Stop(); }

    void Start(int intervalMs) override
    {
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(state_->mutex);
            generation = ++state_->generation;
            state_->active = true;
        }
        Modules().Schedule(intervalMs, domain_, [state = state_, generation] {
            {
                std::lock_guard lock(state->mutex);
                if (state->generation != generation) {
                    return; // stopped or restarted since
                }
                state->active = false;
            }
            // Runs after the lock is released, so onTimeout may restart or stop this timer without
            // deadlocking on the non-recursive state->mutex.
            state->onTimeout();
        });
    }

    void Stop() override
    {
        std::lock_guard lock(state_->mutex);
        ++state_->generation;
        state_->active = false;
    }

    bool IsActive() const override
    {
        std::lock_guard lock(state_->mutex);
        return state_->active;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::uint64_t generation = 0;
        bool active = false;
        std::function<void()> onTimeout;
    };
    std::shared_ptr<Domain> domain_;
    std::shared_ptr<State> state_;
};

// The TimerService handed to one module: its time is the module thread's shared clock, and every
// timer and posted call carries this module's Domain, so none of them run once the module is
// unplugged.
class ModuleClock final : public TimerService
{
public:
    explicit ModuleClock(std::shared_ptr<Domain> domain) : domain_(std::move(domain)) {}

    std::int64_t NowMs() const override { return Modules().NowMs(); }
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override
    {
        return std::make_unique<ModuleTimer>(domain_, std::move(onTimeout));
    }
    void Post(int ms, std::function<void()> fn) override { Modules().Schedule(ms, domain_, std::move(fn)); }

private:
    std::shared_ptr<Domain> domain_;
};

namespace {

// Decodes UTF-8 one code point at a time. The lead byte sets the length: 0xxxxxxx gives 1,
// 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4. A byte matching none of these, or a
// sequence running past the end, becomes U+FFFD, and decoding resumes at the very next byte.
std::wstring Widen(const std::string& utf8)
{
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        // The mask 0x7F >> length keeps the payload bits of the lead byte. Example: "é" is C3 A9,
        // so length is 2, the mask is 0x1F and code starts at 3; the loop then gives (3 << 6) |
        // 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(static_cast<wchar_t>(code));
        i += length;
    }
    return out;
}

} // namespace

// One plugged module as the HID layer sees it.
struct Device
{
    std::string path;
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    unsigned short releaseNumber = 0;
    std::wstring product;
    std::wstring serial;
    // Cleared by Unplug under the registry lock; after that, reads and writes on handles still
    // open fail.
    bool plugged = true;
    // Set by FailReads; every read then returns -1 while the device stays in the enumeration.
    bool failReads = false;
    // Open handles of this device. Deliver copies each report into every one of them, the first
    // open triggers OnOpened, and the last close triggers OnClosed.
    std::vector<hid_device*> handles;

    // Set once at plug; the module itself is touched only on the module thread.
    std::shared_ptr<Domain> domain;
    std::unique_ptr<ModuleClock> clock;
    std::unique_ptr<VirtualModule> module;
};

// The devices and every open handle's report queue, behind one lock.
struct Registry
{
    std::mutex mutex;
    std::condition_variable readable;
    std::vector<std::shared_ptr<Device>> devices; // plugged ones, in plug order
    // Counts open handles across all devices, including handles still open on unplugged ones,
    // because hid_close always decrements it.
    std::size_t openHandles = 0;
    // Numbers the generated paths fakehid-1, fakehid-2 and so on; a number is never reused within
    // a process.
    int nextNumber = 1;
};

Registry& Devices()
{
    // Created on first use and never destroyed, in the same way as the module thread.
    static Registry* registry = new Registry;
    return *registry;
}

} // namespace qrl::fakehid

// The opaque hidapi handle. It keeps its Device alive through a shared_ptr, so a handle left open
// across Unplug still answers calls, and its reads and writes fail.
struct hid_device_
{
    std::shared_ptr<qrl::fakehid::Device> device;
    std::deque<qrl::InputReport> reports; // guarded by the registry lock
    bool nonblocking = false;
    // Always points at a wide string literal, so the result of hid_error never needs freeing.
    const wchar_t* error = L"Success";
    // Built lazily by hid_get_device_info and released in hid_close.
    hid_device_info* info = nullptr;
};

namespace qrl::fakehid {
namespace {

// Runs on the module thread whenever a module sends a report. The weak pointer is locked and the
// plugged flag is checked under the registry mutex, so the pushes cannot interleave with Unplug or
// hid_close. Blocked readers are woken only after the lock is dropped.
void Deliver(const std::weak_ptr<Device>& weak, const InputReport& report)
{
    Registry& r = Devices();
    {
        std::lock_guard lock(r.mutex);
        const std::shared_ptr<Device> device = weak.lock();
        if (!device || !device->plugged) {
            return;
        }
        // Like hidraw, every open handle gets its own copy; with none open the report is lost.
        for (hid_device* handle : device->handles) {
            handle->reports.push_back(report);
        }
    }
    r.readable.notify_all();
}

// The caller must hold the registry mutex. The function returns null when no plugged device has
// that path; unplugged devices have already left the list.
std::shared_ptr<Device> FindPlugged(const std::string& path)
{
    Registry& r = Devices();
    const auto it = std::find_if(r.devices.begin(), r.devices.end(), [&](const auto& d) { return d->path == path; });
    return it == r.devices.end() ? nullptr : *it;
}

// Allocates with calloc, strdup and wcsdup so that hid_free_enumeration can release every field
// with free. The next pointer stays null from calloc, and the caller links the entries. The
// manufacturer string is always empty.
hid_device_info* DescribeDevice(const Device& device)
{
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    info->path = strdup(device.path.c_str());
    info->vendor_id = device.vendorId;
    info->product_id = device.productId;
    info->serial_number = wcsdup(device.serial.c_str());
    info->release_number = device.releaseNumber;
    info->manufacturer_string = wcsdup(L"");
    info->product_string = wcsdup(device.product.c_str());
    info->interface_number = -1;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

// wcsncpy does not terminate a truncated copy, so the last slot is forced to L'\0'. Example: with
// maxlen 4, the text L"ABCDE" becomes L"ABC". A null buffer or a zero length returns -1.
int CopyString(const std::wstring& text, wchar_t* out, std::size_t maxlen)
{
    if (out == nullptr || maxlen == 0) {
        return -1;
    }
    std::wcsncpy(out, text.c_str(), maxlen);
    out[maxlen - 1] = L'\0';
    return 0;
}

} // namespace

// The path is fixed first, so the unplug callback can capture it. The module is then built on the
// module thread. Only after that is the device added to the registry, so hid_enumerate never lists
// a device whose module and IDs are not set.
std::string Plug(const ModuleFactory& make, const std::string& path)
{
    auto device = std::make_shared<Device>();
    {
        Registry& r = Devices();
        std::lock_guard lock(r.mutex);
        device->path = path.empty() ? "fakehid-" + std::to_string(r.nextNumber++) : path;
    }
    Modules().RunSync([&] {
        device->domain = std::make_shared<Domain>();
        device->clock = std::make_unique<ModuleClock>(device->domain);
        device->module = make(*device->clock);
        const HidDeviceInfo info = device->module->Info();
        device->vendorId = info.vendorId;
        device->productId = info.productId;
        device->releaseNumber = info.releaseNumber;
        device->product = Widen(info.product);
        device->serial = Widen(info.serial);
        // A weak pointer keeps the module's callback from holding its own Device alive in a cycle.
        // After an Unplug, Deliver finds the device gone or unplugged and drops the report.
        device->module->sendReport = [weak = std::weak_ptr<Device>(device)](const InputReport& report) {
            Deliver(weak, report);
        };
        // Captures the path rather than the device, so a module can pull its own plug through
        // Unplug.
        device->module->unplug = [p = device->path] { Unplug(p); };
    });
    Registry& r = Devices();
    std::lock_guard lock(r.mutex);
    r.devices.push_back(device);
    return device->path;
}

// Clearing plugged and leaving the list under one lock removes the device from the enumeration and
// makes new opens fail at once. The notify then wakes readers blocked in hid_read_timeout, so they
// return -1.
bool Unplug(const std::string& path)
{
    Registry& r = Devices();
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(r.mutex);
        device = FindPlugged(path);
        if (!device) {
            return false;
        }
        device->plugged = false;
        std::erase(r.devices, device);
    }
    r.readable.notify_all();
    // Clearing alive first drops every call still queued for this module. The module, which was
    // handed a reference to the clock, is reset before the clock. The captured shared_ptr keeps
    // the Device struct alive through this step.
    auto destroy = [device] {
        device->domain->alive = false;
        device->module.reset();
        device->clock.reset();
    };
    // Off the module thread, the caller waits, so the module is destroyed by the time Unplug
    // returns.
    if (Modules().OnThread()) {
        Modules().Schedule(0, nullptr, destroy); // the module may be inside the call that pulled its plug
    } else {
        Modules().RunSync(destroy);
    }
    return true;
}

// An unknown path is ignored. The notify wakes blocked readers so that they fail at once instead
// of at their timeout.
void FailReads(const std::string& path)
{
    Registry& r = Devices();
    {
        std::lock_guard lock(r.mutex);
        if (const std::shared_ptr<Device> device = FindPlugged(path)) {
            device->failReads = true;
        }
    }
    r.readable.notify_all();
}

// The paths are copied under the lock and unplugged after it is released, since Unplug takes the
// same non-recursive mutex and edits the list.
void UnplugAll()
{
    std::vector<std::string> paths;
    {
        Registry& r = Devices();
        std::lock_guard lock(r.mutex);
        for (const auto& device : r.devices) {
            paths.push_back(device->path);
        }
    }
    for (const std::string& path : paths) {
        Unplug(path);
    }
}

std::size_t OpenHandleCount()
{
    Registry& r = Devices();
    std::lock_guard lock(r.mutex);
    return r.openHandles;
}

void RunOnModuleThread(const std::function<void()>& fn)
{
    Modules().RunSync(fn);
}

} // namespace qrl::fakehid

using qrl::fakehid::Device;
using qrl::fakehid::Devices;
using qrl::fakehid::Modules;
using qrl::fakehid::Registry;

extern "C" {

// Nothing to set up; the registry and the module thread are created on first use.
int hid_init(void)
{
    return 0;
}

int hid_exit(void)
{
    return 0;
}

// A zero vendor or product ID matches any value. tail always points at the next pointer to fill,
// so entries come out in plug order, and no match returns null.
hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    Registry& r = Devices();
    std::lock_guard lock(r.mutex);
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    for (const auto& device : r.devices) {
        if ((vendor_id != 0 && vendor_id != device->vendorId) || (product_id != 0 && product_id != device->productId)) {
            continue;
        }
        *tail = qrl::fakehid::DescribeDevice(*device);
        tail = &(*tail)->next;
    }
    return head;
}

void hid_free_enumeration(hid_device_info* devs)
{
    while (devs != nullptr) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

// Only the first handle of a device schedules OnOpened, after the lock is released. The call runs
// under the device's Domain, so it is dropped if the device is unplugged before it runs.
hid_device* hid_open_path(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    Registry& r = Devices();
    std::shared_ptr<Device> device;
    auto* handle = new hid_device;
    bool first = false;
    {
        std::lock_guard lock(r.mutex);
        device = qrl::fakehid::FindPlugged(path);
        if (!device) {
            delete handle;
            return nullptr;
        }
        handle->device = device;
        device->handles.push_back(handle);
        first = device->handles.size() == 1;
        ++r.openHandles;
    }
    if (first) {
        Modules().Schedule(0, device->domain, [device] { device->module->OnOpened(); });
    }
    return handle;
}

// Takes the first plugged device in plug order that matches; a null serial matches any. The path
// is copied out and the lock released before hid_open_path, which takes the same lock itself. If
// the device is unplugged in between, the result is null.
hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    std::string path;
    {
        Registry& r = Devices();
        std::lock_guard lock(r.mutex);
        for (const auto& device : r.devices) {
            if (device->vendorId == vendor_id && device->productId == product_id &&
                (serial_number == nullptr || device->serial == serial_number)) {
                path = device->path;
                break;
            }
        }
    }
    return path.empty() ? nullptr : hid_open_path(path.c_str());
}

// OnClosed is scheduled only when the last handle of a still-plugged device closes, so an
// unplugged module gets no call. The Device is captured by value because dev is deleted right
// after.
void hid_close(hid_device* dev)
{
    if (dev == nullptr) {
        return;
    }
    Registry& r = Devices();
    bool last = false;
    {
        std::lock_guard lock(r.mutex);
        std::erase(dev->device->handles, dev);
        last = dev->device->handles.empty() && dev->device->plugged;
        --r.openHandles;
    }
    if (last) {
        Modules().Schedule(0, dev->device->domain, [device = dev->device] { device->module->OnClosed(); });
    }
    // Does nothing when hid_get_device_info was never called, since the loop stops at null.
    hid_free_enumeration(dev->info);
    delete dev;
}

// The plugged check runs under the registry lock. The data is then copied into a zero-filled
// OutputReport, cut at its size, and queued for the module thread without waiting, so the module
// sees it only after hid_write returns.
int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    if (dev == nullptr || data == nullptr || length == 0) {
        return -1;
    }
    {
        std::lock_guard lock(Devices().mutex);
        if (!dev->device->plugged) {
            dev->error = L"Device removed";
            return -1;
        }
    }
    qrl::OutputReport report{};
    std::copy_n(data, std::min(length, report.size()), report.begin());
    Modules().Schedule(0, dev->device->domain,
                       [device = dev->device, report] { device->module->OnOutputReport(report); });
    return static_cast<int>(length);
}

// A negative timeout waits without limit, zero polls, and a positive value waits up to that many
// milliseconds. An unplugged or failing device wins over queued reports and returns -1. A timeout
// with nothing queued returns 0. A report longer than length is cut, and the rest of that report
// is lost.
int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    if (dev == nullptr || data == nullptr) {
        return -1;
    }
    Registry& r = Devices();
    std::unique_lock lock(r.mutex);
    const auto ready = [dev] { return !dev->reports.empty() || !dev->device->plugged || dev->device->failReads; };
    if (milliseconds < 0) {
        r.readable.wait(lock, ready);
    } else {
        r.readable.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
    if (!dev->device->plugged || dev->device->failReads) {
        dev->error = L"Read error";
        return -1;
    }
    if (dev->reports.empty()) {
        return 0;
    }
    const qrl::InputReport report = dev->reports.front();
    dev->reports.pop_front();
    const std::size_t n = std::min(length, report.size());
    std::copy_n(report.begin(), n, data);
    return static_cast<int>(n);
}

// Blocks without limit unless hid_set_nonblocking turned non-blocking mode on, in which case it
// polls. A null dev passes -1 and then fails in hid_read_timeout.
int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return hid_read_timeout(dev, data, length, dev != nullptr && dev->nonblocking ? 0 : -1);
}

int hid_set_nonblocking(hid_device* dev, int nonblock)
{
    if (dev == nullptr) {
        return -1;
    }
    dev->nonblocking = nonblock != 0;
    return 0;
}

// The modules have no feature or pollable input reports.
int hid_send_feature_report(hid_device*, const unsigned char*, size_t)
{
    return -1;
}

int hid_get_feature_report(hid_device*, unsigned char*, size_t)
{
    return -1;
}

int hid_get_input_report(hid_device*, unsigned char*, size_t)
{
    return -1;
}

int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    // Always empty, matching the manufacturer string that DescribeDevice reports.
    return dev == nullptr ? -1 : qrl::fakehid::CopyString(L"", string, maxlen);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return dev == nullptr ? -1 : qrl::fakehid::CopyString(dev->device->product, string, maxlen);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return dev == nullptr ? -1 : qrl::fakehid::CopyString(dev->device->serial, string, maxlen);
}

// Built once per handle and cached. hid_close frees it, so the caller must not.
hid_device_info* hid_get_device_info(hid_device* dev)
{
    if (dev == nullptr) {
        return nullptr;
    }
    if (dev->info == nullptr) {
        dev->info = qrl::fakehid::DescribeDevice(*dev->device);
    }
    return dev->info;
}

int hid_get_indexed_string(hid_device*, int, wchar_t*, size_t)
{
    return -1;
}

const wchar_t* hid_error(hid_device* dev)
{
    return dev == nullptr ? L"Success" : dev->error;
}

// Reports the version macros of the hidapi.h this library is compiled against.
const hid_api_version* hid_version(void)
{
    static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &version;
}

const char* hid_version_str(void)
{
    return HID_API_VERSION_STR;
}

} // extern "C"
